/*
 * Answers the dev server's activity requests, from browsing to signing up, check-in, write-off and
 * the organiser's confirmations, out of three in-memory lists: activities with their sessions,
 * sign-ups, and payments. The lists are tied together by ids, not pointers, and new records of
 * every sort take their ids from one counter. The constructor fills the lists with dates counted
 * from `now`, and install() then binds the handlers to their routes. A sign-up carries two
 * separate values: its status (PENDING, CONFIRMED, PAID), which the organiser's requests move, and
 * its stage (SIGN_UP, CHECK_IN, WRITE_OFF), which the attendee's own requests move once the status
 * allows it. Handlers check the whole request before they write.
 */
#include "dev_activity_api.h"

#include "dev_support.h"

#include <QSet>

namespace nestvale::devserver {

using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

// Lies above the ids written out below, whose endings run from 010101 to 013120, so a record made
// at run time can't collide with a sample one. A sample id added later has to stay below it.
constexpr qint64 kFirstNewId = 1790000000000019001;

/// Midnight UTC of the day `days` from `now`, plus `hours` (UTC; Hong Kong is UTC+8).
QDateTime dayAt(const QDateTime& now, int days, double hours)
{
    // The date is taken after the change to UTC, so the result doesn't depend on the machine's
    // time zone. Hours may be fractions: 0.5 adds 1800 seconds. For example, (now, 7, 2) is 02:00
    // UTC a week ahead, 10:00 in Hong Kong, and an hour of 15 is 23:00 there.
    return QDateTime(now.toUTC().date().addDays(days), QTime(0, 0), Qt::UTC).addSecs(qint64(hours * 3600));
}

} // namespace

