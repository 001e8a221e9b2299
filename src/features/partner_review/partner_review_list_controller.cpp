/*
 * Drives a review list over the rows, texts and requests that a subclass supplies. Loading marks
 * the rows, checks the account, fetches and then clears the mark. A quick decision is checked
 * against the row's current status, confirmed when final, and handed to the shared decision
 * handling. The list also loads again after a detail page reports a decision, either by its result
 * or by a notice sent once it has closed.
 */
#include "partner_review_list_controller.h"

#include "features/partner_review/partner_application_detail_controller.h"
#include "features/partner_review/partner_review_actions.h"
#include "features/partner_review/platform_operator_guard.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "route_names.h"

namespace nestvale {

PartnerReviewListController::PartnerReviewListController(AuthService& session, QObject* parent)
    : Controller(parent), _session(session)
{
}

void PartnerReviewListController::setUpDecisions(ListModelBase* rows)
{
    // Called by the subclass constructor after it has made its model. Until then the pointer is
    // null, and approveApplication() uses it unchecked.
    _decisions = new ReviewDecisions(rows, this);
}

void PartnerReviewListController::onInit()
{
    // A decision that ended after its detail page was closed changed a row here.
    connect(&PartnerReviewNotices::instance(), &PartnerReviewNotices::decidedAfterClose, this,
            [this](const QString& decided) {
                // The notice reaches both programmes' lists, so each reacts only to its own:
                // "REGIONAL" leaves an investment list alone.
                if (!isClosed() && decided == programme()) startLoad();
            });
    startLoad();
}

void PartnerReviewListController::startLoad()
{
    // Both flags are tested because a load marks an empty list as loading but a filled one as
    // refreshing.
    if (applications()->loading() || applications()->refreshing()) return;
    // Marked at once, so that a decision's wait for the reload sees it running.
    setRowsLoading(true);
    runBackground(
        QStringLiteral("Partner review list"), [this](Live live) { return load(live); });
}

QCoro::Task<> PartnerReviewListController::load(Live live)
{
    setErrorMessage({});
    try {
        // Thrown inside the try so that a refusal takes the same way out as a failed request and
        // the loading mark is still cleared.
        if (!platformOperatorIsCurrent(_session)) throw PlatformOperatorRequired();
        co_await fetchRows(live);
    } catch (const PlatformOperatorRequired&) {
        // This type is caught ahead of std::exception, its base, so that the text appears without
        // the failure prefix.
        setErrorMessage(platformOperatorRequiredText());
    } catch (const std::exception& e) {
        setErrorMessage(failurePrefix() + errorText(e));
    }
    // Reached after success and after either handled failure. If the mark stayed on, startLoad()
    // would turn away later loads.
    setRowsLoading(false);
}

void PartnerReviewListController::approveApplication(const QString& id, const QString& status)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(id);
    // Text that is no id, or a row whose decision still runs, ends here without a message.
    if (!parsed || _decisions->isBusy(*parsed)) return;
    const qint64 applicationId = *parsed;
    // Only a step the row offers; a row that has moved on offers other ones.
    if (!partnerReviewAction(statusOf(applicationId), status)) return;
    runBackground(
        QStringLiteral("Partner review decision"),
        [this, applicationId, status](Live live) { return decide(live, applicationId, status); });
}

QCoro::Task<> PartnerReviewListController::decide(Live live, qint64 id, QString status)
{
    if (!platformOperatorIsCurrent(_session)) {
        Feedback::instance().showSnackbar(QStringLiteral("失败"), platformOperatorRequiredText());
        co_return;
    }
    // The pointer leads into the static action tables, not into the rows, so it stays valid while
    // the confirmation below waits, even if the list is reloaded meanwhile.
    const PartnerReviewAction* action = partnerReviewAction(statusOf(id), status);
    if (!action) co_return;
    if (action->isFinal) {
        const QString message = finalDecisionText(id);
        // A final decision stands for good: Enter at once cancels.
        Feedback::ConfirmStyle style;
        // Two decisions are final: "REJECTED" gets the destructive look, "APPROVED" the neutral
        // one.
        style.tone = status == u"REJECTED" ? Feedback::ConfirmTone::Destructive : Feedback::ConfirmTone::Neutral;
        style.irreversible = true;
        const bool confirmed = co_await live(Feedback::instance().confirm(
            action->quickText, message, tr_(QStringLiteral("cancel")), action->quickText, style));
        if (!confirmed) co_return;
    }
    const ReviewDecisions::Texts texts{
        QStringLiteral("成功"), QStringLiteral("操作成功"), QStringLiteral("失败"), {}};
    // A step that is not final comes here without a question, a final one only after a yes. The
    // subclass's request goes in as a callable, which keeps this flow the same for both
    // programmes.
    co_await _decisions->decide(
        live, id, [this, id, status] { return sendDecision(id, status); }, texts);
}

void PartnerReviewListController::openApplication(const QString& id)
{
    const std::optional<qint64> applicationId = routeargument::idFromQml(id);
    if (!applicationId) return;
    // The keys and the numeric id match what PartnerApplicationDetailBinding reads; the programme
    // tells the detail page which kind of application the id belongs to.
    const QVariantMap argument{{QStringLiteral("id"), *applicationId}, {QStringLiteral("type"), programme()}};
    runBackground(
        QStringLiteral("Partner application detail"),
        [this, id, argument](Live live) -> QCoro::Task<> {
            const QVariant result =
                co_await live(Router::instance().toNamed(Routes::partnerApplicationFor(id), argument));
            // A decision there changed a row here.
            if (result.toString() == QLatin1String("refresh")) startLoad();
        });
}

} // namespace nestvale
