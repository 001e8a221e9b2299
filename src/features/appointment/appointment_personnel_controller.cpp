/*
 * Loads the staff who can be booked at one organisation and opens the slot page for a chosen row.
 * onInit() reads the organisation id from the route argument, and that id gates the rest: without
 * it neither a fetch nor a selection does anything. A fetch marks the list as loading, replaces
 * its rows on success and ends the loading state after a failure too.
 */
#include "appointment_personnel_controller.h"

#include "features/appointment/appointment_texts.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "repositories/appointment_repository.h"
#include "route_names.h"
#include "platform/navigation/route_argument.h"

namespace nestvale {

AppointmentPersonnelController::AppointmentPersonnelController(AppointmentRepository& appointments,
                                                               QString objectStoreBase, QVariant argument,
                                                               QObject* parent)
    : Controller(parent), _appointments(appointments), _argument(std::move(argument))
{
    using R = Role<AppointmentPersonnel>;
    // These readers outlive the constructor, so the avatar role owns the base address instead of
    // referring to the parameter.
    QList<R> roles{
        R{"userId", [](const AppointmentPersonnel& p) { return QVariant(QString::number(p.userId)); }},
        R{"userNickname", [](const AppointmentPersonnel& p) { return QVariant(p.userNickname); }},
        R{"userAvatarUri",
          [base = std::move(objectStoreBase)](const AppointmentPersonnel& p) {
              return QVariant(oss::mediaAddress(p.userAvatarUri.value_or(QString()), base));
          }},
    };
    // Parented to this controller, which deletes it; the member is a plain pointer.
    _list = new HeldListModel<AppointmentPersonnel>(std::move(roles), &AppointmentPersonnel::userId, this);
}

void AppointmentPersonnelController::onInit()
{
    // When no integer can be read, loading is ended by hand, since no request will follow to end
    // it.
    _tenantId = routeargument::integer(_argument);
    if (!_tenantId) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法获取服务号信息。"));
        _list->stopLoading();
        return;
    }
    fetchPersonnel();
}

void AppointmentPersonnelController::fetchPersonnel()
{
    if (!_tenantId) return;
    const qint64 tenantId = *_tenantId;
    _list->startReload();
    runLatest(_loads, QStringLiteral("Appointment personnel"), [this, tenantId](Live live) -> QCoro::Task<> {
        QString failure;
        try {
            _list->setRows(co_await live(_appointments.getAppointmentPersonnel(tenantId)));
        } catch (const std::exception& e) {
            // Only the text leaves the handler, so success and failure both go on to
            // stopLoading().
            failure = errorText(e);
        }
        // The list keeps what it showed before a failed load.
        if (!failure.isEmpty())
            Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                              QStringLiteral("加载可预约人员列表失败: ") + failure);
        _list->stopLoading();
    });
}

void AppointmentPersonnelController::onPersonnelSelected(int row)
{
    // With 3 rows, 0 to 2 pass while -1 and 3 are ignored.
    if (!_tenantId || row < 0 || row >= _list->items().size()) return;
    Router::instance().push(Routes::scheduleSelection(),
                            QVariantMap{{QStringLiteral("tenantId"), QVariant::fromValue(*_tenantId)},
                                        {QStringLiteral("personnel"), QVariant::fromValue(_list->items().at(row))}});
}

} // namespace nestvale
