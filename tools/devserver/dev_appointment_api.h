#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace nestvale::devserver {

/// The appointment area of the development server: the published slots of
/// two staff members of the community centre over the two weeks after the
/// server starts, and a few bookings of the sample user. Bookings,
/// cancellations and a staff member's new or deleted slots last while it runs.
class DevAppointmentApi
{
public:
    /// `session` gives the signed-in user and outlives this object.
    explicit DevAppointmentApi(DevApi& session, const QDateTime& now = QDateTime::currentDateTimeUtc());

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

    /// Whether the member holds the organisation's position: a slot is
    /// created only for one of the creator's own positions. Unset, every
    /// position is held.
    std::function<bool(qint64 tenantId, qint64 userId, qint64 positionId)> holdsPosition;

private:
    struct Slot
    {
        qint64 id = 0;
        qint64 tenantId = 0;
        qint64 staffUserId = 0;
        qint64 positionId = 0;
        QDateTime startTime;
        QDateTime endTime;
        qint64 capacity = 1;
    };
    struct Booking
    {
        qint64 id = 0;
        qint64 slotId = 0;
        qint64 userId = 0;
        /// "CONFIRMED" or "CANCELLED".
        QString status;
    };

    test::Reply personnel(const test::RecordedRequest& request);
    test::Reply slotsOfStaff(const test::RecordedRequest& request);
    test::Reply myBookings(const test::RecordedRequest& request);
    test::Reply book(const test::RecordedRequest& request);
    test::Reply cancel(const test::RecordedRequest& request);
    test::Reply mySlots(const test::RecordedRequest& request);
    test::Reply createSlot(const test::RecordedRequest& request);
    test::Reply deleteSlot(const test::RecordedRequest& request);

    const Slot* slot(qint64 id) const;
    QString positionName(qint64 positionId) const;
    qsizetype confirmedBookings(qint64 slotId) const;
    QJsonObject slotJson(const Slot& s) const;
    QJsonObject bookingJson(const Booking& b) const;

    DevApi* _session;
    QList<Slot> _slots;
    QList<Booking> _bookings;
    qint64 _nextId = 0;
};

} // namespace nestvale::devserver
