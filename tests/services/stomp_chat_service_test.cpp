// The chat connection of one account against the loopback STOMP server and
// a REST server for the partner and video lookups, over a real store.
#include "chat_fixture.h"

#include "models/support/oss_address.h"
#include "platform/sqlite/live_query.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

using Status = StompConnectionStatus;

// A whole number of seconds held in milliseconds, so kT + 999 still lies in the same second. The
// notification test depends on this when it compares seconds.
constexpr qint64 kT = 1714552200000; // 2024-05-01T08:30:00Z
const QString kVideoId = QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301");

class StompChatServiceTest : public ChatTest
{
};

// The service is built by hand because its status has to be read before the event loop has run.
// The identity keeps the account's id "34" apart from its chat address "12_34", and the client-id
// is made from the address.
TEST_F(StompChatServiceTest, ConnectsAsTheAccountAndSubscribesToItsQueue)
{
    service = std::make_unique<StompChatService>(
        StompChatService::Identity{token, "34", "business", "12_34", stomp.url()}, deps(), settings());
    // The first attempt began while it was being built.
    EXPECT_EQ(service->status(), Status::connecting);
    ASSERT_TRUE(waitUntil([this] { return service->status() == Status::connected; }));
    // The client reports connected on its own side, so the SUBSCRIBE may not have reached the
    // server yet. Without this wait the frame lookup below would race with it.
    ASSERT_TRUE(stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private"));

    // value(0) gives an empty frame when none was recorded, so a missing frame shows up as failed
    // comparisons and not as an index out of range.
    const ClientFrame connect = stomp.framesOf("CONNECT").value(0);
    EXPECT_EQ(connect.header("client-id"), "nestvale-desktop-12_34");
    EXPECT_EQ(connect.header("Authorization"), "Bearer " + token.toUtf8());
    const ClientFrame subscribe = stomp.framesOf("SUBSCRIBE").value(0);
    // The complete list of names is compared, so a header added to the subscription fails here
    // even if the three expected ones are still right.
    EXPECT_EQ(subscribe.headerNames(), (QList<QByteArray>{"Authorization", "destination", "id"}));
    EXPECT_EQ(subscribe.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(subscribe.header("id"), "sub-0");
}

// The 250 ms mark is used from both sides: the drop must be seen before it, and the second
// connection must not come until after it. Together they show that the status does not wait for
// the retry.
TEST_F(StompChatServiceTest, StatusDropsAtOnceWhenTheSocketClosesAndReconnectsAfterTheDelay)
{
    start();
    QElapsedTimer since;
    stomp.cut(stomp.lastPeer());
    since.start();
    ASSERT_TRUE(waitUntil([this] { return service->status() == Status::disconnected; }, 2s));
    EXPECT_LT(since.elapsed(), 250); // long before the next attempt
    // Nothing is offered for sending meanwhile.
    EXPECT_THROW(awaitTask(service->sendChatMessage(MessageRequest::text("9", "u", "hi"))), ChatSendError);
    // The list already holds the connected from start(), so the reconnection is the second one.
    ASSERT_TRUE(waitUntil([this] { return statuses.count(Status::connected) == 2; }, 5s));
    EXPECT_GE(since.elapsed(), 250);
    // Comparing the full history also shows that one attempt was enough and that no status was
    // reported twice.
    EXPECT_EQ(statuses, (QList<Status>{Status::connected, Status::disconnected, Status::connecting,
                                       Status::connected}));
    EXPECT_TRUE(stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private"));
}

TEST_F(StompChatServiceTest, AConnectedThatNeverComesEndsTheAttemptAndTheRetryRuns)
{
    int connects = 0;
    stomp.onConnect = [&connects](const ClientFrame&) {
        StompServer::ConnectDecision d;
        // Only the first CONNECT is left unanswered. The socket is open by then, so nothing but
        // the service's own timeout can end that attempt; the second CONNECT gets the default
        // decision and succeeds.
        if (++connects == 1) d.kind = StompServer::ConnectDecision::Kind::Ignore;
        return d;
    };
    StompChatService::Settings s = settings();
    // Shortened so that the timeout, the retry delay and the second handshake fit together into
    // the five seconds waited below.
    s.connectTimeout = 300ms;
    service = std::make_unique<StompChatService>(
        StompChatService::Identity{token, "12", "personal", "12", stomp.url()}, deps(), s);
    // The first connecting was set inside the constructor, before anything could listen. The
    // recorded history therefore begins with the disconnected of the timed-out attempt.
    QObject::connect(service.get(), &StompChatService::statusChanged, [this](Status st) { statuses << st; });
    ASSERT_TRUE(waitUntil([this] { return service->status() == Status::connected; }, 5s));
    EXPECT_EQ(statuses, (QList<Status>{Status::disconnected, Status::connecting, Status::connected}));
    // Closed connections stay in this list, so two peers mean the silent attempt and exactly one
    // retry.
    EXPECT_EQ(stomp.peers().size(), 2);
}

TEST_F(StompChatServiceTest, ErrorFramesAndSocketErrorsShowAsError)
{
    start();
    // The two texts differ on purpose: the log check below expects the second one, the frame's
    // detail, and not the short message.
    stomp.sendError(stomp.lastPeer(), "no such destination", "bad destination /x");
    ASSERT_TRUE(waitUntil([this] { return service->status() == Status::error; }));
    EXPECT_TRUE(log.contains("[StompChatService] STOMP Error: bad destination /x"));

    // Nobody listens: an error, then the closed socket, then the next attempt.
    service = std::make_unique<StompChatService>(
        StompChatService::Identity{token, "12", "personal", "12", QStringLiteral("ws://127.0.0.1:1")}, deps(),
        settings());
    // Into the fixture's list: the service retries on after this test's
    // body, until the fixture ends it.
    statuses.clear();
    // A signal connection belongs to one sender, so the replacement service needs its own. Its
    // constructor has already set connecting, which is why the expected history starts with error.
    QObject::connect(service.get(), &StompChatService::statusChanged, [this](Status st) { statuses << st; });
    ASSERT_TRUE(waitUntil([&] { return statuses.count(Status::connecting) >= 1; }, 5s));
    // Only the first three entries are compared, because the service goes on retrying and may have
    // added more by now.
    EXPECT_EQ(statuses.mid(0, 3), (QList<Status>{Status::error, Status::disconnected, Status::connecting}));
    EXPECT_TRUE(log.contains("[StompChatService] WebSocket Error: "));
}

TEST_F(StompChatServiceTest, SendGoesOutAsTheRequestsJson)
{
    start();
    awaitTask(
        service->sendChatMessage(MessageRequest::text("9", "0f8fad5b-d9cb-469f-a165-70867728950e", "你好")));
    ASSERT_TRUE(stomp.waitForFrames("SEND", 1));
    const ClientFrame send = stomp.framesOf("SEND").value(0);
    EXPECT_EQ(send.header("destination"), "/app/chat/private");
    // Compared byte for byte, so the order of the fields is fixed too: receiver, type, uuid and
    // then text, with the Chinese text as plain UTF-8 and not as escapes.
    EXPECT_EQ(
        send.body,
        R"({"receiver":"9","type":"TEXT","uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","text":"你好"})");
    // The length counts bytes and not characters: "你好" adds six to it, not two. A count of
    // characters would make the server cut the JSON short.
    EXPECT_EQ(send.header("content-length"), QByteArray::number(send.body.size()));
    EXPECT_TRUE(log.contains("Destination: /app/chat/private"));
    // Nothing is stored by the sending itself.
    EXPECT_TRUE(messages("9").isEmpty());
}

TEST_F(StompChatServiceTest, OnlyTheExactOwnAddressIsOwn)
{
    struct Case
    {
        QString sender;
        bool own;
    };
    // Around "12_34" stand its prefixes "1", "12" and "12_3", the longer "12_345" and the tail
    // "2_34". A comparison by prefix, by suffix or by the part before the underscore would take
    // one of them for the account itself.
    const QList<Case> cases = {
        {"12_34", true},   {"1", false}, {"12", false},   {"12_3", false},
        {"12_345", false}, {"", false},  {"2_34", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender.toStdString());
        EXPECT_EQ(StompChatService::isOwnSender(c.sender, "12_34"), c.own);
    }
    // Equal strings are not enough: an empty address is nobody's, so a frame without a sender must
    // not count as own for an account without an address.
    EXPECT_FALSE(StompChatService::isOwnSender("", ""));

    // Through frames: an own echo names the receiver's conversation, read and not counted.
    userProfile(1, "阿一");
    userProfile(5, "阿五");
    // The address comes first here and the owner's id and type after it. Frames are matched
    // against "12_34", while rows are looked up under "34" and "business".
    start("12_34", "34", "business");
    // The conversation is named after the other side. For m1 that is the receiver "5", since the
    // account sent it; for m2 it is the sender "1".
    deliver(textFrame("m1", "12_34", "5", kT, "mine"));
    deliver(textFrame("m2", "1", "12_34", kT + 1, "from 1"));
    ASSERT_TRUE(waitUntil([this] { return published.size() == 2; }));
    EXPECT_TRUE(published[0].isMe);
    EXPECT_TRUE(published[0].isRead);
    EXPECT_EQ(published[0].chatTargetId, "5");
    EXPECT_FALSE(published[1].isMe);
    EXPECT_FALSE(published[1].isRead);
    EXPECT_EQ(published[1].chatTargetId, "1");
    // Two published messages do not yet mean two finished conversations, as the names come from a
    // separate REST lookup. Waiting for both also makes sure that the optionals dereferenced below
    // hold a value.
    ASSERT_TRUE(waitUntil([this] {
        const auto own = conversation("5", "34", "business");
        const auto other = conversation("1", "34", "business");
        return own && other && own->nickname && other->nickname;
    }));
    EXPECT_EQ(conversation("5", "34", "business")->unreadCount, 0);
    EXPECT_EQ(conversation("1", "34", "business")->unreadCount, 1);
}

TEST_F(StompChatServiceTest, AMessageBecomesAStoredRowAPublishedMessageAndANamedConversation)
{
    userProfile(7, "阿明", "/avatar/7.png");
    start();
    // The odd 999 milliseconds must come back unchanged from both the message row and the
    // conversation, so a store that kept whole seconds would fail.
    deliver(textFrame("m1", "7", "12", kT + 999, "你好"));
    ASSERT_TRUE(waitForConversation("7", 1));
    const Conversation c = *conversation("7");
    EXPECT_EQ(c.nickname, "阿明");
    EXPECT_EQ(c.username, "阿明");
    // The profile gave a bare path, which is completed with the storage base address. A full https
    // address is kept as it is, as the partner test shows for 9.png.
    EXPECT_EQ(c.avatarUri, oss::baseUrl() + "/avatar/7.png");
    EXPECT_EQ(c.lastMessage, "你好");
    EXPECT_EQ(c.lastMessageTime, kT + 999);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(service->latestMessage()->uuid, "m1");
    const QList<ChatMessage> rows = messages("7");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].content, "你好");
    EXPECT_EQ(rows[0].sendTime, kT + 999);
    EXPECT_EQ(rows[0].ownerId, "12");
    EXPECT_EQ(rows[0].ownerType, "personal");
}

// The message key has to include the owner. With the uuid alone as key, the second connection to
// store u1 would collide with the row of the first.
TEST_F(StompChatServiceTest, OneMessageForTwoLocalAccountsIsStoredForBoth)
{
    // Personal account 12 and its organisation 34 are both signed in on this
    // computer; the server sends each message of their conversation, under
    // one uuid, to both connections.
    userProfile(12, "阿十二");
    rest.on("GET", "/u/tenants/34", envelope(QJsonObject{{"id", 34}, {"tenantName", "街坊会"}}));
    start();
    const int personalPeer = stomp.lastPeer();
    auto organisation = std::make_unique<StompChatService>(
        StompChatService::Identity{token, "34", "business", "12_34", stomp.url()}, deps(), settings());
    ASSERT_TRUE(waitUntil([&] { return organisation->status() == StompConnectionStatus::connected; }));
    const int organisationPeer = stomp.lastPeer();
    ASSERT_TRUE(stomp.waitForSubscription(organisationPeer, "/user/queue/private"));
    // Both connections get the same two frames, and each service decides for itself which is its
    // own. u1 is own for "12" and u2 is own for "12_34", so each side is left with one unread
    // message.
    for (int peer : {personalPeer, organisationPeer}) {
        EXPECT_TRUE(stomp.sendMessage(peer, "/user/queue/private", textFrame("u1", "12", "12_34", kT, "给机构")));
        EXPECT_TRUE(
            stomp.sendMessage(peer, "/user/queue/private", textFrame("u2", "12_34", "12", kT + 1, "机构回复")));
    }

    struct Side
    {
        const char* who;
        QString partner, owner, type;
        QString name;
        QList<bool> own; // of u1, u2
    };
    // The partner's name depends on the side looking: the personal account sees organisation and
    // person joined as "街坊会 - 阿十二", the organisation sees the person alone.
    for (const Side& side : {Side{"the personal account", "12_34", "12", "personal", "街坊会 - 阿十二", {true, false}},
                             Side{"the organisation", "12", "34", "business", "阿十二", {false, true}}}) {
        SCOPED_TRACE(side.who);
        // Rows and name arrive by different routes, so both are awaited. The checks below would
        // otherwise read a conversation that is only half filled in.
        ASSERT_TRUE(waitUntil([&] {
            const auto c = conversation(side.partner, side.owner, side.type);
            return c && c->nickname == side.name && messages(side.partner, side.owner, side.type).size() == 2;
        }));
        const Conversation c = *conversation(side.partner, side.owner, side.type);
        EXPECT_EQ(c.unreadCount, 1) << "the other side's message";
        EXPECT_EQ(c.lastMessage, "机构回复");
        const QList<ChatMessage> rows = messages(side.partner, side.owner, side.type);
        EXPECT_EQ(rows.at(0).uuid, "u1");
        EXPECT_EQ(rows.at(0).isMe, side.own.at(0));
        EXPECT_EQ(rows.at(1).uuid, "u2");
        EXPECT_EQ(rows.at(1).isMe, side.own.at(1));
        // The caller owns the returned query, hence the unique_ptr. The total must be 1 and not 2,
        // although both accounts' conversations lie in the same database.
        std::unique_ptr<LiveQuery<qint64>> total(db->watchTotalUnreadCount(side.owner, side.type, nullptr));
        EXPECT_TRUE(waitUntil([&] { return total->hasValue() && total->value() == 1; }));
    }
    EXPECT_FALSE(log.contains("failed")) << log.lines().join(u'\n').toStdString();
    // This second service is local to the test, so the test has to end it before destroying it;
    // work begun by its frames can outlast the socket.
    finish(*organisation);
    organisation.reset();
}

TEST_F(StompChatServiceTest, PartnersAreNamedByTheirProfileOrOrganisation)
{
    userProfile(7, "阿明");
    rest.on("GET", "/u/tenants/9",
            envelope(QJsonObject{
                {"id", 9}, {"tenantName", "海滨义工队"}, {"avatarUri", "https://cdn.test/9.png"}}));
    // With the organisation unknown, the whole name falls back to "用户7_10", even though the
    // profile of user 7 can be found. A half name such as "阿明" is not used.
    rest.on("GET", "/u/tenants/10", businessError(404, "没有这个服务号"));
    start();
    deliver(textFrame("a", "7_9", "12", kT, "x"));
    deliver(textFrame("b", "7_10", "12", kT, "x"));
    // Neither "abc" nor "1_2_3" is a user id or a pair of user and organisation, so they get the
    // fallback name. Their messages are still stored and counted.
    deliver(textFrame("c", "abc", "12", kT, "x"));
    deliver(textFrame("d", "1_2_3", "12", kT, "x"));
    ASSERT_TRUE(waitForConversation("7_9", 1));
    EXPECT_EQ(conversation("7_9")->nickname, "海滨义工队 - 阿明");
    EXPECT_EQ(conversation("7_9")->avatarUri, "https://cdn.test/9.png");
    ASSERT_TRUE(waitForConversation("7_10", 1));
    EXPECT_EQ(conversation("7_10")->nickname, "用户7_10");
    EXPECT_EQ(conversation("7_10")->avatarUri, std::nullopt);
    ASSERT_TRUE(waitForConversation("abc", 1));
    EXPECT_EQ(conversation("abc")->nickname, "用户abc");
    ASSERT_TRUE(waitForConversation("1_2_3", 1));
    EXPECT_EQ(conversation("1_2_3")->nickname, "用户1_2_3");

    // A conversation with a name keeps it and is not looked up again.
    const int lookups = int(rest.requestsTo("GET", "/u/users/7").size());
    deliver(textFrame("e", "7_9", "12", kT + 5, "again"));
    ASSERT_TRUE(waitForConversation("7_9", 2));
    // A lookup that should not happen cannot be waited for, so a mistaken one gets a little time
    // to reach the server before the count is compared.
    spin(100ms);
    EXPECT_EQ(rest.requestsTo("GET", "/u/users/7").size(), lookups);
    EXPECT_EQ(conversation("7_9")->lastMessage, "again");
}

TEST_F(StompChatServiceTest, FiftyFramesOfOnePartnerAtOnceCountFifty)
{
    userProfile(9, "阿九");
    start();
    // The frames are joined so that the client must split them and handle fifty messages in one
    // go. Counting by reading the old value and writing it back later would lose some of them.
    QByteArray joined;
    for (int i = 0; i < 50; ++i)
        joined += StompServer::messageFrame(
            stomp.subscriptionOf(stomp.lastPeer(), "/user/queue/private"), "/user/queue/private",
            textFrame(QString("m%1").arg(i), "9", "12", kT + i, QString::number(i)));
    stomp.sendRaw(stomp.lastPeer(), joined); // one WebSocket message
    ASSERT_TRUE(waitForConversation("9", 50));
    EXPECT_EQ(conversation("9")->lastMessage, "49");
    EXPECT_EQ(messages("9").size(), 50);
    EXPECT_EQ(published.size(), 50);
    // The frames arrive while the conversation has no name yet. They must share one lookup and not
    // start fifty.
    EXPECT_EQ(rest.requestsTo("GET", "/u/users/9").size(), 1);
}

TEST_F(StompChatServiceTest, ADelayedVideoDoesNotMoveThePreviewBack)
{
    userProfile(9, "阿九");
    // The answer is held back for 400 ms so that t1 overtakes v1. The video is older by send time,
    // kT against kT + 1000, but is handled last.
    rest.on("GET", "/im/resources/" + kVideoId, envelope("https://cdn.test/v.mp4").after(400ms));
    start();
    deliver(chatFrame("v1", "9", "12", kT,
                      R"("type":"VIDEO","resourceThumbnailUri":"/im/v.jpg","resourceUUID":")" +
                          kVideoId.toUtf8() +
                          R"(","originalName":"v.mp4","format":"mp4","size":10,"duration":3)"));
    deliver(textFrame("t1", "9", "12", kT + 1000, "after the video"));
    ASSERT_TRUE(waitUntil([this] { return published.size() == 2; }, 5s));
    EXPECT_EQ(published[0].uuid, "t1"); // the video waited for its address
    EXPECT_EQ(published[1].uuid, "v1");
    ASSERT_TRUE(waitForConversation("9", 2));
    // The later send time wins, not the later arrival. The video still raises the unread count to
    // 2 but leaves the preview and its time alone.
    EXPECT_EQ(conversation("9")->lastMessage, "after the video");
    EXPECT_EQ(conversation("9")->lastMessageTime, kT + 1000);
    const ChatMessage video = published[1];
    EXPECT_EQ(video.content, "[视频]");
    // For a video this field carries the address that the lookup returned, while the thumbnail
    // comes from the frame itself.
    EXPECT_EQ(video.fullImageUrl, "https://cdn.test/v.mp4");
    EXPECT_EQ(video.thumbnailUrl, oss::baseUrl() + "/im/v.jpg");
}

// The rule covers both sources of an address, the frame's thumbnail field and the REST answer for
// a video. A refused address leaves its field empty; it does not cost the message.
TEST_F(StompChatServiceTest, AddressesFromTheWireAreNeverLocalFiles)
{
    userProfile(9, "阿九");
    const QString localVideo = QStringLiteral("4f2504e0-4f89-41d3-9a0c-0305e82c3302");
    rest.on("GET", "/im/resources/" + localVideo, envelope("file:///home/u/v.mp4"));
    start();
    auto image = [](const char* uuid, const char* thumbnail) {
        return chatFrame(
            uuid, "9", "12", kT,
            QByteArray(R"("type":"IMAGE","resourceUUID":"r","originalName":"a.jpg","format":"jpg",)") +
                R"("size":1,"resourceThumbnailUri":")" + thumbnail + "\"");
    };
    auto video = [](const char* uuid, const QString& resource, const char* thumbnail) {
        return chatFrame(uuid, "9", "12", kT,
                         R"("type":"VIDEO","resourceUUID":")" + resource.toUtf8() +
                             R"(","originalName":"v.mp4","format":"mp4","size":1,"duration":1,)" +
                             R"("resourceThumbnailUri":")" + thumbnail + "\"");
    };
    deliver(image("i1", "file:///etc/passwd"));
    deliver(image("i2", "/im/t.jpg"));
    deliver(image("i3", "https://cdn.test/t.jpg"));
    // The id is well formed, so the lookup runs and answers with a file: address. Only that
    // address is dropped; the thumbnail from the frame stays.
    deliver(video("v1", localVideo, "/im/v.jpg"));
    // An id that is not a UUID would become part of the request path, so no request may be made.
    // This message also loses its thumbnail, whereas v4, with an empty id, keeps the same one.
    deliver(video("v2", "../../etc/passwd", "/im/v.jpg"));
    deliver(video("v3", "", "qrc:/icons/v.png"));
    deliver(video("v4", "", "/im/v.jpg"));
    ASSERT_TRUE(waitUntil([this] { return messages("9").size() == 7; }, 5s));
    // The messages share one send time and the videos may wait for lookups, so the rows are found
    // by uuid and not by position.
    QHash<QString, ChatMessage> byId;
    for (const ChatMessage& m : messages("9"))
        byId.insert(m.uuid, m);
    EXPECT_EQ(byId["i1"].thumbnailUrl, std::nullopt);
    EXPECT_EQ(byId["i1"].fullImageUrl, std::nullopt);
    EXPECT_EQ(byId["i2"].thumbnailUrl, oss::baseUrl() + "/im/t.jpg");
    // An image has no lookup of its own: its full address is taken from the thumbnail, and so i1,
    // whose thumbnail is refused, ends up with neither.
    EXPECT_EQ(byId["i2"].fullImageUrl, oss::baseUrl() + "/im/t.jpg");
    EXPECT_EQ(byId["i3"].fullImageUrl, "https://cdn.test/t.jpg");
    EXPECT_EQ(byId["v1"].fullImageUrl, std::nullopt);
    EXPECT_EQ(byId["v1"].thumbnailUrl, oss::baseUrl() + "/im/v.jpg");
    EXPECT_EQ(byId["v2"].fullImageUrl, std::nullopt); // not a UUID: no lookup at all
    EXPECT_EQ(byId["v2"].thumbnailUrl, std::nullopt);
    EXPECT_EQ(byId["v3"].thumbnailUrl, std::nullopt);
    EXPECT_EQ(byId["v4"].thumbnailUrl, oss::baseUrl() + "/im/v.jpg");
    for (const RecordedRequest& r : rest.requests())
        EXPECT_FALSE(r.path.contains("etc")) << r.path.toStdString();
}

