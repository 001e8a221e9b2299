/*
 * Loads the user's regional and investment partner applications through two concurrent requests,
 * joins them into one list and hands it to QML as plain maps. Opening the page and a successful
 * supplement of materials both lead to fetch(), which replaces _applications whole and then
 * signals the change. The page refers to an application by its row index, so applicationRows()
 * must keep the order of _applications.
 */
#include "my_partner_applications_controller.h"

#include "features/partner/partner_application_labels.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "repositories/partner_repository.h"
#include "route_names.h"
#include "utils/logger.h"

namespace nestvale {

namespace {

/// A failed list counts as empty; the other list still shows.
QCoro::Task<QList<PartnerApplication>> orEmpty(QCoro::Task<QList<PartnerApplication>> request, QString failure)
{
    // A task's exception is rethrown at its co_await, so the await has to sit inside the try. The
    // parameters are taken by value because they must outlive the suspension.
    try {
        co_return co_await std::move(request);
    } catch (const std::exception& e) {
        // The failure goes to the log only; for fetch(), a failed request and a user without
        // applications look the same.
        logger().debug(failure + errorText(e));
        co_return QList<PartnerApplication>{};
    }
}

} // namespace

MyPartnerApplicationsController::MyPartnerApplicationsController(PartnerRepository& partners, QObject* parent)
    : Controller(parent), _partners(partners), _loading([this] { emit isLoadingChanged(); })
{
}

void MyPartnerApplicationsController::onInit()
{
    ActionOptions options;
    // The flag travels with the options here, while refreshApplications() sets and clears it by
    // hand.
    options.flag = &_loading;
    options.errorPrefix = QStringLiteral("获取我的合伙人申请列表失败: ");
    options.clearMessages = true;
    runAction(QStringLiteral("My partner applications"), [this](Live live) { return fetch(live); }, options);
}

QCoro::Task<> MyPartnerApplicationsController::refreshApplications()
{
    ActionOptions options;
    options.errorPrefix = QStringLiteral("获取我的合伙人申请列表失败: ");
    _loading.set(true);
    // The controller may be destroyed during the await; the QPointer then turns null and _loading
    // is not touched.
    QPointer<MyPartnerApplicationsController> self(this);
    co_await background(QStringLiteral("My partner applications"), [this](Live live) { return fetch(live); },
                        options);
    if (self) _loading.set(false);
}

QCoro::Task<> MyPartnerApplicationsController::fetch(Live live)
{
    // Both start before either is awaited.
    auto regional = orEmpty(_partners.getMyFranchiseApplications(), QStringLiteral("获取区域合伙人申请失败: "));
    auto investment =
        orEmpty(_partners.getMyInvestmentPartnerApplications(), QStringLiteral("获取投资合伙人申请失败: "));
    const QList<PartnerApplication> regionalList = co_await live(std::move(regional));
    const QList<PartnerApplication> investmentList = co_await live(std::move(investment));
    // Built only after both awaits, so a half-filled list is never published. Two regional records
    // and one investment record give indexes 0 and 1 for the regional ones and 2 for the other.
    QList<ListedPartnerApplication> all;
    for (const PartnerApplication& a : regionalList)
        all.append({a, QStringLiteral("REGIONAL")});
    for (const PartnerApplication& a : investmentList)
        all.append({a, QStringLiteral("INVESTMENT")});
    _applications = std::move(all);
    emit applicationsChanged();
}

QVariantList MyPartnerApplicationsController::applicationRows() const
{
    QVariantList rows;
    for (const ListedPartnerApplication& a : _applications) {
        // The id goes out as text because a QML number is a double, exact for integers only up to
        // 2^53. A regional record 12 with tenure 5 reads "申请ID: 12 - 区域合伙人" and "合作年限: 5 - 状态: "
        // plus the raw status code.
        rows << QVariantMap{
            {QStringLiteral("id"), QString::number(a.record.id)},
            {QStringLiteral("title"), QStringLiteral("申请ID: ") + QString::number(a.record.id) + QStringLiteral(" - ") +
                                          partnerTypeListLabel(a.programme)},
            {QStringLiteral("subtitle"), QStringLiteral("合作年限: ") + QString::number(a.record.tenure) +
                                             QStringLiteral(" - 状态: ") + a.record.status},
            {QStringLiteral("programme"), a.programme},
            {QStringLiteral("needsMaterials"), a.record.status == u"SUPPLEMENT_MATERIALS"},
        };
    }
    return rows;
}

void MyPartnerApplicationsController::openSupplementaryMaterials(int index)
{
    if (index < 0 || index >= _applications.size()) return;
    const ListedPartnerApplication& a = _applications.at(index);
    // The values are copied out before the coroutine starts: a reload replaces _applications,
    // which would leave the reference `a` dangling.
    const QVariantMap argument{{QStringLiteral("id"), a.record.id}, {QStringLiteral("type"), a.programme}};
    runBackground(QStringLiteral("Supplementary materials"), [this, argument](Live live) -> QCoro::Task<> {
        const QVariant result =
            co_await live(Router::instance().toNamed(Routes::partnerSupplementaryMaterials(), argument));
        // Leaving the page without a result gives an empty text here, so neither the message nor
        // the reload follows.
        if (result.toString() != u"success") co_return;
        Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("补充资料提交成功！"));
        co_await live(refreshApplications());
    });
}

} // namespace nestvale