// Builds the activities as locals first, because the sign-ups and payments further down copy their
// ids from them. Sample rows go straight into the lists and skip the checks of signUp(), so they
// can exist where a request would be refused.
DevActivityApi::DevActivityApi(DevApi& session, const QDateTime& now)
    : _session(&session), _nextId(kFirstNewId)
{
    const qint64 demo = SampleData::kDemoUserId;
    const qint64 staff = SampleData::kStaffUserId;
    const qint64 leaving = SampleData::kPendingDeletionUserId;

    Activity talk;
    talk.id = SampleData::kHealthTalkActivityId;
    talk.contentId = 1790000000000010101;
    talk.tenantId = SampleData::kCommunityCentreId;
    talk.publisherUserId = demo;
    talk.createTime = dayAt(now, -5, 1);
    talk.title = QStringLiteral("长者健康讲座");
    talk.content = QStringLiteral(
        "由社区护士讲解高血压与糖尿病的日常管理，现场设免费血压测量。两场内容相同，任选一场。");
    talk.ageLow = 60;
    // Sign-up is already open and closes at 23:00 Hong Kong time on day 6, the evening before the
    // first session on day 7.
    talk.signUpStartTime = dayAt(now, -3, 0);
    talk.signUpEndTime = dayAt(now, 6, 15);
    talk.needCheckIn = true;
    talk.needWriteOff = true;
    // The values of a session go by position: id, start, end, place, participant limit, whether it
    // costs a fee, the amount, the currency. The empty braces leave the amount unset, and
    // itemJson() then sends no feeAmount.
    talk.items = {
        {1790000000000011001,
         dayAt(now, 7, 2),
         dayAt(now, 7, 4),
         QStringLiteral("栖谷道 1 号 社区中心礼堂"),
         30,
         false,
         {}},
        {1790000000000011002,
         dayAt(now, 14, 2),
         dayAt(now, 14, 4),
         QStringLiteral("栖谷道 1 号 社区中心礼堂"),
         30,
         false,
         {}},
    };

    Activity workshop;
    workshop.id = SampleData::kCraftWorkshopActivityId;
    workshop.contentId = 1790000000000010102;
    workshop.tenantId = SampleData::kCommunityCentreId;
    workshop.publisherUserId = demo;
    workshop.createTime = dayAt(now, -2, 3);
    workshop.title = QStringLiteral("亲子手工工作坊");
    workshop.content = QStringLiteral("和孩子一起用环保材料做灯笼，材料费每组 50 港元，现场缴付。");
    // Only an upper age is set here, while the talk above has only a lower one. A limit left unset
    // is left out of the record by activityJson().
    workshop.ageHigh = 12;
    workshop.signUpStartTime = dayAt(now, -2, 0);
    workshop.signUpEndTime = dayAt(now, 9, 15);
    workshop.needCheckIn = true;
    // The limit of 12 doesn't last: addOrganiserSamples() raises it to 30 at the end of
    // construction.
    workshop.items = {
        {1790000000000011003, dayAt(now, 10, 6), dayAt(now, 10, 8), QStringLiteral("社区中心二楼活动室"), 12,
         true, 50.0, QStringLiteral("HKD")},
    };

    Activity cleanUp;
    cleanUp.id = SampleData::kBeachCleanActivityId;
    cleanUp.contentId = 1790000000000010103;
    cleanUp.tenantId = SampleData::kVolunteerGroupId;
    cleanUp.publisherUserId = demo;
    cleanUp.createTime = dayAt(now, -20, 2);
    cleanUp.title = QStringLiteral("海滨清洁日");
    cleanUp.content = QStringLiteral("每两周一次，清理西湾海滩的垃圾。请穿防滑鞋，手套和工具由义工队提供。");
    cleanUp.signUpStartTime = dayAt(now, -20, 0);
    cleanUp.signUpEndTime = dayAt(now, 4, 15);
    cleanUp.needCheckIn = true;
    cleanUp.needWriteOff = true;
    // One session lies a week back and one is still to come, so this activity can hold a
    // written-off sign-up beside an open one. The limit 0 means no limit, as signUp() tests the
    // count only for limits of 1 or more.
    cleanUp.items = {
        {1790000000000011004,
         dayAt(now, -7, 0.5),
         dayAt(now, -7, 3),
         QStringLiteral("西湾海滩入口"),
         0,
         false,
         {}},
        {1790000000000011005,
         dayAt(now, 5, 0.5),
         dayAt(now, 5, 3),
         QStringLiteral("西湾海滩入口"),
         0,
         false,
         {}},
    };
    Activity firstAid;
    firstAid.id = SampleData::kFirstAidActivityId;
    firstAid.contentId = 1790000000000010104;
    firstAid.tenantId = SampleData::kCommunityCentreId;
    firstAid.publisherUserId = demo;
    firstAid.createTime = dayAt(now, -1, 2);
    firstAid.title = QStringLiteral("急救证书课程");
    firstAid.content =
        QStringLiteral("两天课程，由注册导师教授心肺复苏和止血包扎，完成后可获急救证书。课程费含教材。");
    firstAid.ageLow = 16;
    firstAid.regionLimit = QStringLiteral("香港");
    // The window opens three days from now, so until then signUp() refuses this activity as
    // outside its sign-up time. The one attendee it has is put in directly by
    // addOrganiserSamples().
    firstAid.signUpStartTime = dayAt(now, 3, 1);
    firstAid.signUpEndTime = dayAt(now, 12, 15);
    firstAid.needCheckIn = true;
    firstAid.items = {
        {1790000000000011006, dayAt(now, 20, 1), dayAt(now, 20, 9), QStringLiteral("社区中心三楼培训室"), 16,
         true, 380.0, QStringLiteral("CNY")},
        {1790000000000011007, dayAt(now, 27, 1), dayAt(now, 27, 9), QStringLiteral("社区中心三楼培训室"), 16,
         true, 380.0, QStringLiteral("CNY")},
    };

    Activity sportsDay;
    sportsDay.id = SampleData::kSportsDayActivityId;
    sportsDay.contentId = 1790000000000010105;
    sportsDay.tenantId = SampleData::kCommunityCentreId;
    sportsDay.publisherUserId = demo;
    sportsDay.createTime = dayAt(now, -15, 2);
    sportsDay.title = QStringLiteral("社区亲子运动会");
    sportsDay.content =
        QStringLiteral("在社区球场举行，设有接力跑、拔河和亲子障碍赛。报名已截止，感谢各家庭踊跃参与。");
    sportsDay.genderLimit = QStringLiteral("UNLIMITED");
    sportsDay.signUpStartTime = dayAt(now, -14, 0);
    // The window closed yesterday although the session is still two days ahead, which gives
    // clients an activity that can be read but no longer joined.
    sportsDay.signUpEndTime = dayAt(now, -1, 15);
    sportsDay.items = {
        {1790000000000011008, dayAt(now, 2, 1), dayAt(now, 2, 5), QStringLiteral("社区球场"), 100, true, 12.5,
         QStringLiteral("HKD")},
    };
    // Oldest first by creation time: 20, 15, 5, 2 and 1 days ago. list() and mine() walk the list
    // backwards to show the newest first, and addOrganiserSamples() finds the workshop at index 3
    // and the first-aid course at index 4, so a change of order here has to be carried over there.
    _activities = {cleanUp, sportsDay, talk, workshop, firstAid};

    // Appends one sign-up for the session at index `item`, made at 03:00 UTC `daysAgo` days back;
    // the count is given as a positive number and negated inside. Creation and update time start
    // out equal.
    const auto signUp = [&](qint64 id, const Activity& a, int item, qint64 user, const char* status,
                            const char* stage, int daysAgo) {
        const QDateTime at = dayAt(now, -daysAgo, 3);
        _signUps.append({id, a.id, a.items[item].id, user, at, at, QString::fromLatin1(status),
                         QString::fromLatin1(stage), std::nullopt});
    };
    // These rows cover the states a client can meet: waiting for the organiser, confirmed but not
    // checked in, and written off. The demo user holds both clean-up sessions, one at each end of
    // that path.
    signUp(1790000000000012001, talk, 0, staff, "CONFIRMED", "SIGN_UP", 2);
    signUp(1790000000000012002, talk, 0, leaving, "PENDING", "SIGN_UP", 1);
    signUp(1790000000000012003, workshop, 0, demo, "PENDING", "SIGN_UP", 1);
    signUp(1790000000000012004, workshop, 0, staff, "CONFIRMED", "SIGN_UP", 1);
    signUp(1790000000000012005, cleanUp, 0, demo, "CONFIRMED", "WRITE_OFF", 10);
    signUp(1790000000000012006, cleanUp, 1, demo, "CONFIRMED", "SIGN_UP", 3);
    signUp(1790000000000012007, sportsDay, 0, demo, "CONFIRMED", "SIGN_UP", 4);
    // Index 2 is the third call above, the demo user's place in the workshop. A call put in before
    // it would move the remark to another sign-up.
    _signUps[2].remark = QStringLiteral("两位小朋友");

    const QDateTime paidAt = dayAt(now, -1, 4);
    // The second payment is PAID while the sign-up it belongs to is still CONFIRMED.
    // confirmPayments() leaves such a pair alone unless that payment is among those it is asked to
    // confirm.
    _payments = {
        {1790000000000013001, workshop.id, workshop.items[0].id, demo, 50.0, paidAt, paidAt,
         QStringLiteral("UNPAID")},
        {1790000000000013002, workshop.id, workshop.items[0].id, staff, 50.0, paidAt, paidAt,
         QStringLiteral("PAID")},
        {1790000000000013003, sportsDay.id, sportsDay.items[0].id, demo, 12.5, paidAt, paidAt,
         QStringLiteral("PAID")},
    };

    // Has to come last: it reaches into the filled activity list by index, and its rows must
    // follow the ones that were addressed by index above.
    addOrganiserSamples(now);
}

