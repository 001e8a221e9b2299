/*
 * Shows one partner application to a platform operator and carries the operator's decision to the
 * server. Loading checks the operator, the programme and the id before it picks one of two
 * endpoints. A decision goes from takeDecision() through ask(), which collects a feedback or a
 * confirmation where the step needs one, to approveApplication(), which starts decide() detached
 * from the page. decide() then reloads the page if it is still open, or announces a success
 * through PartnerReviewNotices if it is not. The status on show limits the steps, and the deciding
 * flag holds off a second decision.
 */
#include "partner_application_detail_controller.h"

#include "features/partner/partner_application_labels.h"
#include "features/partner_review/partner_review_actions.h"
#include "features/partner_review/platform_operator_guard.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "repositories/partner_repository.h"
#include "models/support/oss_address.h"

#include <QRegularExpression>
#include <QUrl>

namespace nestvale {

PartnerApplicationDetailController::PartnerApplicationDetailController(
    PartnerRepository& partners, AuthService& session, std::optional<qint64> applicationId,
    QString applicationType, QString objectStoreBase, QObject* parent)
    : Controller(parent), _partners(partners), _session(session), _applicationId(applicationId),
      _applicationType(std::move(applicationType)), _objectStoreBase(std::move(objectStoreBase)),
      _deciding([this] { emit decidingChanged(); })
{
}

void PartnerApplicationDetailController::onInit()
{
    fetchApplicationDetails();
}

void PartnerApplicationDetailController::setIsLoading(bool on)
{
    if (_isLoading == on) return;
    _isLoading = on;
    emit isLoadingChanged();
}

QString PartnerApplicationDetailController::pictureAddress(const QString& uri) const
{
    return oss::mediaAddress(uri, _objectStoreBase);
}

QVariantMap PartnerApplicationDetailController::applicationMap() const
{
    if (!_application) return {};
    const PartnerApplication& a = *_application;
    QVariantList materials;
    for (const Resource& r : a.resources.value_or(QList<Resource>{})) {
        // VIDEO and IMAGE keep their name; whatever else a resource is called becomes FILE.
        const QString kind = r.type == u"VIDEO" || r.type == u"IMAGE" ? r.type : QStringLiteral("FILE");
        // Only a picture is loaded, and only from the object store or the web.
        const QString address = kind == u"IMAGE" ? pictureAddress(r.uri) : QString();
        materials.append(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("address"), address}});
    }
    // The ids go out as text because a number in QML is a double, exact only up to 2^53:
    // 9007199254740993 would arrive as 9007199254740992.
    QVariantMap out{{QStringLiteral("id"), QString::number(a.id)},
                    {QStringLiteral("applyUserId"), QString::number(a.applyUserId)},
                    {QStringLiteral("tenure"), QString::number(a.tenure)},
                    {QStringLiteral("typeLabel"), partnerTypeReviewLabel(a.type)},
                    {QStringLiteral("statusLabel"), partnerStatusLabel(a.status)},
                    {QStringLiteral("resourceCount"), materials.size()},
                    {QStringLiteral("materials"), materials},
                    {QStringLiteral("actions"), partnerReviewActionList(a.status)}};
    if (a.description) out.insert(QStringLiteral("description"), *a.description);
    return out;
}

void PartnerApplicationDetailController::fetchApplicationDetails()
{
    if (_loadRunning) return;
    runBackground(
        QStringLiteral("Partner application detail"), [this](Live live) { return load(live); });
}

QCoro::Task<> PartnerApplicationDetailController::load(Live live)
{
    _loadRunning = true;
    setIsLoading(true);
    setErrorMessage({});
    try {
        if (!platformOperatorIsCurrent(_session)) throw PlatformOperatorRequired();
        // The branches below treat whatever is not INVESTMENT as regional, so any other type has
        // to stop here, before a request is made.
        if (_applicationType != u"INVESTMENT" && _applicationType != u"REGIONAL")
            throw AppError(QStringLiteral("Unknown application type"));
        if (!_applicationId) throw AppError(QStringLiteral("无效的申请ID"));
        // One co_await per branch: a conditional between two tasks inside
        // one co_await is miscompiled (both run).
        if (_applicationType == u"INVESTMENT")
            _application = co_await live(_partners.getInvestmentPartnerApplicationDetail(*_applicationId));
        else
            _application = co_await live(_partners.getRegionalPartnerApplicationDetail(*_applicationId));
        emit applicationChanged();
    } catch (const PlatformOperatorRequired&) {
        setErrorMessage(platformOperatorRequiredText());
    } catch (const std::exception& e) {
        // An application loaded earlier is not cleared and stays available beside this message.
        setErrorMessage(QStringLiteral("获取申请详情失败: ") + errorText(e));
    }
    _loadRunning = false;
    setIsLoading(false);
}

PartnerReviewNotices& PartnerReviewNotices::instance()
{
    // Built on first use and kept until the program ends, so a decision that finishes after its
    // page is gone still has an object to emit from.
    static PartnerReviewNotices notices;
    return notices;
}

