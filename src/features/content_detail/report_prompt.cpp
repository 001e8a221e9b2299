/*
 * Asks for a report type in a bottom sheet, then for a reason through the title property and
 * answer(). In between, askReason() waits on a shared PendingAnswer, and _pending marks the
 * question that is open. A confirmed answer, a cancel, a newer question and the destructor all end
 * that wait through give().
 */
#include "report_prompt.h"

#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"

#include <QPointer>
#include <QVariantMap>

namespace nestvale {

namespace {

struct ReportType
{
    const char* code;
    const char* key;
};

// The order counts: the chosen row's index picks both the label and the code.
const ReportType kReportTypes[] = {
    {"VIOLENCE", "report_type_violence"}, {"INSULT", "report_type_insult"}, {"PORN", "report_type_porn"},
    {"POLITICS", "report_type_politics"}, {"RUMOR", "report_type_rumor"},
};

} // namespace

ReportPrompt::~ReportPrompt()
{
    // A question still open ends as cancelled.
    if (_pending) _pending->give(QVariant());
}

QCoro::Task<std::optional<ReportChoice>> ReportPrompt::ask()
{
    QStringList labels;
    for (const ReportType& t : kReportTypes)
        labels << tr_(QString::fromLatin1(t.key));
    QPointer<ReportPrompt> self(this);
    const int chosen =
        co_await Feedback::instance().bottomSheet(tr_(QStringLiteral("select_report_type")), labels);
    // The prompt may be destroyed while the sheet is open, so self is tested before askReason() is
    // called on it.
    if (!self || chosen < 0 || chosen >= labels.size()) co_return std::nullopt;
    const std::optional<QString> reason =
        co_await self->askReason(tr_(QStringLiteral("confirm_report_type")) + labels.at(chosen));
    if (!reason) co_return std::nullopt;
    co_return ReportChoice{QString::fromLatin1(kReportTypes[chosen].code), *reason};
}

QCoro::Task<std::optional<QString>> ReportPrompt::askReason(QString title)
{
    // The older question gets an empty value, which has no "confirmed" entry and so reads as a
    // cancel.
    if (_pending) _pending->give(QVariant()); // one question at a time
    auto pending = std::make_shared<PendingAnswer>();
    _pending = pending;
    setTitle(title);
    const QVariant answer = co_await PendingAnswer::wait(pending);
    // From here on only locals are used, as the wait may have been ended by the destructor.
    const QVariantMap map = answer.toMap();
    if (!map.value(QStringLiteral("confirmed")).toBool()) co_return std::nullopt;
    co_return map.value(QStringLiteral("reason")).toString();
}

void ReportPrompt::answer(bool confirmed, const QString& reason)
{
    if (!_pending) return;
    // Taken out of _pending before give(), so a question asked in response is not wiped by the
    // reset.
    const std::shared_ptr<PendingAnswer> pending = std::move(_pending);
    _pending.reset();
    setTitle({});
    pending->give(QVariantMap{{QStringLiteral("confirmed"), confirmed}, {QStringLiteral("reason"), reason}});
}

void ReportPrompt::setTitle(const QString& title)
{
    if (_title == title) return;
    _title = title;
    emit titleChanged();
}

} // namespace nestvale