// --- the organiser's pages: a full workshop, payments in every state ---------------------

void DevActivityApi::addOrganiserSamples(const QDateTime& now)
{
    // There are 24 names, and the loop below makes one attendee for each, so a name more or less
    // also shifts the ids given out after it. With the two earlier sign-ups the workshop holds 26
    // of its 30 places, which leaves 4 to sign up for.
    static const char* const kNames[] = {"陈小文", "李家豪", "黄美玲", "张志强", "刘嘉欣", "王浩然", "林芷晴",
                                         "吴俊杰", "郑雅婷", "梁子轩", "何思颖", "罗伟明", "谢佩珊", "许文轩",
                                         "邓晓彤", "冯家乐", "曾凯琳", "彭志豪", "苏慧敏", "卢泽宇", "蔡欣怡",
                                         "叶子健", "潘雪儿", "杜明辉"};
    // These references stay valid because nothing in this method adds to the activity list.
    Activity& workshop = _activities[3];
    Activity& firstAid = _activities[4];
    // Room for every family that signed up.
    workshop.items[0].participantLimit = 30;
    // Attendee ids run from here to the one ending in 924. The names are kept in `_attendeeNames`,
    // where actorOf() looks when the sample users have no nickname for an id.
    const qint64 firstGuest = 1790000000000000901;
    qint64 signUpId = 1790000000000012101;
    qint64 paymentId = 1790000000000013101;
    // The pattern repeats every eight attendees. Remainder 0 is pending and owes, 4 is pending
    // without a payment, 1 and 5 are confirmed and owe, 2 is confirmed without a payment, 6 is
    // confirmed with a paid one, and 3 and 7 are PAID throughout. That makes 6 payments for every
    // 8 attendees, 18 in all. Of the unpaid and PAID ones, remainders 5 and 7 name no session.
    for (int i = 0; i < int(std::size(kNames)); ++i) {
        const qint64 user = firstGuest + i;
        _attendeeNames.insert(user, QString::fromUtf8(kNames[i]));
        // Spaced half an hour apart from 04:00 UTC two days ago, so the last of the 24 falls at
        // 15:30 the same day and the order by time matches the order in the list.
        const QDateTime at = dayAt(now, -2, 4).addSecs(qint64(i) * 1800);
        // Every fourth still waits for the organiser; of the confirmed ones,
        // some paid, some owe, and some have no payment on record yet.
        QString status = i % 4 == 0 ? QStringLiteral("PENDING") : QStringLiteral("CONFIRMED");
        if (i % 4 == 3) status = QStringLiteral("PAID");
        _signUps.append({signUpId++, workshop.id, workshop.items[0].id, user, at, at, status,
                         QStringLiteral("SIGN_UP"), std::nullopt});
        // Some of them, as the server may, name no session.
        if (i % 4 == 1 || i % 4 == 3 || (i % 4 == 0 && i % 8 == 0))
            _payments.append({paymentId++, workshop.id, workshop.items[0].id, user, 50.0, at, at,
                              i % 4 == 3 ? QStringLiteral("PAID") : QStringLiteral("UNPAID"),
                              QStringLiteral("HKD"), i % 8 < 4});
        else if (i % 4 == 2 && i % 8 == 6)
            _payments.append({paymentId++, workshop.id, workshop.items[0].id, user, 50.0, at, at,
                              QStringLiteral("PAID")});
    }
    // One attendee of both first-aid days, each day with a payment of its
    // own: one confirmation of the attendee's payments settles both days.
    const qint64 both = firstGuest;
    // The two payments get the ids ending in 013119 and 013120. They belong to different sessions,
    // so confirming just one of them turns only that day's sign-up to PAID.
    for (int day = 0; day < 2; ++day) {
        const QDateTime at = dayAt(now, -1, 5 + day);
        _signUps.append({signUpId++, firstAid.id, firstAid.items[day].id, both, at, at, QStringLiteral("CONFIRMED"),
                         QStringLiteral("SIGN_UP"), std::nullopt});
        _payments.append({paymentId++, firstAid.id, firstAid.items[day].id, both, 380.0, at, at,
                          QStringLiteral("UNPAID"), QStringLiteral("CNY")});
    }
}

