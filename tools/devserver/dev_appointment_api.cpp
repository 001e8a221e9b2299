/*
 * Runs appointments with an organisation's staff: residents find staff and their time slots, book
 * and cancel, while staff list, add and delete slots of their own. _slots holds the offered times
 * and _bookings who took them, joined by the slot's id, and changes last as long as this object.
 * Free places are not stored; confirmedBookings counts afresh, and both book and deleteSlot decide
 * by that count. A cancelled booking stays in the list with a new status, which frees its place.
 * The staff routes need an organisation token and touch only the caller's slots in that
 * organisation.
 */
#include "dev_appointment_api.h"

#include "dev_support.h"

#include <QJsonArray>

#include <algorithm>

namespace nestvale::devserver {

using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

constexpr qint64 kSocialWorkerPosition = 1790000000000000401;
// Also the base of two further positions in positionName, the ids ending in 403 and 404, so
// changing it moves those as well.
constexpr qint64 kLegalAdvicePosition = 1790000000000000402;
// New slots and new bookings share one counter that starts here, above the sample ids (slots from
// ...20001, bookings ...21001 to ...21003), so no new id repeats a sample one.
constexpr qint64 kFirstNewId = 1790000000000029001;

// Wraps a whole list as one answer; mySlots goes through pageFor instead.
QJsonObject content(const QJsonArray& entries)
{
    return QJsonObject{{"content", entries}};
}

} // namespace

DevAppointmentApi::DevAppointmentApi(DevApi& session, const QDateTime& now)
    : _session(&session), _nextId(kFirstNewId)
{
    const qint64 centre = SampleData::kCommunityCentreId;
    qint64 id = 1790000000000020001;
    // The date is taken in UTC because the slot times below are built in UTC; a local date could
    // differ by a day.
    const QDate today = now.toUTC().date();
    // Hong Kong is UTC+8: 02:00 UTC is 10:00 there.
    const auto at = [](const QDate& day, int hour, int minute) {
        return QDateTime(day, QTime(hour, minute), Qt::UTC);
    };

    // One slot a few days ago, so that a past booking shows.
    const QDate past = today.addDays(-3);
    // Has to stay the first slot, since the first sample booking points at _slots[0]. It has no
    // weekday test, so it may fall on a weekend.
    _slots.append(
        {id++, centre, SampleData::kStaffUserId, kSocialWorkerPosition, at(past, 2, 0), at(past, 2, 45), 1});
    // Starts tomorrow. Any fourteen days in a row hold ten weekdays, among them two Tuesdays and
    // two Thursdays, which gives 20 social work slots and 4 for legal advice. With the past one
    // that makes 25, ids ...20001 to ...20025, well below the booking ids.
    for (int offset = 1; offset <= 14; ++offset) {
        const QDate day = today.addDays(offset);
        // Qt numbers the days from 1 for Monday to 7 for Sunday.
        if (day.dayOfWeek() > 5) continue; // weekdays only
        _slots.append({id++, centre, SampleData::kStaffUserId, kSocialWorkerPosition, at(day, 2, 0),
                       at(day, 2, 45), 1});
        // The afternoon slot, 14:00 to 14:45 in Hong Kong.
        _slots.append({id++, centre, SampleData::kStaffUserId, kSocialWorkerPosition, at(day, 6, 0),
                       at(day, 6, 45), 1});
        // Tuesdays and Thursdays, 11:00 to 12:00 in Hong Kong, with two places. The demo user is
        // the staff member here and a resident in the bookings below, so one account shows both
        // sides; book refuses that user these slots.
        if (day.dayOfWeek() == 2 || day.dayOfWeek() == 4)
            _slots.append({id++, centre, SampleData::kDemoUserId, kLegalAdvicePosition, at(day, 3, 0),
                           at(day, 4, 0), 2});
    }

    const qint64 demo = SampleData::kDemoUserId;
    // Relies on the order in which the slots were added: the past one, then the morning and
    // afternoon of the next weekday. The morning slot has one place and is therefore full, while
    // the cancelled booking leaves the afternoon one free.
    _bookings = {
        {1790000000000021001, _slots[0].id, demo, QStringLiteral("CONFIRMED")},
        {1790000000000021002, _slots[1].id, demo, QStringLiteral("CONFIRMED")},
        {1790000000000021003, _slots[2].id, demo, QStringLiteral("CANCELLED")},
    };
}