// The read marks differ by place: the notification starts unread and the conversation counts one,
// yet the chat row itself is stored as read.
TEST_F(StompChatServiceTest, ANotificationIsANotificationRowAndACountedChatRow)
{
    userProfile(1, "系统");
    start();
    deliver(chatFrame("n1", "1", "12", kT + 999, R"("type":"NOTIFICATION","text":"明天停水")"));
    ASSERT_TRUE(waitForConversation("1", 1));
    LiveQuery<QList<Notification>>* notes = db->watchNotifications("12", "personal", nullptr);
    std::unique_ptr<LiveQuery<QList<Notification>>> owned(notes);
    ASSERT_TRUE(waitUntil([&] { return notes->value().size() == 1; }));
    const Notification n = notes->value().first();
    EXPECT_EQ(n.id, "n1");
    EXPECT_EQ(n.title, "系统通知");
    EXPECT_EQ(n.content, "明天停水");
    EXPECT_FALSE(n.isRead);
    // The frame's time was kT + 999, which falls in second 1714552200 just as kT does. Rounding up
    // to the next second would fail.
    EXPECT_EQ(n.receivedAt.toSecsSinceEpoch(), kT / 1000);
    const ChatMessage row = messages("1").value(0);
    EXPECT_EQ(row.type, MessageTypeEnum::notification);
    EXPECT_TRUE(row.isRead);
}

