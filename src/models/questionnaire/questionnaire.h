#pragma once

#include "models/content/pub_id.h"
#include "models/questionnaire/questionnaire_item.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

class JsonReader;

/// A questionnaire: a title, a description, a deadline and its questions.
///
/// Strict, unlike the activity and appointment records: a required key
/// that is missing or null fails the parse, and every date text must parse
/// (the zone it states is kept).
struct Questionnaire
{
    qint64 id = 0;
    std::optional<PubId> pubId;
    QString title;
    /// The description.
    QString content;
    QDateTime deadline;
    /// The current user has answered.
    bool submitted = false;
    /// Absent when the reply carries no question list (lists usually do not).
    std::optional<QList<QuestionnaireItem>> questionnaireItems;

    static Questionnaire fromJson(const QJsonValue& json);

    bool operator==(const Questionnaire&) const = default;
};

namespace questionnaire_dates {
/// The required `createTime` and `updateTime` of a questionnaire record,
/// checked as strict dates and dropped.
void checkStamps(const JsonReader& r);
} // namespace questionnaire_dates

} // namespace nestvale
