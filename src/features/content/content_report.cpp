/*
 * Takes a report through three awaited steps: a type from a list, a reason, then the request to
 * the repository. The row index the list returns ties what is shown to what is sent, as labels and
 * codes both come from types() in the same order.
 */
#include "content_report.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "repositories/content_repository.h"

namespace nestvale::contentreport {

const QList<Type>& types()
{
    static const QList<Type> list{
        {"VIOLENCE", "report_type_violence"}, {"INSULT", "report_type_insult"}, {"PORN", "report_type_porn"},
        {"POLITICS", "report_type_politics"}, {"RUMOR", "report_type_rumor"},
    };
    return list;
}

QCoro::Task<> run(ContentRepository* contents, qint64 id)
{
    QStringList labels;
    for (const Type& t : types())
        labels << tr_(QString::fromLatin1(t.key));
    const int chosen =
        co_await Feedback::instance().listDialog(tr_(QStringLiteral("select_report_type")), labels,
                                                 tr_(QStringLiteral("cancel")));
    // A negative index or one past the labels counts as a cancel, which also keeps both at(chosen)
    // calls below in range.
    if (chosen < 0 || chosen >= labels.size()) co_return;
    const std::optional<QString> reason = co_await Feedback::instance().prompt(
        tr_(QStringLiteral("confirm_report_type")) + labels.at(chosen),
        tr_(QStringLiteral("report_reason_hint")), tr_(QStringLiteral("cancel")),
        tr_(QStringLiteral("confirm_report")), true);
    // Only an unset reason cancels. An empty one passes and is sent, which is what makes the
    // reason optional.
    if (!reason) co_return;
    try {
        co_await contents->reportContent(id, QString::fromLatin1(types().at(chosen).code), *reason);
        Feedback::instance().showSnackbar(tr_(QStringLiteral("report_successful")),
                                          tr_(QStringLiteral("report_successful_message")));
    } catch (const std::exception& error) {
        // The catch covers the request alone; its error ends here as text and does not reach the
        // caller.
        Feedback::instance().showSnackbar(tr_(QStringLiteral("report_failed")), errorText(error));
    }
}

} // namespace nestvale::contentreport