// Handlers are registered with `this`, so the object has to live as long as the server may call
// them. Routes with `:id` get their activity through activity(), while signUps() and payments()
// read `activityId` from the query.
void DevActivityApi::install(test::RestServer& server)
{
    _session->serve(server, "GET", "/content/activities", this, &DevActivityApi::list);
    _session->serve(server, "POST", "/content/activities", this, &DevActivityApi::create);
    _session->serve(server, "GET", "/content/activities/:id", this, &DevActivityApi::detail);
    _session->serve(server, "GET", "/content/activities/:id/items", this, &DevActivityApi::items);
    _session->serve(server, "POST", "/content/activities/:id/signUps", this, &DevActivityApi::signUp);
    _session->serve(server, "POST", "/content/activities/:id/checkIns", this, &DevActivityApi::checkIn);
    _session->serve(server, "POST", "/content/activities/:id/writeOffs", this, &DevActivityApi::writeOff);
    _session->serve(server, "PUT", "/content/activities/:id/signUps/confirm", this,
                    &DevActivityApi::confirmSignUps);
    _session->serve(server, "PUT", "/content/activities/:id/payments/confirm", this,
                    &DevActivityApi::confirmPayments);
    _session->serve(server, "GET", "/personal/activities", this, &DevActivityApi::mine);
    _session->serve(server, "GET", "/personal/activities/signups", this, &DevActivityApi::signUps);
    _session->serve(server, "GET", "/personal/tenant/activities/payments", this, &DevActivityApi::payments);
}

// --- reading ---------------------------------------------------------------------------

DevActivityApi::Activity* DevActivityApi::activity(const RecordedRequest& request)
{
    const auto id = idIn(request.params.value(QStringLiteral("id")));
    // An id that can't be read and an id that nobody has both end as null, and the handlers answer
    // either with the same not-found reply. The pointer goes into the list itself, so don't keep
    // it across create(), whose append may move the entries.
    if (!id) return nullptr;
    for (Activity& a : _activities) {
        if (a.id == *id) return &a;
    }
    return nullptr;
}

DevActivityApi::SignUp* DevActivityApi::signUpOf(qint64 userId, qint64 itemId)
{
    // A session id belongs to one activity only, so user and session are enough to find the
    // sign-up. Callers that take the session from a request still compare the activity, since the
    // two may not belong together. signUp() uses this lookup to refuse a second sign-up for the
    // same session.
    for (SignUp& s : _signUps) {
        if (s.userId == userId && s.itemId == itemId) return &s;
    }
    return nullptr;
}

std::optional<Reply> DevActivityApi::organiserOnly(const DevApi::Caller& caller,
                                                   const Activity& activity) const
{
    // Returns a reply when the request must stop and nothing when it may go on, so callers return
    // whatever they get. Being signed out is tested first and gets a different answer from acting
    // for the wrong organisation.
    if (!caller) return DevApi::unauthorized();
    // A caller who acts for no organisation has an empty tenantId, which equals no id, so personal
    // users are refused here too, even the user who published the activity.
    if (caller.tenantId != activity.tenantId)
        return forbidden(QStringLiteral("只有主办服务号可以管理该活动"));
    return std::nullopt;
}

QJsonObject DevActivityApi::itemJson(const Activity& a, const Item& item) const
{
    // A session has no times of its own on record, so it reports the activity's creation time for
    // both. The currency is sent for free sessions as well; the amount only when one is set.
    QJsonObject o{{"id", item.id},
                  {"createTime", isoTime(a.createTime)},
                  {"updateTime", isoTime(a.createTime)},
                  {"contentId", a.contentId},
                  {"activityId", a.id},
                  {"startTime", isoTime(item.startTime)},
                  {"endTime", isoTime(item.endTime)},
                  {"locationAdCode", "AS156-810000"},
                  {"locationDetail", item.locationDetail},
                  {"participantLimit", item.participantLimit},
                  {"needFee", item.needFee},
                  {"feeCurrencyUnit", item.currency},
                  {"canPayAtv", false}};
    if (item.feeAmount) o.insert("feeAmount", *item.feeAmount);
    return o;
}