TEST_F(StompChatServiceTest, FramesThatDoNotParseAreDroppedAndSaySo)
{
    userProfile(9, "阿九");
    start();
    // In order: no JSON at all, JSON that is not an object, an object without sendTime, and a
    // number where the sender's profile belongs.
    const QList<QByteArray> bad = {
        "not json",
        "[1,2]",
        R"({"uuid":"x","sender":"9","receiver":"12","text":"no time"})",
        R"({"uuid":"x","sender":"9","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x","senderProfile":7})",
    };
    for (const QByteArray& body : bad)
        deliver(body);
    // A blank body is skipped in silence. The log count at the end equals bad.size(), which is 4,
    // so a line for this one would make it 5.
    deliver("  \n ");
    // A null profile is no profile: processed.
    deliver(chatFrame("ok", "9", "12", kT, R"("text":"fine","senderProfile":null)"));
    // The good frame is sent last on the same connection, so the bad ones have reached the client
    // before it. It also shows that they did not break the connection.
    ASSERT_TRUE(waitForConversation("9", 1));
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(published[0].senderProfile, std::nullopt);
    EXPECT_EQ(messages("9").size(), 1);
    EXPECT_EQ(log.lines().filter("Error parsing message: ").size(), bad.size());
}

TEST_F(StompChatServiceTest, AStoreFailureIsLogged)
{
    userProfile(9, "阿九");
    userProfile(10, "阿十");
    start();
    deliver(textFrame("same", "9", "12", kT, "first"));
    ASSERT_TRUE(waitForConversation("9", 1));
    // The same uuid for the same owner but another partner is a conflict and not an update. The
    // first row keeps its partner and text, and no conversation is made for "10", because a
    // message that was not stored must not leave one behind.
    deliver(textFrame("same", "10", "12", kT + 1, "takes over?"));
    ASSERT_TRUE(waitUntil([this] { return log.contains("[StompChatService] Storing message same failed"); }));
    EXPECT_EQ(conversation("10"), std::nullopt);
    EXPECT_EQ(messages("9").value(0).content, "first");
}

