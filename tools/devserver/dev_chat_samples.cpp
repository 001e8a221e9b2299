/*
 * Fills the development chat with ready-made conversations and notices, and answers the lookups
 * that describe chat partners. keepConversations() walks the table from conversations(), turns
 * each line into a message shaped like those DevChat relays, keeps it for both sides and stores
 * its picture, then adds the platform's notices. The HTTP handlers read users and organisations
 * from the session's sample data, and customerServices() finds the agent through agents(). Message
 * ids, picture paths and picture seeds all derive from one running number, so inserting a line
 * shifts those of every later one.
 */
#include "dev_chat_samples.h"

#include "dev_support.h"
#include "sample_media.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace nestvale::devserver {

namespace {

QString personal(qint64 userId)
{
    return QString::number(userId);
}

// Has to match the form DevChat::addressOf() builds for an organisation token; otherwise the
// messages would wait for an address that no connection has.
QString speakingFor(qint64 userId, qint64 tenantId)
{
    return QString::number(userId) + u'_' + QString::number(tenantId);
}

struct Line
{
    /// The first of the two addresses sends it, else the second.
    bool fromFirst;
    /// The text; empty for a picture.
    const char* text;
    /// How long before the server started it was sent.
    int minutesAgo;
};

struct SampleConversation
{
    QString first;
    QString second;
    QList<Line> lines;
};

// Lines run from oldest to newest within a conversation, because DevChat::keep() queues in call
// order and does not sort. Between conversations the queue is not in time order: the first account
// gets a line from 12 minutes ago before one from 1500 minutes ago, and sendTime tells them apart.
QList<SampleConversation> conversations()
{
    const qint64 demo = SampleData::kDemoUserId;
    const qint64 staff = SampleData::kStaffUserId;
    const qint64 leaving = SampleData::kPendingDeletionUserId;
    const qint64 op = SampleData::kOperatorUserId;
    const qint64 centre = SampleData::kCommunityCentreId;
    const qint64 volunteers = SampleData::kVolunteerGroupId;
    const qint64 platform = SampleData::kPlatformId;
    return {
        {personal(demo),
         personal(staff),
         {{false, "陈先生，周六的长者探访还差两位义工，你有空吗？", 190},
          {true, "有空，几点集合？", 184},
          {false, "早上九点在中心门口，这是上次探访的照片。", 180},
          {false, "", 179},
          {true, "好的，我会准时到。", 42},
          {true, "", 41},
          {false, "谢谢！记得带上义工证。", 12}}},
        {personal(demo),
         speakingFor(staff, centre),
         {{true, "你好，请问活动室下星期可以预约吗？", 1500},
          {false, "你好，下星期二和星期四下午都有空档。", 1490},
          {false, "在应用的预约页面选时段就可以了。", 1489}}},
        {personal(demo),
         personal(leaving),
         {{false, "大文，我下个月搬去外地了，账户也会注销。", 4400},
          {true, "保重！有空回来看看大家。", 4380}}},
        {personal(demo),
         personal(op),
         {{true, "请问区域合伙人的申请要多久才有结果？", 3000},
          {false, "一般五个工作日内审核完毕，结果会在应用内通知。", 2950}}},
        {personal(leaving),
         speakingFor(demo, volunteers),
         {{true, "这个周末还有海滩清洁吗？", 600}, {false, "有的，星期日早上八点，欢迎参加！", 590}}},
        {speakingFor(op, platform),
         speakingFor(demo, centre),
         {{true, "贵中心的机构认证已经通过，可以开始发布活动了。", 2000}, {false, "收到，谢谢！", 1990}}},
        // One person's two accounts: both sides are kept on one computer.
        {personal(demo),
         speakingFor(demo, centre),
         {{true, "下周的长者探访名单我放在共享文件夹了，请中心确认。", 800},
          {false, "已收到，中心这边确认无误。", 760},
          {false, "", 759}}},
    };
}

/// Notices of the platform to every personal account, newest last.
const QList<std::pair<const char*, int>> kNotices{
    {"栖谷平台将于本周六凌晨二时至四时进行系统维护。", 2880},
    {"你报名的「社区亲子运动会」将于明天上午九时开始。", 300},
    {"你的邻里认证申请已通过。", 30},
};

} // namespace

DevChatSamples::DevChatSamples(DevApi& session) : _session(session) {}

const QHash<qint64, qint64>& DevChatSamples::agents()
{
    // Nobody of the sample users belongs to the neighbourhood association:
    // the platform's operator answers for it.
    static const QHash<qint64, qint64> table{
        {SampleData::kCommunityCentreId, SampleData::kStaffUserId},
        {SampleData::kVolunteerGroupId, SampleData::kDemoUserId},
        {SampleData::kPlatformId, SampleData::kOperatorUserId},
        {SampleData::kNeighbourhoodId, SampleData::kOperatorUserId},
    };
    // The same static table is returned on each call, so customerServices() may compare an
    // iterator from one call with the end from another.
    return table;
}

