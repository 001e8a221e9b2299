#pragma once

#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace nestvale::test {

/// The appointment pages in the whole app, signed in as user 7 acting for
/// organisation 34, on the manual clock; times go out as the server writes
/// them (UTC, to the millisecond), so a slot can end exactly now.
class AppointmentTest : public WorkActivityTest
{
protected:
    static QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

    static QJsonObject slot(std::optional<qint64> id, const QDateTime& start, const QDateTime& end,
                            int capacity = 1, std::optional<QString> position = QStringLiteral("社工"))
    {
        QJsonObject o{{"startTime", iso(start)},
                      {"endTime", iso(end)},
                      {"capacity", capacity},
                      {"tenantId", 34},
                      {"tenantUserId", 11},
                      {"tenant", QJsonObject{{"tenantId", 34}, {"userId", 11}, {"userNickname", "王美玲"}}}};
        if (id) o.insert("id", *id);
        if (position) o.insert("positionName", *position);
        return o;
    }

    /// A booking of the user; without `names` the server sends no `tenantUser`.
    static QJsonObject booking(qint64 id, const QJsonValue& status, const QDateTime& start, const QDateTime& end,
                               bool names = true)
    {
        QJsonObject o{{"id", id}, {"scheduleId", id + 1000}, {"startTime", iso(start)}, {"endTime", iso(end)}};
        if (!status.isUndefined()) o.insert("status", status);
        if (names)
            o.insert("tenantUser", QJsonObject{{"tenantId", 34},
                                               {"tenantName", "栖谷社区服务中心"},
                                               {"userId", 11},
                                               {"userNickname", "王美玲"}});
        return o;
    }

    static Reply contentOf(const QJsonArray& entries) { return envelope(QJsonObject{{"content", entries}}); }
};

} // namespace nestvale::test