void DevAppointmentApi::install(test::RestServer& server)
{
    _session->serve(server, "GET", "/appointments/personnel", this, &DevAppointmentApi::personnel);
    _session->serve(server, "GET", "/appointments/schedules", this, &DevAppointmentApi::slotsOfStaff);
    _session->serve(server, "GET", "/appointments", this, &DevAppointmentApi::myBookings);
    _session->serve(server, "POST", "/appointments", this, &DevAppointmentApi::book);
    _session->serve(server, "DELETE", "/appointments/:id", this, &DevAppointmentApi::cancel);
    _session->serve(server, "GET", "/tenant/appointments/schedules", this, &DevAppointmentApi::mySlots);
    _session->serve(server, "POST", "/tenant/appointments/schedule", this, &DevAppointmentApi::createSlot);
    _session->serve(server, "DELETE", "/tenant/appointments/schedule/:id", this,
                    &DevAppointmentApi::deleteSlot);
}

// Returns a pointer into _slots, good only until the list next changes, or null for an unknown id.
const DevAppointmentApi::Slot* DevAppointmentApi::slot(qint64 id) const
{
    const auto it = std::find_if(_slots.cbegin(), _slots.cend(), [&](const Slot& s) { return s.id == id; });
    return it == _slots.cend() ? nullptr : &*it;
}

QString DevAppointmentApi::positionName(qint64 positionId) const
{
    // The community centre's sample positions, as the positions area holds them.
    if (positionId == kSocialWorkerPosition) return QStringLiteral("社工");
    if (positionId == kLegalAdvicePosition) return QStringLiteral("法律咨询");
    if (positionId == kLegalAdvicePosition + 1) return QStringLiteral("义工统筹");
    if (positionId == kLegalAdvicePosition + 2) return QStringLiteral("长者活动助理");
    // createSlot can store a position id not named above; such a slot still gets a general label.
    return QStringLiteral("服务岗位");
}

qsizetype DevAppointmentApi::confirmedBookings(qint64 slotId) const
{
    // Cancelled bookings stay in the list, so the status has to be tested as well as the slot.
    return std::count_if(_bookings.cbegin(), _bookings.cend(),
                         [&](const Booking& b) { return b.slotId == slotId && b.status == u"CONFIRMED"; });
}

QJsonObject DevAppointmentApi::slotJson(const Slot& s) const
{
    const SampleUser* staff = _session->data().user(s.staffUserId);
    // The staff member's id goes out twice, as tenantUserId and as userId inside tenant; keep the
    // two the same. The nickname is left blank when the user is unknown.
    return QJsonObject{{"id", s.id},
                       {"startTime", isoTime(s.startTime)},
                       {"endTime", isoTime(s.endTime)},
                       {"capacity", s.capacity},
                       {"positionId", s.positionId},
                       {"positionName", positionName(s.positionId)},
                       {"tenantId", s.tenantId},
                       {"tenantUserId", s.staffUserId},
                       {"tenant", QJsonObject{{"tenantId", s.tenantId},
                                              {"userId", s.staffUserId},
                                              {"userNickname", staff ? staff->nickname : QString()}}}};
}