QJsonObject DevActivityApi::activityJson(const Activity& a, const SampleUser* viewer) const
{
    const SampleData& data = _session->data();
    // The publisher is the acting member's record with the organisation laid over it: the user's
    // fields stay and the tenant fields are added.
    QJsonObject pubId = data.actor(a.publisherUserId);
    pubId.insert("idType", "TENANT");
    pubId.insert("tenantId", a.tenantId);
    pubId.insert("tenantName", data.tenantName(a.tenantId));

    // One entry for each session the viewer signed up for, whatever the status, so a pending
    // sign-up already counts as attended. The demo user gets two entries for the clean-up, one at
    // WRITE_OFF and one at SIGN_UP. Without a viewer the array stays empty and `attended` is
    // false.
    QJsonArray attendItems;
    if (viewer) {
        for (const SignUp& s : _signUps) {
            if (s.activityId == a.id && s.userId == viewer->id)
                attendItems.append(QJsonObject{{"activityItemId", s.itemId}, {"stage", s.stage}});
        }
    }
    QJsonObject o{{"id", a.id},
                  {"createTime", isoTime(a.createTime)},
                  {"updateTime", isoTime(a.createTime)},
                  {"contentId", a.contentId},
                  {"pubUserId", a.publisherUserId},
                  {"pubTenantId", a.tenantId},
                  {"pubId", pubId},
                  {"title", a.title},
                  {"content", a.content},
                  {"categoryCode", QJsonValue::Null},
                  {"openScope", "PUBLIC"},
                  {"signUpStartTime", isoTime(a.signUpStartTime)},
                  {"signUpEndTime", isoTime(a.signUpEndTime)},
                  {"needSignUp", true},
                  {"needCheckIn", a.needCheckIn},
                  {"needWriteOff", a.needWriteOff},
                  {"resources", a.resources},
                  {"attended", !attendItems.isEmpty()},
                  {"attendItems", attendItems},
                  {"blocked", false}};
    // Limits that aren't set are left out rather than sent as null, unlike categoryCode above.
    if (a.ageLow) o.insert("ageLow", *a.ageLow);
    if (a.ageHigh) o.insert("ageHigh", *a.ageHigh);
    if (a.genderLimit) o.insert("genderLimit", *a.genderLimit);
    if (a.regionLimit) o.insert("regionLimit", *a.regionLimit);
    return o;
}

QJsonObject DevActivityApi::actorOf(qint64 userId) const
{
    QJsonObject actor = _session->data().actor(userId);
    // The sample users' own nickname wins; the extra names only fill a gap.
    if (!actor.contains(QStringLiteral("userNickname")) && _attendeeNames.contains(userId))
        actor.insert(QStringLiteral("userNickname"), _attendeeNames.value(userId));
    return actor;
}

QJsonObject DevActivityApi::signUpJson(const SignUp& s) const
{
    // A sign-up stores no contentId, so it is taken from its activity, with 0 if none matches. The
    // stage isn't part of this record; clients read it from `attendItems` in the activity.
    const Activity* a = nullptr;
    for (const Activity& candidate : _activities) {
        if (candidate.id == s.activityId) a = &candidate;
    }
    QJsonObject o{{"id", s.id},
                  {"createTime", isoTime(s.createTime)},
                  {"updateTime", isoTime(s.updateTime)},
                  {"contentId", a ? a->contentId : 0},
                  {"activityId", s.activityId},
                  {"activityItemId", s.itemId},
                  {"signupId", actorOf(s.userId)},
                  {"status", s.status}};
    if (s.remark) o.insert("remark", *s.remark);
    return o;
}

QJsonObject DevActivityApi::paymentJson(const Payment& p) const
{
    QJsonObject o{{"id", p.id},
                  {"createTime", isoTime(p.createTime)},
                  {"updateTime", isoTime(p.updateTime)},
                  {"activityId", p.activityId},
                  {"attendee", actorOf(p.userId)},
                  {"feeAmount", p.amount},
                  {"feeCurrencyUnit", p.currency},
                  {"paymentChannel", "OFFLINE"},
                  {"status", p.status}};
    // Leaving the session out affects only what the client sees. The payment keeps its itemId, and
    // confirmPayments() relies on it to find the sign-up.
    if (p.namesSession) o.insert("activityItemId", p.itemId);
    return o;
}

Reply DevActivityApi::list(const RecordedRequest& request)
{
    const SampleUser* viewer = _session->signedIn(request);
    const auto tenant = request.queryValue(QStringLiteral("tenantId"));
    const std::optional<qint64> tenantId = tenant ? idIn(*tenant) : std::nullopt;
    // A tenantId that is given but unreadable is an error. Without this test it would look like no
    // filter and return every organisation's activities.
    if (tenant && !tenantId) return badRequest();
    QJsonArray all;
    // Newest first.
    for (auto it = _activities.crbegin(); it != _activities.crend(); ++it) {
        if (!tenantId || it->tenantId == *tenantId) all.append(activityJson(*it, viewer));
    }
    // The server answers this list as `data` itself: the entries of the page asked for.
    return envelope(pageFor(all, request).value(QStringLiteral("records")));
}

Reply DevActivityApi::detail(const RecordedRequest& request)
{
    const Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    // Works for guests too: a null viewer just gets the record without sign-ups.
    return envelope(activityJson(*a, _session->signedIn(request)));
}

Reply DevActivityApi::items(const RecordedRequest& request)
{
    const Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    QJsonArray out;
    for (const Item& item : a->items)
        out.append(itemJson(*a, item));
    return envelope(out);
}

Reply DevActivityApi::mine(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    QJsonArray all;
    for (auto it = _activities.crbegin(); it != _activities.crend(); ++it) {
        // Asks whether there is a sign-up at all, so an activity with two of the user's sessions
        // is listed once. For the demo user the samples give the workshop, the sports day and the
        // clean-up, in that order.
        const bool attended = std::any_of(_signUps.cbegin(), _signUps.cend(), [&](const SignUp& s) {
            return s.activityId == it->id && s.userId == user->id;
        });
        if (attended) all.append(activityJson(*it, user));
    }
    // Sends the whole page object, where list() sends only its records.
    return envelope(pageFor(all, request));
}