TEST_F(StompChatServiceTest, DisposeStoresFramesInFlightAndClosesOnTheReceipt)
{
    userProfile(9, "阿九");
    // The server's own answer is switched off so that the test can place frames between the
    // DISCONNECT and its receipt.
    stomp.answerReceipts = false;
    start();
    QSignalSpy ended(service.get(), &StompChatService::streamsEnded);
    QSignalSpy finished(service.get(), &StompChatService::finished);
    service->dispose();
    // A second call must do nothing. The spy is read straight after it, without running the event
    // loop, so the signal has to come from within dispose().
    service->dispose();
    EXPECT_EQ(ended.size(), 1);
    ASSERT_TRUE(stomp.waitForFrames("DISCONNECT", 1));
    const ClientFrame disconnect = stomp.framesOf("DISCONNECT").value(0);
    EXPECT_EQ(disconnect.header("receipt"), "disconnect-0");
    // Acknowledged before the receipt: still this account's.
    deliver(textFrame("late1", "9", "12", kT, "in flight"));
    deliver(textFrame("late2", "9", "12", kT + 1, "in flight too"));
    // The frame is written by hand and must end in a NUL byte. That byte is appended separately
    // because a C string literal would stop at it.
    stomp.sendRaw(stomp.lastPeer(), "RECEIPT\nreceipt-id:disconnect-0\n\n" + QByteArray(1, '\0'));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    ASSERT_TRUE(waitForConversation("9", 2));
    EXPECT_EQ(messages("9").size(), 2);
    // Late messages are stored but no longer published, as the streams ended with dispose().
    EXPECT_TRUE(published.isEmpty());
    EXPECT_EQ(statuses, QList<Status>{Status::connected}); // no final status
    EXPECT_THROW(awaitTask(service->sendChatMessage(MessageRequest::text("9", "u", "hi"))), ChatSendError);
    spin(400ms);
    EXPECT_EQ(stomp.peers().size(), 1); // no new attempt
}

