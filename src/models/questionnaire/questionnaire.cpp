/*
 * Parses a questionnaire strictly and supplies the stamp check that its nested records share.
 * Control passes from the questionnaire to its questions and from each question to its options,
 * and every level calls checkStamps with its own reader. An exception at any level ends the whole
 * parse.
 */
#include "questionnaire.h"

#include "models/support/json_reader.h"

namespace nestvale {

void questionnaire_dates::checkStamps(const JsonReader& r)
{
    r.requiredDateTime(QStringLiteral("createTime"));
    r.requiredDateTime(QStringLiteral("updateTime"));
}

Questionnaire Questionnaire::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Questionnaire"));
    Questionnaire q;
    q.id = r.requiredInt(QStringLiteral("id"));
    if (const auto pub = r.optObject(QStringLiteral("pubId"))) q.pubId = PubId::fromJson(*pub);
    q.title = r.requiredString(QStringLiteral("title"));
    q.content = r.requiredString(QStringLiteral("content"));
    q.deadline = r.requiredDateTime(QStringLiteral("deadline"));
    q.submitted = r.requiredBool(QStringLiteral("submitted"));
    // Without the key the optional stays unset, which lets callers tell "questions not sent" from
    // an empty list.
    if (r.has(QStringLiteral("questionnaireItems")))
        q.questionnaireItems =
            r.listOf<QuestionnaireItem>(QStringLiteral("questionnaireItems"), &QuestionnaireItem::fromJson);

    // Checked, not kept.
    questionnaire_dates::checkStamps(r);
    r.requiredBool(QStringLiteral("finished"));
    r.optDateTime(QStringLiteral("submitTime"));
    r.optInt(QStringLiteral("answerId"));
    return q;
}

} // namespace nestvale