Reply DevActivityApi::signUps(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    // An activityId that can't be read leaves `a` null below and is answered as not found, while
    // payments() calls it a bad request.
    const auto activityId = idIn(request.queryValue(QStringLiteral("activityId")).value_or(QString()));
    const Activity* a = nullptr;
    for (const Activity& candidate : _activities) {
        if (activityId && candidate.id == *activityId) a = &candidate;
    }
    if (!a) return notFound(QStringLiteral("活动不存在"));

    // Any other role, or none, falls through to the organiser's list further down.
    if (request.queryValue(QStringLiteral("userRole")) == QStringLiteral("ATTENDEE")) {
        // One attendee's sign-up for one item: the attendee's own, or any for the organiser.
        const auto itemId = idIn(request.queryValue(QStringLiteral("activityItemId")).value_or(QString()));
        const auto userId = idIn(request.queryValue(QStringLiteral("signupUserId")).value_or(QString()));
        if (!itemId || !userId) return badRequest();
        // Reading one's own sign-up needs no organisation; reading somebody else's needs the
        // caller to act for the organiser.
        if (*userId != caller.user->id && caller.tenantId != a->tenantId)
            return forbidden(QStringLiteral("无权查看该报名"));
        const SignUp* s = signUpOf(*userId, *itemId);
        // No sign-up is a normal answer here, a success without data and not an error. The
        // activity is compared because the lookup goes by user and session alone: a workshop
        // session asked for under the clean-up also gives the empty reply.
        return s && s->activityId == a->id ? envelope(signUpJson(*s)) : envelope();
    }
    if (auto refusal = organiserOnly(caller, *a)) return *refusal;
    QJsonArray all;
    for (const SignUp& s : _signUps) {
        if (s.activityId == a->id) all.append(signUpJson(s));
    }
    return envelope(pageFor(all, request));
}

Reply DevActivityApi::payments(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    const auto activityId = idIn(request.queryValue(QStringLiteral("activityId")).value_or(QString()));
    const auto userId = idIn(request.queryValue(QStringLiteral("attendeeUserId")).value_or(QString()));
    if (!caller) return DevApi::unauthorized();
    // Both ids are required, so this gives one attendee's payments for one activity and not the
    // organiser's full list. The sign-in test comes before it, so a guest learns nothing about the
    // parameters.
    if (!activityId || !userId) return badRequest();
    const Activity* a = nullptr;
    for (const Activity& candidate : _activities) {
        if (candidate.id == *activityId) a = &candidate;
    }
    if (!a) return notFound(QStringLiteral("活动不存在"));
    // Stricter than signUps(): attendees can't read even their own payments through this route
    // unless they act for the organiser.
    if (auto refusal = organiserOnly(caller, *a)) return *refusal;
    // An empty status asks for all, as no status does.
    const QString status = request.queryValue(QStringLiteral("status")).value_or(QString());
    QJsonArray all;
    for (const Payment& p : _payments) {
        if (p.activityId == a->id && p.userId == *userId && (status.isEmpty() || p.status == status))
            all.append(paymentJson(p));
    }
    return envelope(pageFor(all, request, false));
}

// --- changes ---------------------------------------------------------------------------

Reply DevActivityApi::signUp(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    const auto itemIds = idsIn(request.json().toObject().value(QStringLiteral("activityItemIds")));
    if (!itemIds || itemIds->isEmpty()) return badRequest();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both ends of the window are included. `now` is read once and also stamps the new rows, so
    // all sessions of one request carry the same time.
    if (now < a->signUpStartTime || now > a->signUpEndTime) return refused(QStringLiteral("不在报名时间内"));

    // This first pass only checks and collects; nothing is written until each session has passed.
    // If the second of two sessions is full, the first isn't taken either. The pointers stay good
    // because the activity's sessions don't change in between.
    QList<const Item*> chosen;
    for (qint64 itemId : *itemIds) {
        const auto it =
            std::find_if(a->items.cbegin(), a->items.cend(), [&](const Item& i) { return i.id == itemId; });
        if (it == a->items.cend()) return notFound(QStringLiteral("活动场次不存在"));
        if (signUpOf(user->id, itemId)) return refused(QStringLiteral("您已报名该场次"));
        // Sign-ups of every status take a place, pending ones included. The workshop starts with
        // 26 against a limit of 30, so the fifth newcomer is refused.
        const auto taken = std::count_if(_signUps.cbegin(), _signUps.cend(),
                                         [&](const SignUp& s) { return s.itemId == itemId; });
        if (it->participantLimit >= 1 && taken >= it->participantLimit)
            return refused(QStringLiteral("该场次名额已满"));
        chosen.append(&*it);
    }
    // New sign-ups wait for the organiser, and advance() refuses check-in until the status
    // changes. A session with a fee uses two ids: on a fresh server the first such sign-up ends in
    // 019001 and its payment in 019002. If no amount is set, the payment is opened with 0.
    for (const Item* item : chosen) {
        _signUps.append({_nextId++, a->id, item->id, user->id, now, now, QStringLiteral("PENDING"),
                         QStringLiteral("SIGN_UP"), std::nullopt});
        // The payment a sign-up opens names no session, as the server's do not.
        if (item->needFee)
            _payments.append({_nextId++, a->id, item->id, user->id, item->feeAmount.value_or(0), now, now,
                              QStringLiteral("UNPAID"), item->currency, false});
    }
    return envelope();
}