TEST_F(StompChatServiceTest, FinishedWaitsForTheWorkItsFramesStarted)
{
    // The partner's name comes long after the socket has closed.
    rest.on("GET", "/u/users/9", envelope(QJsonObject{{"id", 9}, {"nickname", "阿九"}}).after(400ms));
    start();
    deliver(textFrame("m1", "9", "12", kT, "hi"));
    ASSERT_TRUE(waitUntil([this] { return conversation("9").has_value(); }));
    // Once the request has reached the server, the lookup is certainly under way when dispose() is
    // called. Disposing earlier could pass without testing anything.
    ASSERT_TRUE(waitUntil([this] { return !rest.requestsTo("GET", "/u/users/9").isEmpty(); }));
    service->dispose();
    // The socket closes well before the delayed answer, which opens the gap in which the service
    // must not yet call itself finished.
    ASSERT_TRUE(waitUntil([this] { return stomp.openCount() == 0; }));
    EXPECT_FALSE(service->isFinished()) << "its lookup still writes into the database";
    ASSERT_TRUE(waitUntil([this] { return service->isFinished(); }, 3s));
    EXPECT_EQ(conversation("9")->nickname, "阿九");
}

TEST_F(StompChatServiceTest, AReceiptThatNeverComesClosesTheSocketAfterItsTime)
{
    stomp.answerReceipts = false;
    start();
    QSignalSpy finished(service.get(), &StompChatService::finished);
    QElapsedTimer since;
    since.start();
    service->dispose();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 3s));
    // The timer starts before dispose(), so a shorter time would mean that the service gave up
    // without waiting for the receipt.
    EXPECT_GE(since.elapsed(), 250);
    EXPECT_TRUE(waitUntil([this] { return stomp.openCount() == 0; }));
}

