/*
 * Loads one questionnaire's answer counts and turns them into rows for QML. onInit makes the
 * single request and stores the result in _statistics; statisticsChanged then has the properties
 * read again, and items() builds its rows anew at each read. Until a load succeeds the properties
 * stay empty.
 */
#include "questionnaire_statistics_controller.h"

#include "features/questionnaire/questionnaire_detail_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "repositories/questionnaire_repository.h"
#include "platform/navigation/route_argument.h"

namespace nestvale {

// Adding `attendees`, half of the divisor, before the whole-number division rounds a half up. 3 of
// 8 gives 6008 / 16 = 375, so "37.5"; 1 of 16 gives 2016 / 32 = 63, so "6.3" for an exact 6.25.
QString percentText(qint64 count, qint64 attendees)
{
    if (attendees < 1) return QStringLiteral("0.0");
    // Tenths of a percent in whole numbers, so that a half is exact.
    const qint64 tenths = (count * 2000 + attendees) / (2 * attendees);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QuestionnaireStatisticsController::QuestionnaireStatisticsController(QuestionnaireRepository& repository,
                                                                     const QVariant& argument,
                                                                     QObject* parent)
    : Controller(parent), _repository(repository), _questionnaireId(routeargument::integer(argument))
{
}

QVariantList QuestionnaireStatisticsController::items() const
{
    QVariantList out;
    if (!_statistics) return out;
    const qint64 attendees = _statistics->totalAttendee;
    int number = 0;
    for (const ItemStatistics& item : _statistics->itemStatistics) {
        QVariantList options;
        for (const OptionStatistics& o : item.optionStatistics) {
            // Measured against the people who answered, not the votes cast, so the options of a
            // multiple-choice question can add up to more than 1. The ratio stays unrounded; only
            // the text is rounded.
            const double ratio = attendees < 1 ? 0.0 : double(o.total) / double(attendees);
            options.append(QVariantMap{
                {"content", o.content},
                {"ratio", ratio},
                {"figures", QStringLiteral("%1票 (%2%)").arg(o.total).arg(percentText(o.total, attendees))}});
        }
        out.append(QVariantMap{{"number", ++number}, {"content", item.content}, {"options", options}});
    }
    return out;
}

void QuestionnaireStatisticsController::onInit()
{
    // An argument that is no integer leaves the page unloaded, with neither a request nor a
    // message.
    if (!_questionnaireId) return;
    runAction(
        QStringLiteral("Questionnaire statistics"),
        [this, id = *_questionnaireId](Live live) -> QCoro::Task<> {
            try {
                _statistics = co_await live(_repository.getQuestionnaireStatistics(id));
                emit statisticsChanged();
            } catch (const std::exception& e) {
                Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                                  QStringLiteral("无法加载问卷统计: ") + errorText(e));
            }
        });
}

} // namespace nestvale