// The shared step behind checkIn() and writeOff(): moves the caller's own sign-up to stage `to` if
// it now stands at one of `from`. `doneText` is the refusal for a sign-up that is already there.
Reply DevActivityApi::advance(const RecordedRequest& request, const QStringList& from, const QString& to,
                              const QString& doneText)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    const QJsonValue itemId = request.json().toObject().value(QStringLiteral("activityItemId"));
    // A session id that isn't a number leaves `s` null and gets the same refusal as a session the
    // user never joined.
    SignUp* s = itemId.isDouble() ? signUpOf(user->id, itemId.toInteger()) : nullptr;
    if (!s || s->activityId != a->id) return refused(QStringLiteral("您未报名该场次"));
    // A paid sign-up is a confirmed one whose fee came in.
    if (s->status != u"CONFIRMED" && s->status != u"PAID") return refused(QStringLiteral("报名尚未确认"));
    // Tested before `from`, because the target isn't in that list: otherwise a repeated check-in
    // would be told to check in first.
    if (s->stage == to) return refused(doneText);
    if (!from.contains(s->stage)) return refused(QStringLiteral("请先签到"));
    // Only the stage moves. The status stays as the organiser left it, so a fee can still be
    // confirmed after check-in.
    s->stage = to;
    s->updateTime = QDateTime::currentDateTimeUtc();
    return envelope();
}

Reply DevActivityApi::checkIn(const RecordedRequest& request)
{
    return advance(request, {QStringLiteral("SIGN_UP")}, QStringLiteral("CHECK_IN"),
                   QStringLiteral("您已签到"));
}

Reply DevActivityApi::writeOff(const RecordedRequest& request)
{
    // The activity is looked up here just to choose the stages. When it isn't found, advance()
    // gives the answer, after its sign-in test, so a guest hears about signing in first.
    const Activity* a = activity(request);
    // Without a check-in step, a sign-up is written off directly.
    QStringList from{QStringLiteral("CHECK_IN")};
    // With needCheckIn off, a sign-up at SIGN_UP goes straight to WRITE_OFF. With it on, as for
    // the talk, the same request is refused until check-in.
    if (a && !a->needCheckIn) from << QStringLiteral("SIGN_UP");
    return advance(request, from, QStringLiteral("WRITE_OFF"), QStringLiteral("您已核销"));
}

namespace {

/// Gives every row of `ids` (all of the activity, or nothing changes) the status.
template <typename Row>
Reply setStatus(QList<Row>& rows, qint64 activityId, const QJsonValue& ids, const QString& status,
                const QString& missingText)
{
    // Serves sign-ups and payments alike; a row type needs `id`, `activityId`, `status` and
    // `updateTime`.
    const auto wanted = idsIn(ids);
    if (!wanted) return badRequest();
    // Rows are collected first and changed in a second loop, which is what keeps one unknown id
    // from leaving half the list updated. The pointers hold because nothing is added to or removed
    // from `rows` meanwhile.
    QList<Row*> found;
    for (qint64 id : *wanted) {
        // The activity is part of the match, so an organiser who names a row of another activity
        // gets the missing reply and can't change it.
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.id == id && row.activityId == activityId;
        });
        if (it == rows.end()) return notFound(missingText);
        found.append(&*it);
    }
    for (Row* row : found) {
        row->status = status;
        row->updateTime = QDateTime::currentDateTimeUtc();
    }
    return envelope();
}

} // namespace

Reply DevActivityApi::confirmSignUps(const RecordedRequest& request)
{
    Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    // Being the organiser of this activity is enough only together with the activity match in
    // setStatus(), which ties the named rows to the same activity.
    if (auto refusal = organiserOnly(_session->caller(request), *a)) return *refusal;
    return setStatus(_signUps, a->id, request.json().toObject().value(QStringLiteral("signUpIds")),
                     QStringLiteral("CONFIRMED"), QStringLiteral("报名记录不存在"));
}