QJsonObject DevAppointmentApi::bookingJson(const Booking& b) const
{
    const Slot* s = slot(b.slotId);
    QJsonObject o{{"id", b.id}, {"status", b.status}, {"scheduleId", b.slotId}};
    // The slot may be gone, because deleteSlot removes one whose bookings are all cancelled. The
    // booking is then still listed, with its id, status and scheduleId but no times or staff.
    if (!s) return o;
    const SampleUser* staff = _session->data().user(s->staffUserId);
    o.insert("startTime", isoTime(s->startTime));
    o.insert("endTime", isoTime(s->endTime));
    o.insert("tenantUser", QJsonObject{{"tenantId", s->tenantId},
                                       {"tenantName", _session->data().tenantName(s->tenantId)},
                                       {"userId", s->staffUserId},
                                       {"userNickname", staff ? staff->nickname : QString()}});
    return o;
}

Reply DevAppointmentApi::personnel(const RecordedRequest& request)
{
    const auto tenantId = idIn(request.queryValue(QStringLiteral("tenantId")).value_or(QString()));
    if (!tenantId) return badRequest();
    QList<qint64> seen;
    QJsonArray out;
    for (const Slot& s : _slots) {
        // Lists each person once, in the order of their first slot, and the position shown is that
        // slot's. Someone with slots in two positions appears under the first only.
        if (s.tenantId != *tenantId || seen.contains(s.staffUserId)) continue;
        seen.append(s.staffUserId);
        const SampleUser* staff = _session->data().user(s.staffUserId);
        out.append(
            QJsonObject{{"tenantUser", QJsonObject{{"tenantId", s.tenantId},
                                                   {"userId", s.staffUserId},
                                                   {"userNickname", staff ? staff->nickname : QString()}}},
                        {"position", positionName(s.positionId)}});
    }
    return envelope(content(out));
}

Reply DevAppointmentApi::slotsOfStaff(const RecordedRequest& request)
{
    const auto tenantId = idIn(request.queryValue(QStringLiteral("tenantId")).value_or(QString()));
    const auto staffId = idIn(request.queryValue(QStringLiteral("tenantUserId")).value_or(QString()));
    if (!tenantId || !staffId) return badRequest();
    // Ended slots are listed too, as the server does; booking one is refused.
    QJsonArray out;
    for (const Slot& s : _slots) {
        // Both ids must match, as one person may hold slots in several organisations.
        if (s.tenantId == *tenantId && s.staffUserId == *staffId) out.append(slotJson(s));
    }
    return envelope(content(out));
}

Reply DevAppointmentApi::myBookings(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    QJsonArray out;
    for (const Booking& b : _bookings) {
        // Cancelled bookings are included; the status field tells them apart.
        if (b.userId == user->id) out.append(bookingJson(b));
    }
    return envelope(content(out));
}

Reply DevAppointmentApi::book(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    const QJsonValue slotId = request.json().toObject().value(QStringLiteral("scheduleId"));
    // Ids such as 1790000000000020001 are too large for a double to hold exactly, so toInteger
    // reads the number as 64 bits. Another JSON type counts as an unknown slot.
    const Slot* s = slotId.isDouble() ? slot(slotId.toInteger()) : nullptr;
    if (!s) return notFound(QStringLiteral("该时段不存在"));
    // A slot that has started may still be booked until it ends.
    if (s->endTime < QDateTime::currentDateTimeUtc()) return refused(QStringLiteral("该时段已过"));
    if (s->staffUserId == user->id) return refused(QStringLiteral("不能预约自己的时段"));
    // Only a confirmed booking stands in the way: after cancelling, the same user may book the
    // slot again and gets a new entry with a new id.
    const bool already = std::any_of(_bookings.cbegin(), _bookings.cend(), [&](const Booking& b) {
        return b.slotId == s->id && b.userId == user->id && b.status == u"CONFIRMED";
    });
    if (already) return refused(QStringLiteral("您已预约该时段"));
    // Tested last, so a user who already holds a place hears that and not that the slot is full.
    // With a capacity of 2, the second booking finds a count of 1 and passes, and the third finds
    // 2 and is refused.
    if (confirmedBookings(s->id) >= s->capacity) return refused(QStringLiteral("该时段已约满"));
    _bookings.append({_nextId++, s->id, user->id, QStringLiteral("CONFIRMED")});
    return envelope();
}

