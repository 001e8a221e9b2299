/*
 * Parses a publisher's answer statistics as a tree of questionnaire, questions and options. Each
 * level reads its own keys and hands its list to the parser of the level below. Only wording and
 * counts are kept; ids are checked and dropped, so entries can be told apart only by position and
 * text.
 */
#include "questionnaire_statistics_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

OptionStatistics OptionStatistics::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("OptionStatistics"));
    OptionStatistics o;
    o.content = r.requiredString(QStringLiteral("content"));
    o.total = r.requiredInt(QStringLiteral("total"));
    r.requiredInt(QStringLiteral("id")); // checked, not kept
    return o;
}

ItemStatistics ItemStatistics::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ItemStatistics"));
    ItemStatistics i;
    i.content = r.requiredString(QStringLiteral("content"));
    // Required for every question, whatever its kind: a question without this key fails the whole
    // statistics parse.
    i.optionStatistics =
        r.requiredListOf<OptionStatistics>(QStringLiteral("optionStatistics"), &OptionStatistics::fromJson);
    r.requiredInt(QStringLiteral("id")); // checked, not kept
    return i;
}

QuestionnaireStatisticsModel QuestionnaireStatisticsModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("QuestionnaireStatisticsModel"));
    QuestionnaireStatisticsModel s;
    s.title = r.requiredString(QStringLiteral("title"));
    // Taken as sent: the option totals below are not compared with it.
    s.totalAttendee = r.requiredInt(QStringLiteral("totalAttendee"));
    s.itemStatistics =
        r.requiredListOf<ItemStatistics>(QStringLiteral("itemStatistics"), &ItemStatistics::fromJson);

    // Checked, not kept.
    r.optInt(QStringLiteral("questionnaireId"));
    // A failed check from here on still rejects the statistics, although the kept fields were all
    // read by then.
    r.requiredInt(QStringLiteral("contentId"));
    r.requiredString(QStringLiteral("content"));
    r.optDateTime(QStringLiteral("deadline"));
    r.requiredBool(QStringLiteral("finished"));
    r.requiredString(QStringLiteral("pubIdType"));
    r.optInt(QStringLiteral("pubTenantId"));
    r.optInt(QStringLiteral("pubUserId"));
    r.requiredBool(QStringLiteral("publiclyAccessible"));
    return s;
}

} // namespace nestvale
