/*
 * Shows the user's own certification applications and sends new ones. A request starts either in
 * openRequestDialog(), which asks and lets the user pick a tenant, or in requestCertification(),
 * which already gets the id. Both paths meet in send(), which admits one request at a time through
 * _sending and reloads the list after a success. Failures of the list and of a request are
 * reported separately, each with its own text.
 */
#include "neighborhood_certification_controller.h"

#include "features/neighborhood_certification/certification_status.h"
#include "models/tenant.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/user_repository.h"
#include "route_names.h"

namespace nestvale {

NeighborhoodCertificationController::NeighborhoodCertificationController(UserRepository& users, QObject* parent)
    : Controller(parent), _users(users), _sending([this] { emit isSendingChanged(); })
{
    using A = NeighborhoodCertificationApplication;
    using R = Role<A>;
    QList<R> roles{
        R{"applicationId", [](const A& a) { return QVariant(QString::number(a.id)); }},
        R{"certifierText",
          [](const A& a) {
              // Without a tenant name the certifier's id is shown, such as "12", and without an id
              // an empty text.
              if (a.certifier && a.certifier->tenantName) return QVariant(*a.certifier->tenantName);
              return QVariant(a.certifierId ? QString::number(*a.certifierId) : QString());
          }},
        R{"statusText", [](const A& a) { return QVariant(certificationStatusLabel(a.status)); }},
        R{"createTimeText", [](const A& a) { return QVariant(certificationTimeText(a.createTime)); }},
    };
    PagedListOptions options;
    // The loader below ignores the page number and returns every application at once, so asking
    // for a second page would bring the same rows again.
    options.end = PageEnd::FirstPageOnly;
    options.errorText = [](const std::exception& e) {
        return tr_(QStringLiteral("error_fetching_my_applications")) + QStringLiteral(": ") + errorText(e);
    };
    _list = new PagedListModel<A>(
        std::move(roles), &A::id,
        [this](Live, int, int) -> QCoro::Task<Page<A>> {
            co_return wholeList(co_await _users.getMyCertificationApplications());
        },
        std::move(options), this);
    connect(_list, &ListModelBase::failed, this,
            [](const QString& text) { Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), text); });
}

void NeighborhoodCertificationController::onInit()
{
    fetchMyApplications();
}

void NeighborhoodCertificationController::fetchMyApplications()
{
    _list->refresh();
}

void NeighborhoodCertificationController::openRequestDialog()
{
    runBackground(QStringLiteral("Certification request"), [this](Live live) { return askAndRequest(live); });
}

// Saying no, or coming back from the selection without a tenant, ends the request without a
// message.
QCoro::Task<> NeighborhoodCertificationController::askAndRequest(Live live)
{
    const bool yes = co_await live(Feedback::instance().confirm(
        tr_(QStringLiteral("tip")), tr_(QStringLiteral("select_joined_tenant_for_certification")),
        tr_(QStringLiteral("cancel")), tr_(QStringLiteral("confirm"))));
    if (!yes) co_return;
    const QVariant chosen = co_await live(Router::instance().toNamed(Routes::genericTenantSelection()));
    // canConvert() alone would also accept another type with a registered conversion to Tenant;
    // comparing the meta type requires the value to be a Tenant itself.
    if (!chosen.canConvert<Tenant>() || chosen.metaType() != QMetaType::fromType<Tenant>()) co_return;
    co_await send(live, chosen.value<Tenant>().id);
}

void NeighborhoodCertificationController::requestCertification(const QString& certifierId)
{
    const std::optional<qint64> id = routeargument::idFromQml(certifierId);
    if (!id) return;
    runBackground(QStringLiteral("Certification request"), [this, id = *id](Live live) { return send(live, id); });
}

// Errors of the request are reported here and do not reach the caller, except those not derived
// from std::exception, which are passed on.
QCoro::Task<> NeighborhoodCertificationController::send(Live live, qint64 certifierId)
{
    // One request at a time: the spinner covers the page meanwhile.
    if (_sending.isOn()) co_return;
    _sending.set(true);
    try {
        co_await live(_users.requestNeighborhoodCertification(certifierId));
    } catch (const std::exception& e) {
        _sending.set(false);
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), tr_(QStringLiteral("error_sending_request"))
                                                                            + QStringLiteral(": ") + errorText(e));
        co_return;
    } catch (...) {
        // The flag must be cleared on this path too: if it stayed on, every later request would
        // return at the test above.
        _sending.set(false);
        throw;
    }
    _sending.set(false);
    Feedback::instance().showSnackbar(tr_(QStringLiteral("success")), tr_(QStringLiteral("request_sent")));
    // The new application is not inserted by hand; reloading brings it with the id, status and
    // time that the server gave it.
    fetchMyApplications();
}

} // namespace nestvale
