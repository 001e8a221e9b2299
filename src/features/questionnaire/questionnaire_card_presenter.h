#pragma once

#include "models/questionnaire/questionnaire.h"
#include "platform/list/list_model_base.h"
#include "platform/list/record_list_model.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace nestvale {
class Clock;
}

namespace nestvale::questionnairecard {

/// A questionnaire whose deadline lies strictly before `now`.
bool isExpired(const Questionnaire& q, const QDateTime& now);

/// The deadline's local date, "yyyy-MM-dd".
QString deadlineDate(const Questionnaire& q);

/// "发布者: <name> | 截止于: <date>", the name as on content cards.
QString publisherLine(const Questionnaire& q);
/// "截止于: <date>", for lists whose rows need no publisher.
QString deadlineLine(const Questionnaire& q);

/// "已完成" once answered, else "已截止" once expired, else empty (no chip).
QString chipText(const Questionnaire& q, const QDateTime& now);

/// The icon goes grey: answered or expired.
bool isDimmed(const Questionnaire& q, const QDateTime& now);

/// The subtitle a list's rows show: publisherLine, deadlineLine or a list's own.
using Subtitle = std::function<QString(const Questionnaire&)>;

/// The roles QuestionnaireListCard reads: questionnaireId (decimal text), title,
/// subtitle, expired, submitted, dimmed and chipText; `now` is asked of `clock` when a
/// row is read. The clock outlives the list.
QList<Role<Questionnaire>> cardRoles(const Clock& clock, Subtitle subtitle);

/// Opens the questionnaire's detail page; it reads no result.
void open(qint64 id);

} // namespace nestvale::questionnairecard
