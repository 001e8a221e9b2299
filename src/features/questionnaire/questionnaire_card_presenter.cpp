/*
 * Turns a questionnaire into the texts and flags a list card shows. The functions take `now` as a
 * parameter, so the chip and the dimming follow from the same expiry rule, and cardRoles binds
 * them to a clock for use in a list model.
 */
#include "questionnaire_card_presenter.h"

#include "features/content/feed_card_presenter.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "route_names.h"

namespace nestvale::questionnairecard {

bool isExpired(const Questionnaire& q, const QDateTime& now)
{
    // Without a valid deadline a questionnaire never expires here. A deadline equal to `now` is
    // still open.
    return q.deadline.isValid() && q.deadline < now;
}

QString deadlineDate(const Questionnaire& q)
{
    // Converted first, because the day can differ: 20:00 UTC on the 1st is shown as the 2nd at
    // UTC+8.
    return q.deadline.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString publisherLine(const Questionnaire& q)
{
    return QStringLiteral("发布者: ") + feedcard::publisherName(q.pubId) + QStringLiteral(" | ") +
           deadlineLine(q);
}

QString deadlineLine(const Questionnaire& q)
{
    return QStringLiteral("截止于: ") + deadlineDate(q);
}

QString chipText(const Questionnaire& q, const QDateTime& now)
{
    // Checked before expiry, so an answered questionnaire keeps its "已完成" after the deadline.
    if (q.submitted) return QStringLiteral("已完成");
    if (isExpired(q, now)) return QStringLiteral("已截止");
    return {};
}

bool isDimmed(const Questionnaire& q, const QDateTime& now)
{
    return q.submitted || isExpired(q, now);
}

QList<Role<Questionnaire>> cardRoles(const Clock& clock, Subtitle subtitle)
{
    // A pointer, so the role lambdas can copy it and still reach the caller's clock after this
    // function returns.
    const Clock* c = &clock;
    using R = Role<Questionnaire>;
    return {
        R{"questionnaireId", [](const Questionnaire& q) { return QVariant(QString::number(q.id)); }},
        R{"title", [](const Questionnaire& q) { return QVariant(q.title); }},
        R{"subtitle",
          [subtitle = std::move(subtitle)](const Questionnaire& q) { return QVariant(subtitle(q)); }},
        R{"expired", [c](const Questionnaire& q) { return QVariant(isExpired(q, c->now())); }},
        R{"submitted", [](const Questionnaire& q) { return QVariant(q.submitted); }},
        R{"dimmed", [c](const Questionnaire& q) { return QVariant(isDimmed(q, c->now())); }},
        R{"chipText", [c](const Questionnaire& q) { return QVariant(chipText(q, c->now())); }},
    };
}

void open(qint64 id)
{
    Router::instance().push(Routes::questionnaireDetail(), QVariant::fromValue(id));
}

} // namespace nestvale::questionnairecard