void DevChatSamples::keepConversations(DevChat& chat, DevObjectStore& store) const
{
    // Taken once, so the gaps between messages are exactly those of the table: 190 minutes ago
    // becomes start minus 11400 seconds.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // Fixed ids: a second run of the server sends the same messages, which
    // the app stores once.
    const QUuid space = QUuid::fromString(QStringLiteral("{5b0d7a34-2f7e-4c1e-9a53-7f1f6a0c2d11}"));
    // Counts on through both loops: the 21 conversation lines take 1 to 21 and the notices 22 to
    // 33.
    int n = 0;
    for (const SampleConversation& c : conversations()) {
        for (const Line& line : c.lines) {
            ++n;
            const QString sender = line.fromFirst ? c.first : c.second;
            const QString receiver = line.fromFirst ? c.second : c.first;
            QJsonObject message{
                {"uuid", QUuid::createUuidV5(space, QStringLiteral("sample-%1").arg(n))
                             .toString(QUuid::WithoutBraces)},
                {"sender", sender},
                {"receiver", receiver},
                {"sendTime", start.addSecs(-60 * line.minutesAgo).toString(Qt::ISODateWithMs)},
            };
            // An empty text marks a picture, which is generated here instead of being read from a
            // file.
            if (*line.text) {
                message.insert("type", "TEXT");
                message.insert("text", QString::fromUtf8(line.text));
            } else {
                // The fourth line of the first conversation is a picture, so it gets
                // "/im/samples/4.png" and seed 104.
                const QString path = QStringLiteral("/im/samples/%1.png").arg(n);
                const QByteArray png = samplePicturePng(100 + n, QSize(480, 320));
                store.put(path, png, "image/png");
                message.insert("type", "IMAGE");
                // No smaller picture is made: the thumbnail address is that of the full picture
                // just stored.
                message.insert("resourceThumbnailUri", path);
                message.insert("resourceUUID",
                               QUuid::createUuidV5(space, path).toString(QUuid::WithoutBraces));
                message.insert("originalName", QStringLiteral("照片%1.png").arg(n));
                message.insert("format", "png");
                message.insert("size", png.size());
            }
            // Each side has its own queue and needs its own copy. The demo user's personal address
            // ends up with 17 conversation messages and 3 notices, far below the default limit of
            // 200 where the oldest would be dropped.
            chat.keep(c.first, message);
            chat.keep(c.second, message);
        }
    }
    const QString platform = speakingFor(SampleData::kOperatorUserId, SampleData::kPlatformId);
    for (qint64 user : {SampleData::kDemoUserId, SampleData::kStaffUserId, SampleData::kPendingDeletionUserId,
                        SampleData::kOperatorUserId}) {
        for (const auto& [text, minutesAgo] : kNotices) {
            ++n;
            // Notices are kept for the receiver alone, so the platform's account gets no copies.
            // Since n goes on counting, each user's copy of a notice has its own id.
            chat.keep(personal(user),
                      QJsonObject{{"uuid", QUuid::createUuidV5(space, QStringLiteral("sample-%1").arg(n))
                                               .toString(QUuid::WithoutBraces)},
                                  {"sender", platform},
                                  {"receiver", personal(user)},
                                  {"sendTime", start.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs)},
                                  {"type", "NOTIFICATION"},
                                  {"text", QString::fromUtf8(text)}});
        }
    }
}

void DevChatSamples::install(test::RestServer& server)
{
    _session.serve(server, "GET", QStringLiteral("/tenant/customerServices"), this,
                   &DevChatSamples::customerServices);
    _session.serve(server, "GET", QStringLiteral("/users/:id"), this, &DevChatSamples::userProfile);
    _session.serve(server, "GET", QStringLiteral("/tenants/:id"), this, &DevChatSamples::tenant);
}

test::Reply DevChatSamples::userProfile(const test::RecordedRequest& request)
{
    if (!_session.signedIn(request)) return DevApi::unauthorized();
    // An id that cannot be read gets the same answer as one that no user has.
    const std::optional<qint64> id = idIn(request.params.value(QStringLiteral("id")));
    const SampleUser* user = id ? _session.data().user(*id) : nullptr;
    if (!user) return notFound(QStringLiteral("用户不存在"));
    // What anyone may see of another user: no phone, no e-mail address.
    QJsonObject profile{{"id", user->id}, {"username", user->username}, {"nickname", user->nickname}};
    if (user->avatarUri) profile.insert("avatarUri", *user->avatarUri);
    return test::envelope(profile);
}

test::Reply DevChatSamples::tenant(const test::RecordedRequest& request)
{
    // Open to guests, like the search that leads to an organisation's profile.
    const std::optional<qint64> id = idIn(request.params.value(QStringLiteral("id")));
    const SampleTenant* found = id ? _session.data().tenant(*id) : nullptr;
    if (!found) return notFound(QStringLiteral("服务号不存在"));
    return test::envelope(found->record);
}

test::Reply DevChatSamples::customerServices(const test::RecordedRequest& request)
{
    if (!_session.signedIn(request)) return DevApi::unauthorized();
    const std::optional<qint64> tenantId =
        idIn(request.queryValue(QStringLiteral("tenantId")).value_or(QString()));
    if (!tenantId || !_session.data().tenant(*tenantId)) return notFound(QStringLiteral("服务号不存在"));
    QJsonArray all;
    // An organisation without an agent, or whose agent is not among the sample users, gets an
    // empty page and not an error.
    if (const auto agent = agents().constFind(*tenantId); agent != agents().constEnd()) {
        if (const SampleUser* user = _session.data().user(*agent)) {
            QJsonObject row{{"userId", user->id}, {"nickname", user->nickname}};
            if (user->avatarUri) row.insert("avatarUri", *user->avatarUri);
            all.append(row);
        }
    }
    return test::envelope(pageFor(all, request));
}

} // namespace nestvale::devserver