void PartnerApplicationDetailController::approveApplication(const QString& status, const QString& feedback)
{
    if (_deciding.isOn() || isClosed()) return;
    if (!platformOperatorIsCurrent(_session)) {
        Feedback::instance().showSnackbar(QStringLiteral("失败"), platformOperatorRequiredText());
        return;
    }
    if (!_applicationId || !_application) return;
    // The review offers only the steps out of the status on show.
    if (!partnerReviewAction(_application->status, status)) return;
    const std::optional<QString> sent = feedback.isEmpty() ? std::nullopt : std::optional<QString>(feedback);
    // Set before the task starts and cleared at the end of decide(), so a second call in between
    // is turned away by the first check.
    _deciding.set(true);
    // Not an action of the page: the operator may leave while it runs, and
    // the server applies it all the same.
    runDetached(decide(QPointer(this), _partners, _applicationType, *_applicationId, status, sent),
                QStringLiteral("Partner review decision"));
}

// May outlive the page, so it holds the page through a QPointer, which turns null when the page is
// destroyed, and takes everything else by value. Nothing here may rely on a member of the page
// without testing that pointer first.
QCoro::Task<> PartnerApplicationDetailController::decide(QPointer<PartnerApplicationDetailController> page,
                                                         PartnerRepository partners, QString programme, qint64 id,
                                                         QString status, std::optional<QString> feedback)
{
    bool done = false;
    try {
        // Only the two known programmes get this far: approveApplication() needs a loaded
        // application, and load() refuses other types.
        if (programme == u"INVESTMENT")
            co_await partners.approvePartnerApplication(id, status, feedback);
        else
            co_await partners.approveRegionalPartnerApplication(id, status, feedback);
        done = true;
    } catch (const std::exception& e) {
        Feedback::instance().showSnackbar(QStringLiteral("失败"), errorText(e));
    }
    if (done) Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("操作成功"));
    // A closed page can no longer hand "refresh" to its opener, so a success is announced through
    // the shared notices instead. A failure has only its snackbar, since nothing changed that a
    // list would have to reload.
    if (!page || page->isClosed()) {
        if (done) emit PartnerReviewNotices::instance().decidedAfterClose(programme);
        co_return;
    }
    if (done) {
        // Set ahead of the reload, so that going back while it runs already returns "refresh".
        page->_decided = true;
        // The buttons stay waiting until the new status and its actions are in.
        co_await page->background(
            QStringLiteral("Partner application detail"),
            [raw = page.data()](Live live) { return raw->load(live); });
    }
    // Tested again because the page may have been destroyed during the reload. After a failed
    // decision this frees the buttons at once, with the old status still on show.
    if (page) page->_deciding.set(false);
}

void PartnerApplicationDetailController::takeDecision(const QString& decision)
{
    if (_deciding.isOn() || !_application) return;
    if (!partnerReviewAction(_application->status, decision)) return;
    runBackground(
        QStringLiteral("Partner review choice"), [this, decision](Live live) { return ask(live, decision); });
}

QCoro::Task<> PartnerApplicationDetailController::ask(Live live, QString decision)
{
    const PartnerReviewAction* action =
        _application ? partnerReviewAction(_application->status, decision) : nullptr;
    if (!action) co_return;
    QString feedback;
    // Feedback comes first: a step that asks for it and is also final shows just the prompt. A
    // step that is neither goes straight to approveApplication().
    if (action->asksFeedback) {
        const QString title = tr_(decision == u"REJECTED" ? QStringLiteral("enter_rejection_reason")
                                                          : QStringLiteral("enter_supplementary_info"));
        // One line; an empty feedback is refused with the dialog left open.
        // Blanks are sent as typed.
        Feedback::PromptStyle style;
        style.singleLine = true;
        style.dismissible = false;
        style.emptyTitle = tr_(QStringLiteral("tip"));
        style.emptyText = tr_(QStringLiteral("feedback_cannot_be_empty"));
        for (;;) {
            const std::optional<QString> typed = co_await live(Feedback::instance().prompt(
                title, tr_(QStringLiteral("feedback_info")), tr_(QStringLiteral("cancel")),
                tr_(QStringLiteral("confirm")), decision == u"REJECTED", style));
            // No value means the prompt was cancelled, and nothing is sent; an empty text instead
            // goes round the loop and asks again.
            if (!typed) co_return;
            if (!typed->isEmpty()) {
                feedback = *typed;
                break;
            }
            Feedback::instance().showSnackbar(tr_(QStringLiteral("tip")),
                                              tr_(QStringLiteral("feedback_cannot_be_empty")));
        }
    } else if (action->isFinal) {
        const QString text = tr_(action->detailKey);
        const QString message = finalDecisionText(_application->id);
        // A final decision stands for good: Enter at once cancels.
        Feedback::ConfirmStyle style;
        style.irreversible = true;
        const bool confirmed =
            co_await live(Feedback::instance().confirm(text, message, tr_(QStringLiteral("cancel")), text, style));
        if (!confirmed) co_return;
    }
    // Checks the operator, the flag and the status once more, since they may have changed while
    // the dialog was open. If a reload has brought a status that no longer offers this step,
    // nothing is sent.
    approveApplication(decision, feedback);
}

void PartnerApplicationDetailController::goBack()
{
    // Only a decision the server accepted returns "refresh"; otherwise the result is an invalid
    // QVariant.
    closeOwnRoute(_decided ? QVariant(QStringLiteral("refresh")) : QVariant());
}

} // namespace nestvale