TEST_F(StompChatServiceTest, NoTokenInAnyLogLine)
{
    userProfile(9, "阿九");
    start();
    deliver(textFrame("m1", "9", "12", kT, "hi"));
    ASSERT_TRUE(waitForConversation("9", 1));
    awaitTask(service->sendChatMessage(MessageRequest::text("9", "u2", "hello")));
    // From here the test goes through an error, a lost socket, a reconnection and the closing, so
    // that the log lines of those paths are searched as well.
    stomp.sendError(stomp.lastPeer(), "denied", "Authorization refused");
    ASSERT_TRUE(waitUntil([this] { return service->status() == Status::error; }));
    stomp.cut(stomp.lastPeer());
    ASSERT_TRUE(waitUntil([this] { return statuses.count(Status::connected) == 2; }, 5s));
    service->dispose();
    spin(400ms);

    const QStringList lines = log.lines();
    // With no lines the loop below would check nothing and the test would pass.
    ASSERT_FALSE(lines.isEmpty());
    // The token is also searched for in pieces split at its dots, so a line that logs just one
    // section of it fails too.
    const QStringList parts = token.split('.');
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.contains(token));
        for (const QString& part : parts)
            EXPECT_FALSE(line.contains(part));
        // The line break matters: it matches a frame written out in full, where the command is
        // followed by its headers, but not a message that merely mentions the word.
        EXPECT_FALSE(line.contains("CONNECT\n"));
        EXPECT_FALSE(line.contains("SUBSCRIBE"));
    }
}

} // namespace