Reply DevActivityApi::confirmPayments(const RecordedRequest& request)
{
    Activity* a = activity(request);
    if (!a) return notFound(QStringLiteral("活动不存在"));
    if (auto refusal = organiserOnly(_session->caller(request), *a)) return *refusal;
    const QJsonValue ids = request.json().toObject().value(QStringLiteral("paymentIds"));
    // Has to run before the loops below, since they read the new payment statuses to decide
    // whether anything is still owed.
    Reply reply = setStatus(_payments, a->id, ids, QStringLiteral("PAID"), QStringLiteral("支付记录不存在"));
    // The attendees and sessions of the confirmed payments: only their
    // sign-ups change, not others that another way left paid but confirmed.
    const auto confirmed = idsIn(ids).value_or(decltype(idsIn(ids))::value_type{});
    // Keyed by user and session together: one user may have several sessions, and one session many
    // users. This works for payments that name no session to the client too, as the stored itemId
    // is used.
    QSet<std::pair<qint64, qint64>> settled;
    for (const Payment& p : _payments) {
        if (p.activityId == a->id && confirmed.contains(p.id)) settled.insert({p.userId, p.itemId});
    }
    // A confirmed sign-up whose session has nothing left to pay reads as paid.
    for (SignUp& s : _signUps) {
        // Pending sign-ups are passed over. Confirming the payment ending in 013101 marks it PAID,
        // but its sign-up stays PENDING until the organiser confirms that as well.
        if (s.activityId != a->id || s.status != QLatin1String("CONFIRMED")) continue;
        if (!settled.contains({s.userId, s.itemId})) continue;
        bool any = false;
        bool owing = false;
        // Looks at all payments of this attendee for this session, not just the confirmed ones, so
        // a single unpaid one keeps the sign-up at CONFIRMED.
        for (const Payment& p : _payments) {
            if (p.activityId != s.activityId || p.itemId != s.itemId || p.userId != s.userId) continue;
            any = true;
            owing = owing || p.status != QLatin1String("PAID");
        }
        if (any && !owing) {
            s.status = QStringLiteral("PAID");
            s.updateTime = QDateTime::currentDateTimeUtc();
        }
    }
    return reply;
}

Reply DevActivityApi::create(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    // An activity belongs to an organisation, so a signed-in user who acts for none is refused
    // before the body is looked at.
    if (!caller.tenantId) return forbidden(QStringLiteral("请切换到服务号后再发布活动"));
    const QJsonObject body = request.json().toObject();
    const QString title = body.value(QStringLiteral("title")).toString().trimmed();
    const QJsonArray items = body.value(QStringLiteral("activityItems")).toArray();
    const auto start = timeIn(body.value(QStringLiteral("signUpStartTime")));
    const auto end = timeIn(body.value(QStringLiteral("signUpEndTime")));
    if (title.isEmpty() || items.isEmpty() || !start || !end) return badRequest();

    // Filled as a local and appended at the very end, so a bad session halfway through leaves no
    // partial activity behind. The ids used up by then aren't given back, which only leaves a gap.
    Activity a;
    // Activity, content and sessions draw from the same counter in turn: on a fresh server they
    // end in 019001, 019002 and, for the first session, 019003.
    a.id = _nextId++;
    a.contentId = _nextId++;
    a.tenantId = *caller.tenantId;
    a.publisherUserId = caller.user->id;
    a.createTime = QDateTime::currentDateTimeUtc();
    a.title = title;
    a.content = body.value(QStringLiteral("content")).toString();
    // The type is tested because toInteger() would turn an absent value into 0, a real limit,
    // where an unset one is wanted.
    if (body.value(QStringLiteral("ageLow")).isDouble())
        a.ageLow = body.value(QStringLiteral("ageLow")).toInteger();
    if (body.value(QStringLiteral("ageHigh")).isDouble())
        a.ageHigh = body.value(QStringLiteral("ageHigh")).toInteger();
    if (body.value(QStringLiteral("genderLimit")).isString())
        a.genderLimit = body.value(QStringLiteral("genderLimit")).toString();
    a.signUpStartTime = *start;
    a.signUpEndTime = *end;
    a.needCheckIn = body.value(QStringLiteral("needCheckIn")).toBool();
    a.needWriteOff = body.value(QStringLiteral("needWriteOff")).toBool();
    for (const QJsonValue& r : body.value(QStringLiteral("resources")).toArray())
        a.resources.append(resourceFrom(r));
    for (const QJsonValue& value : items) {
        const QJsonObject o = value.toObject();
        const auto itemStart = timeIn(o.value(QStringLiteral("startTime")));
        const auto itemEnd = timeIn(o.value(QStringLiteral("endTime")));
        // A session must end after it starts; equal times are refused too.
        if (!itemStart || !itemEnd || *itemEnd <= *itemStart) return badRequest();
        // A limit that isn't given becomes 0, which signUp() reads as no limit. The currency isn't
        // listed and so begins at its default.
        Item item{_nextId++,
                  *itemStart,
                  *itemEnd,
                  o.value(QStringLiteral("locationDetail")).toString(),
                  o.value(QStringLiteral("participantLimit")).toInteger(0),
                  o.value(QStringLiteral("needFee")).toBool(),
                  std::nullopt};
        if (o.value(QStringLiteral("feeAmount")).isDouble())
            item.feeAmount = o.value(QStringLiteral("feeAmount")).toDouble();
        // CNY is the one currency taken from the request; with any other text, or none, the
        // default stays.
        if (o.value(QStringLiteral("feeCurrencyUnit")).toString() == u"CNY") item.currency = QStringLiteral("CNY");
        a.items.append(item);
    }
    // Going to the end makes it the newest, so it comes first in list(). The reply carries no id,
    // so a client finds the new activity by reading the list again.
    _activities.append(a);
    return envelope();
}

} // namespace nestvale::devserver
