/*
 * Parses one question with its answer options and the current user's answer, if any. The question
 * hands its option list to the option parser, and both records run the shared stamp check on their
 * own reader.
 */
#include "questionnaire_item.h"

#include "models/questionnaire/questionnaire.h"
#include "models/support/json_reader.h"

namespace nestvale {

QuestionnaireItemOption QuestionnaireItemOption::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("QuestionnaireItemOption"));
    QuestionnaireItemOption o;
    o.id = r.requiredInt(QStringLiteral("id"));
    o.content = r.requiredString(QStringLiteral("content"));
    questionnaire_dates::checkStamps(r);
    return o;
}

QuestionnaireItem QuestionnaireItem::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("QuestionnaireItem"));
    QuestionnaireItem q;
    q.id = r.requiredInt(QStringLiteral("id"));
    q.content = r.requiredString(QStringLiteral("content"));
    q.selectType = r.requiredString(QStringLiteral("selectType"));
    q.questionnaireItemOptions = r.requiredListOf<QuestionnaireItemOption>(
        QStringLiteral("questionnaireItemOptions"), &QuestionnaireItemOption::fromJson);
    if (const auto ids = r.optArray(QStringLiteral("selectedOptionIds"))) {
        QList<qint64> chosen;
        for (qsizetype i = 0; i < ids->size(); ++i) {
            const QJsonValue id = ids->at(i);
            // The test must come before toInteger(), which would turn a non-integer into 0. For
            // [4, "x"] the loop appends 4, then throws with index 1 in the message.
            if (!json::isInteger(id))
                throw ParseError(
                    QStringLiteral("QuestionnaireItem.selectedOptionIds[%1]: expected an integer, got %2")
                        .arg(i)
                        .arg(json::typeName(id)));
            chosen.append(id.toInteger());
        }
        q.selectedOptionIds = chosen;
    }
    // Read for every kind of question: selectType is not compared with the answer fields, nor with
    // a list of known kinds.
    q.textAnswer = r.optString(QStringLiteral("textAnswer"));
    questionnaire_dates::checkStamps(r);
    return q;
}

} // namespace nestvale