Reply DevAppointmentApi::cancel(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    const auto id = idIn(request.params.value(QStringLiteral("id")));
    // Another user's booking gets the same answer as one that does not exist. A path id that
    // cannot be read matches nothing.
    const auto it = std::find_if(_bookings.begin(), _bookings.end(),
                                 [&](const Booking& b) { return id && b.id == *id && b.userId == user->id; });
    if (it == _bookings.end()) return notFound(QStringLiteral("预约不存在"));
    if (it->status != u"CONFIRMED") return refused(QStringLiteral("该预约已取消"));
    // The entry is kept so that myBookings can still show it; the changed status alone takes it
    // out of confirmedBookings.
    it->status = QStringLiteral("CANCELLED");
    return envelope();
}

Reply DevAppointmentApi::mySlots(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    if (!caller.tenantId) return forbidden(QStringLiteral("当前账户不是服务号"));
    QJsonArray all;
    for (const Slot& s : _slots) {
        // Both tests are needed: colleagues share the organisation, and the caller may have slots
        // in another one.
        if (s.tenantId == *caller.tenantId && s.staffUserId == caller.user->id) all.append(slotJson(s));
    }
    return envelope(pageFor(all, request, false));
}

Reply DevAppointmentApi::createSlot(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    if (!caller.tenantId) return forbidden(QStringLiteral("当前账户不是服务号"));
    const QJsonObject body = request.json().toObject();
    const auto start = timeIn(body.value(QStringLiteral("startTime")));
    const auto end = timeIn(body.value(QStringLiteral("endTime")));
    const QJsonValue capacity = body.value(QStringLiteral("capacity"));
    const QJsonValue position = body.value(QStringLiteral("positionId"));
    if (!start || !end || !capacity.isDouble() || !position.isDouble()) return badRequest();
    // Equal times are refused too, so a slot has a length above zero.
    if (*end <= *start) return refused(QStringLiteral("结束时间须晚于开始时间"));
    // toInteger gives 0 for a number that is not whole, so a capacity of 1.5 is refused here just
    // like 0.
    if (capacity.toInteger() < 1) return refused(QStringLiteral("可预约人数至少为 1"));
    // holdsPosition is an optional hook; while it is unset, any position id is accepted.
    if (holdsPosition && !holdsPosition(*caller.tenantId, caller.user->id, position.toInteger()))
        return refused(QStringLiteral("只能为您拥有的岗位创建排班"));
    // The slot is stored under the caller's own id and the token's organisation, never under ids
    // from the body, and residents can find it at once through slotsOfStaff.
    _slots.append({_nextId++, *caller.tenantId, caller.user->id, position.toInteger(), *start, *end,
                   capacity.toInteger()});
    return envelope();
}

Reply DevAppointmentApi::deleteSlot(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    if (!caller.tenantId) return forbidden(QStringLiteral("当前账户不是服务号"));
    const auto id = idIn(request.params.value(QStringLiteral("id")));
    // The owner and the organisation are part of the search, so a colleague's slot is reported as
    // missing.
    const auto it = std::find_if(_slots.begin(), _slots.end(), [&](const Slot& s) {
        return id && s.id == *id && s.tenantId == *caller.tenantId && s.staffUserId == caller.user->id;
    });
    if (it == _slots.end()) return notFound(QStringLiteral("排班不存在"));
    // Residents who booked it keep their booking: the slot stays.
    if (confirmedBookings(it->id) > 0) return refused(QStringLiteral("该排班已有预约，无法删除"));
    // Only cancelled bookings can still name this slot, and bookingJson copes with those. Erasing
    // ends the use of pointers and iterators into _slots, so it comes last.
    _slots.erase(it);
    return envelope();
}

} // namespace nestvale::devserver
