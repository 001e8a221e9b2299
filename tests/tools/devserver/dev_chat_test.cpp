// The development server's chat, driven by two IM services the way two app
// instances with their own data directories use it: sign in through the
// server's REST API, connect with the tokens it issued, exchange messages.
#include "dev_api.h"
#include "dev_chat.h"
#include "dev_chat_samples.h"
#include "dev_object_store.h"
#include "server_tls.h"

#include "models/response/message_response.h"
#include "platform/http/dev_trust.h"
#include "platform/sqlite/live_query.h"
#include "repositories/auth_repository.h"
#include "services/auth_service.h"
#include "services/im_service.h"

#include "services/chat_fixture.h"

#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QUuid>
#include <QWebSocket>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// The tests sign in as the first of these with +85260000001 and as the second with +85260000002,
// so an account's id has to be paired with the token from the matching phone number.
const QString kDemoUserId = QStringLiteral("1790000000000000001");
const QString kOtherUserId = QStringLiteral("1790000000000000002");
const QString kCommunityCentreId = QStringLiteral("1790000000000000101");

/// One app instance: its own data directory (database) and its IM service.
struct Instance
{
    // Declared before `im`, which works on this database through a reference: members are
    // destroyed in reverse order, so the service goes first.
    std::unique_ptr<AppDatabase> db;
    // This and `sessionToken` are read by the IM service through callbacks. A test switches
    // accounts by overwriting both and then calling `handleAccountChange()`.
    std::optional<Account> account;
    QString sessionToken;
    std::unique_ptr<IMService> im;

    // Needs an open instance, since `im` is not checked here. The service is asked for on every
    // call because an account change can replace it; a pointer kept across a switch could be
    // stale.
    StompChatService* chat() const { return im->chatService(); }
    // A null chat service counts as not connected, so this can be polled while an account's
    // service is still being set up.
    bool connected() const { return chat() && chat()->status() == StompConnectionStatus::connected; }
};

// Runs the REST server, the STOMP server and the chat's own REST server in the test process, so a
// test can inspect the frames the server received as well as what each instance stored.
class DevChatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signed-in session is static state shared by the whole process; one left by an
        // earlier test would otherwise be used for this test's requests.
        AuthService::clear();
        // The handlers must be on the servers before a test signs in or opens an instance, as both
        // make requests straight away.
        devApi.install(rest);
        chat.install(stomp, chatHttp);
    }
    void TearDown() override
    {
        // Runs the event loop briefly so that frames still in flight are handled while the
        // instances and servers exist.
        spin(200ms);
        // Both are ended here, before the fixture's members are destroyed. An instance the test
        // never opened is skipped by `close`, but one declared inside a test body is not in this
        // list and has to be closed there.
        for (Instance* i : {&a, &b})
            close(*i);
        AuthService::clear();
    }

    /// Ends an instance's chat once what its connections received is stored.
    static void close(Instance& instance)
    {
        // Makes the call harmless for an instance that was never opened or is already closed.
        if (!instance.im) return;
        instance.im->close();
        // Closing does not finish at once: services may still be writing to the database.
        // Destroying `im` is held back until they report done, for at most five seconds; after
        // that the test is marked failed and teardown goes on.
        EXPECT_TRUE(waitUntil([&] { return !instance.im->servicesFinishing(); }, 5s))
            << "an ended chat service did not finish";
        instance.im.reset();
    }

    AppConfig config(const QString& chatUrl) const
    {
        return AppConfig(rest.baseUrl(), rest.baseUrl(), chatUrl, chatHttp.baseUrl(), "https://bucket.test");
    }

    QString signIn(const QString& phone)
    {
        // The login call takes the password Base64-encoded, not as plain text.
        const ApiResponse reply =
            awaitTask(auth.login(phone, "MOBILE", QString::fromLatin1(QByteArray("Passw0rd!").toBase64())));
        // Qt's JSON accessors give empty values for missing keys, so a reply without a token comes
        // out as an empty string and not as an error. Tests check for that where the cause would
        // otherwise be hard to see.
        return reply.data.toObject().value("data").toObject().value("token").toString();
    }

    /// Starts an instance for `account` in data directory `n` against `chatUrl`.
    void open(Instance& instance, int n, Account account, QString sessionToken, const QString& chatUrl)
    {
        AppDatabase::Options options;
        // The number picks the directory: 1 gives `1/nestvale_db.sqlite` under the temporary
        // directory. Two instances opened with different numbers therefore share no rows, even for
        // the same account.
        options.filePath = dirs.filePath(QStringLiteral("%1/nestvale_db.sqlite").arg(n));
        options.secretStore = secrets;
        instance.db = std::make_unique<AppDatabase>(options);
        instance.account = std::move(account);
        instance.sessionToken = std::move(sessionToken);
        // The factory below may run again at a later account change, so it captures this pointer
        // by value and not the local variable by reference. The database has to outlive `im`.
        AppDatabase* db = instance.db.get();
        const std::string name = "instance " + std::to_string(n);
        // The session callbacks hold a reference to `instance`, so it must stay at the same
        // address, and alive, for as long as its IM service exists.
        instance.im = std::make_unique<IMService>(
            IMService::Session{[&instance] { return instance.account; },
                               [&instance] { return std::optional<QString>(instance.sessionToken); }},
            *db, chatUrl,
            [this, db](StompChatService::Identity identity, QObject* parent) {
                StompChatService::Settings s;
                s.log = &log.logger;
                s.reconnectDelay = 300ms;
                // The service gets this instance's own database but the fixture's shared
                // repositories. Passing `parent` puts its lifetime under Qt's parent-child
                // ownership.
                return new StompChatService(std::move(identity), {db, &users, &tenants, &files}, s, parent);
            },
            &log.logger);
        // Comes last because it makes the service act on the account and token, which the
        // callbacks must already be able to supply. The account-switching tests use this same
        // call.
        instance.im->handleAccountChange();
    }

    // Member order matters from here on. The log is declared first and so outlives everything that
    // writes to it; the servers precede the clients built from their addresses; the instances come
    // last and are destroyed before the repositories and the temporary directory they use.
    LogCapture log;
    DevApi devApi{SampleData::standard(), TokenIssuer()};
    // Chat connections are checked against the tokens `devApi` issues, so a token obtained by
    // signing in over REST is also valid for the chat.
    DevChat chat{[this](const QByteArray& authorization) { return devApi.signedInClaims(authorization); }};
    RestServer rest;
    StompServer stomp;
    RestServer chatHttp;
    // `config()` reads the addresses of `rest` and `chatHttp` during construction, so both must be
    // declared above this line.
    ApiClient client{config(stomp.url())};
    AuthRepository auth{client};
    FakeSession session;
    UserRepository users{client, session};
    TenantRepository tenants{client};
    FileRepository files{client, config(stomp.url())};
    QTemporaryDir dirs;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    Instance a, b;
};

// The token is stored in the account and also passed separately to `open` as the session token;
// for a personal account the tests use the same value for both.
Account personal(const QString& id, const QString& token)
{
    return Account{id, "user " + id, "https://a/x.png", token, "personal", "", std::nullopt, std::nullopt};
}

// Sends a text from A to B and a picture back, then checks both databases. Lookups take the
// partner first and the owner second, so the same conversation is (demo, other) in B's database
// and (other, demo) in A's.
TEST_F(DevChatTest, TwoInstancesExchangeMessagesAndPictures)
{
    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000002");
    ASSERT_FALSE(tokenA.isEmpty());
    ASSERT_FALSE(tokenB.isEmpty());
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    open(b, 2, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return a.connected() && b.connected(); }));
    // Being connected is not yet being subscribed. Waiting for both SUBSCRIBE frames makes sure
    // the messages below take the live path and are not kept for a later subscription.
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 2; }));

    // The sender chooses the message's id and it travels unchanged, which lets the test recognise
    // the same message in both databases.
    const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces);
    awaitTask(a.chat()->sendChatMessage(MessageRequest::text(kOtherUserId, first, "你好，我是陈大文")));
    // The send finishing says nothing about arrival at the other instance; the receiver's unread
    // count is what shows that.
    ASSERT_TRUE(waitUntil([this] { return b.im->totalUnreadCount() == 1; }));
    const QList<ChatMessage> atB =
        awaitTask(b.db->getMessagesForConversation(kDemoUserId, kOtherUserId, "personal"));
    ASSERT_EQ(atB.size(), 1);
    EXPECT_EQ(atB[0].uuid, first);
    EXPECT_EQ(atB[0].content, "你好，我是陈大文");
    EXPECT_EQ(atB[0].sender, kDemoUserId);
    EXPECT_FALSE(atB[0].isMe);
    // The send time only has to lie within 60,000 ms of the present, either way, so a slow run
    // does not fail.
    EXPECT_LE(qAbs(atB[0].sendTime - QDateTime::currentMSecsSinceEpoch()), 60'000);

    // Describes a picture without uploading one. The same description serves as picture and
    // thumbnail below, so both have the address `/im/photo.jpg`.
    const MessageRequest::ResourcePutRequest photo{"/im/photo.jpg", "photo.jpg", "花园.jpg", 2048, "IMAGE"};
    awaitTask(b.chat()->sendChatMessage(MessageRequest::image(
        kDemoUserId, QUuid::createUuid().toString(QUuid::WithoutBraces), photo, photo, "jpg", 2048)));
    // A has two messages by now but an unread count of 1: its own sent text does not count.
    ASSERT_TRUE(waitUntil([this] { return a.im->totalUnreadCount() == 1; }));
    const QList<ChatMessage> atA =
        awaitTask(a.db->getMessagesForConversation(kOtherUserId, kDemoUserId, "personal"));
    // A's own copy of what it sent, then B's picture.
    ASSERT_EQ(atA.size(), 2);
    EXPECT_EQ(atA[0].uuid, first);
    EXPECT_TRUE(atA[0].isMe);
    EXPECT_EQ(atA[1].type, MessageTypeEnum::image);
    // A picture is stored with a text placeholder as its content, and the conversation's last
    // message shows the same placeholder.
    EXPECT_EQ(atA[1].content, "[图片]");
    EXPECT_TRUE(atA[1].thumbnailUrl && atA[1].thumbnailUrl->endsWith("/im/photo.jpg"));
    EXPECT_EQ(awaitTask(a.db->getConversation(kOtherUserId, kDemoUserId, "personal"))->lastMessage, "[图片]");
    // A's data directory knows nothing of B's rows, and the other way round.
    EXPECT_TRUE(awaitTask(a.db->getMessagesForConversation(kDemoUserId, kOtherUserId, "personal")).isEmpty());
    // B has sent a picture since A's text came in. Sending neither adds to the unread count nor
    // resets it, so it is still 1.
    EXPECT_EQ(awaitTask(b.db->getConversation(kDemoUserId, kOtherUserId, "personal"))->unreadCount, 1);
}

// An organisation's chat address joins the user and the organisation, while its conversations are
// stored under the organisation's id alone. B writes to the first; the check at the end looks
// under the second.
TEST_F(DevChatTest, AnOrganisationAccountChatsUnderItsOwnAddress)
{
    const QString tokenA = signIn("+85260000001");
    // Asking for an organisation token is done as a signed-in user, so A's session is published
    // for this one request and cleared before B signs in.
    AuthService::publish(SessionSnapshot{tokenA, std::nullopt, false});
    const QString tenantToken = awaitTask(auth.getTokenForAccount(kCommunityCentreId, "tenant"));
    AuthService::clear();
    ASSERT_FALSE(tenantToken.isEmpty());
    const QString tokenB = signIn("+85260000002");

    Account centre{kCommunityCentreId, "栖谷社区服务中心", "https://a/c.png", tenantToken, "business", "",
                   std::nullopt,       std::nullopt};
    open(a, 1, centre, tenantToken, stomp.url());
    open(b, 2, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return a.connected() && b.connected(); }));
    // Here this is `1790000000000000001_1790000000000000101`: the person acting, an underscore,
    // then the organisation.
    EXPECT_EQ(a.chat()->stompId(), kDemoUserId + "_" + kCommunityCentreId);
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 2; }));

    awaitTask(b.chat()->sendChatMessage(MessageRequest::text(
        a.chat()->stompId(), QUuid::createUuid().toString(QUuid::WithoutBraces), "请问活动几点开始？")));
    ASSERT_TRUE(waitUntil([this] { return a.im->totalUnreadCount() == 1; }));
    // The owner is the organisation's id with type "business", not the joined address the message
    // was sent to.
    EXPECT_EQ(awaitTask(a.db->getConversation(kOtherUserId, kCommunityCentreId, "business"))->lastMessage,
              "请问活动几点开始？");
}

TEST_F(DevChatTest, APicturesAddressIsServedByItsResourceId)
{
    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000002");
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return a.connected(); }));
    // B listens with a bare STOMP client, to see the frame as relayed.
    StompClient::Config config;
    config.url = QUrl(stomp.url());
    // The listener presents B's token itself, in the CONNECT frame, since no chat service is there
    // to do it.
    config.connectHeaders = {{"Authorization", "Bearer " + tokenB.toUtf8()}};
    StompClient listener(config);
    QList<QByteArray> bodies;
    listener.activate();
    ASSERT_TRUE(waitUntil([&] { return listener.isConnected(); }));
    // The destination names no user: the server works out whose queue is meant from the token
    // given at connect.
    listener.subscribe("/user/queue/private", {}, [&bodies](const StompFrame& f) { bodies << f.body; });
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 2; }));

    const MessageRequest::ResourcePutRequest photo{"/im/photo.jpg", "photo.jpg", "花园.jpg", 2048, "IMAGE"};
    awaitTask(a.chat()->sendChatMessage(MessageRequest::image(
        kOtherUserId, QUuid::createUuid().toString(QUuid::WithoutBraces), photo, photo, "jpg", 2048)));
    ASSERT_TRUE(waitUntil([&] { return bodies.size() == 1; }));
    const MessageResponse relayed = MessageResponse::fromJson(QJsonDocument::fromJson(bodies[0]).object());
    // Must stop the test on a mismatch, because `std::get` below throws if the message holds
    // another kind of value.
    ASSERT_EQ(relayed.type(), MessageTypeEnum::image);
    EXPECT_EQ(relayed.sender(), kDemoUserId);
    const auto& image = std::get<MessageResponse::Image>(relayed.value());
    EXPECT_EQ(image.resourceThumbnailUri, "/im/photo.jpg");
    EXPECT_EQ(image.originalName, "花园.jpg");
    // The resource id is not among the values the test supplied, so it is read from the relayed
    // message and resolved to the picture's address through the file repository.
    EXPECT_EQ(awaitTask(files.getImResourceUrl(image.resourceUUID)), "/im/photo.jpg");
    listener.deactivate();
}

// The sample messages wait in the chat until their recipients connect. The test follows them into
// two databases, then checks names, notices and customer service agents against the same sample
// data.
TEST_F(DevChatTest, SampleConversationsWaitForTheirAccountsOnceAndAgentsAnswerForOrganisations)
{
    DevObjectStore store("nestvale-dev");
    DevChatSamples samples(devApi);
    // Has to come before any instance opens, as the waiting messages are handed over when an
    // account subscribes.
    samples.keepConversations(chat, store);
    samples.install(rest);
    const QString staff = QString::number(SampleData::kStaffUserId);

    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000003");
    // The partners' names are looked up with this session.
    AuthService::publish(SessionSnapshot{tokenA, std::nullopt, false});
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    open(b, 2, personal(staff, tokenB), tokenB, stomp.url());
    auto chatOf = [](Instance& i, const QString& partner, const QString& owner) {
        return awaitTask(i.db->getMessagesForConversation(partner, owner, "personal"));
    };
    // The messages arrive one by one after the subscription, so each side is polled until its full
    // count of 7 is stored.
    ASSERT_TRUE(waitUntil([&] { return chatOf(a, staff, kDemoUserId).size() == 7; }));
    ASSERT_TRUE(waitUntil([&] { return chatOf(b, kDemoUserId, staff).size() == 7; }));
    const QList<ChatMessage> atA = chatOf(a, staff, kDemoUserId);
    const QList<ChatMessage> atB = chatOf(b, kDemoUserId, staff);
    for (int i = 0; i < atA.size(); ++i) {
        // Both sides must hold the same ids in the same order, with authorship mirrored: a message
        // that is A's own is the partner's in B's copy.
        EXPECT_EQ(atA[i].uuid, atB[i].uuid);
        EXPECT_NE(atA[i].isMe, atB[i].isMe) << "each side sees its own messages as its own";
    }
    EXPECT_LT(atA.first().sendTime, atA.last().sendTime);
    // The pictures are in the store under the address the message gives.
    int pictures = 0;
    for (const ChatMessage& m : atA) {
        if (m.type != MessageTypeEnum::image) continue;
        ++pictures;
        ASSERT_TRUE(m.thumbnailUrl.has_value());
        // The stored address is a full URL while the object store is keyed by path, so the host is
        // cut off first.
        const QString path = QUrl(*m.thumbnailUrl).path();
        EXPECT_TRUE(path.startsWith("/im/samples/")) << path.toStdString();
        EXPECT_TRUE(store.has(path)) << path.toStdString();
    }
    EXPECT_EQ(pictures, 2);
    // The demo user has several partners; the staff member's messages count as unread.
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(a.db->getConversation(staff, kDemoUserId, "personal"))->unreadCount == 4; }));
    EXPECT_EQ(awaitTask(a.db->getConversation(staff, kDemoUserId, "personal"))->lastMessage,
              "谢谢！记得带上义工证。");
    // The name is looked up separately from storing the message, so the conversation may be
    // missing or still unnamed at first. The staff member appears as "organisation - person" at
    // the organisation's address and under the plain name at the personal one.
    ASSERT_TRUE(waitUntil([&] {
        const auto agent =
            awaitTask(a.db->getConversation(staff + "_" + kCommunityCentreId, kDemoUserId, "personal"));
        return agent && agent->nickname == "栖谷社区服务中心 - 王美玲";
    }));
    EXPECT_EQ(awaitTask(a.db->getConversation(staff, kDemoUserId, "personal"))->nickname, "王美玲");
    // The platform's notices come from its operator.
    const QString platform =
        QStringLiteral("%1_%2").arg(SampleData::kOperatorUserId).arg(SampleData::kPlatformId);
    const QList<ChatMessage> notices = chatOf(a, platform, kDemoUserId);
    ASSERT_EQ(notices.size(), 3);
    for (const ChatMessage& m : notices)
        EXPECT_EQ(m.type, MessageTypeEnum::notification);
    const UserProfile profile = awaitTask(users.getUserProfileById(SampleData::kStaffUserId));
    EXPECT_EQ(profile.nickname, "王美玲");
    EXPECT_FALSE(profile.mobile || profile.email) << "another user's profile keeps their contacts";

    // Kept messages go out once: a second instance of the demo user gets none.
    Instance again;
    open(again, 3, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    ASSERT_TRUE(waitUntil([&] { return stomp.framesOf("SUBSCRIBE").size() == 3; }));
    // Nothing signals that no message is coming, so the test allows a fixed time for one to turn
    // up. Directory 3 starts with an empty database, so a row found there could only have been
    // delivered again.
    spin(300ms);
    EXPECT_TRUE(chatOf(again, staff, kDemoUserId).isEmpty());
    close(again);

    const QList<CustomerServiceAgentModel> agents =
        awaitTask(tenants.getCustomerServices(SampleData::kCommunityCentreId));
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(agents[0].userId, SampleData::kStaffUserId);
    EXPECT_EQ(agents[0].nickname, "王美玲");
    for (qint64 id : {SampleData::kVolunteerGroupId, SampleData::kPlatformId, SampleData::kNeighbourhoodId})
        EXPECT_EQ(awaitTask(tenants.getCustomerServices(id)).size(), 1) << id;
    // No sample organisation has the id 42, and the failed request surfaces as an exception from
    // `awaitTask`.
    EXPECT_THROW(awaitTask(tenants.getCustomerServices(42)), std::exception);
    AuthService::clear();
    EXPECT_THROW(awaitTask(tenants.getCustomerServices(SampleData::kCommunityCentreId)), std::exception)
        << "only for a signed-in user";
}

// With several accounts in one database, both ends of a conversation are stored side by side under
// the same message ids. The test checks that the second account's copy is not discarded as a
// duplicate of the first's.
TEST_F(DevChatTest, AccountsSharingOneComputerEachKeepTheSampleMessagesSentToThem)
{
    DevObjectStore store("nestvale-dev");
    DevChatSamples samples(devApi);
    samples.keepConversations(chat, store);
    samples.install(rest);
    const QString centre = kCommunityCentreId;
    const QString platform = QString::number(SampleData::kPlatformId);
    const QString demoAtCentre = kDemoUserId + "_" + centre;
    const QString operatorAtPlatform = QStringLiteral("%1_%2").arg(SampleData::kOperatorUserId).arg(platform);

    // Publishes the person's session as a side effect when an organisation is asked for. The last
    // call leaves the platform operator signed in, which is why the demo user's session is
    // published again after the list is built.
    auto tokenFor = [this](const QString& phone, const std::optional<QString>& tenant) {
        const QString token = signIn(phone);
        if (!tenant) return token;
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
        return awaitTask(auth.getTokenForAccount(*tenant, "tenant"));
    };
    struct Step
    {
        Account account;
        QString address;
    };
    const QString demoToken = tokenFor("+85260000001", std::nullopt);
    const QList<Step> steps{
        {personal(kDemoUserId, demoToken), kDemoUserId},
        {Account{centre, "栖谷社区服务中心", "https://a/c.png", tokenFor("+85260000001", centre), "business", "",
                 std::nullopt, std::nullopt},
         demoAtCentre},
        {Account{platform, "栖谷平台运营", "https://a/p.png", tokenFor("+85260000004", platform), "business", "",
                 std::nullopt, std::nullopt},
         operatorAtPlatform},
    };
    AuthService::publish(SessionSnapshot{demoToken, std::nullopt, false});

    // One data directory; the accounts are signed in one after the other,
    // as switching accounts does.
    open(a, 1, steps[0].account, *steps[0].account.token, stomp.url());
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].address.toStdString());
        if (i > 0) {
            a.account = steps[i].account;
            a.sessionToken = *steps[i].account.token;
            a.im->handleAccountChange();
        }
        // The address is checked along with the status, because just after a switch the previous
        // account's connection could still count as connected.
        ASSERT_TRUE(waitUntil([&] { return a.connected() && a.chat()->stompId() == steps[i].address; }));
        // Every switch adds exactly one subscription, so the total is 1, 2 and 3 over the three
        // steps.
        ASSERT_TRUE(waitUntil([&] { return stomp.framesOf("SUBSCRIBE").size() == i + 1; }));
        // Gives the account's waiting messages time to arrive and be stored before the next switch
        // ends its connection.
        spin(300ms);
    }

    // The unread counts of the two ends add up to the conversation: 2 from the centre and 1 from
    // the demo user make 3 messages, and 1 each way between platform and centre makes 2.
    struct Expected
    {
        QString partner, owner, type;
        int messages, unread;
    };
    for (const Expected& e : {
             // 陈大文 and his own organisation: each keeps the whole conversation.
             Expected{demoAtCentre, kDemoUserId, "personal", 3, 2},
             Expected{kDemoUserId, centre, "business", 3, 1},
             // The platform and the centre, both organisation accounts here.
             Expected{demoAtCentre, platform, "business", 2, 1},
             Expected{operatorAtPlatform, centre, "business", 2, 1},
         }) {
        SCOPED_TRACE((e.owner + " with " + e.partner).toStdString());
        ASSERT_TRUE(waitUntil([&] {
            return awaitTask(a.db->getMessagesForConversation(e.partner, e.owner, e.type)).size() == e.messages;
        }));
        const auto c = awaitTask(a.db->getConversation(e.partner, e.owner, e.type));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->unreadCount, e.unread);
    }
    // This log text would mean a message was skipped because its id was already in the shared
    // database.
    EXPECT_FALSE(log.contains("already stored")) << log.lines().join(u'\n').toStdString();
}

// Writer and reader are never connected together, so every message has to wait on the server until
// the reader's account is switched to.
TEST_F(DevChatTest, OnePersonsAccountsWriteToEachOtherBySwitchingBackAndForth)
{
    const QString demoToken = signIn("+85260000001");
    AuthService::publish(SessionSnapshot{demoToken, std::nullopt, false});
    const QString centreToken = awaitTask(auth.getTokenForAccount(kCommunityCentreId, "tenant"));
    ASSERT_FALSE(centreToken.isEmpty());
    const Account demo = personal(kDemoUserId, demoToken);
    const Account centre{kCommunityCentreId, "栖谷社区服务中心", "https://a/c.png", centreToken, "business", "",
                         std::nullopt,       std::nullopt};
    const QString demoAtCentre = kDemoUserId + "_" + kCommunityCentreId;

    // One data directory, one chat connection at a time.
    int subscriptions = 0;
    const auto become = [&](const Account& account, const QString& address) {
        // Does nothing if the account is already active: no new subscription would follow, and the
        // wait below would run into its time limit. `connected()` comes first because it also
        // guards against a null chat service.
        if (a.im && a.connected() && a.chat()->stompId() == address) return true;
        if (!a.im) {
            open(a, 1, account, *account.token, stomp.url());
        } else {
            a.account = account;
            a.sessionToken = *account.token;
            a.im->handleAccountChange();
        }
        ++subscriptions;
        return waitUntil([&] { return a.connected() && a.chat()->stompId() == address; }) &&
               waitUntil([&] { return stomp.framesOf("SUBSCRIBE").size() == subscriptions; });
    };
    const auto messages = [&](const QString& partner, const QString& owner, const QString& type) {
        return awaitTask(a.db->getMessagesForConversation(partner, owner, type));
    };

    struct Turn
    {
        Account writer;
        QString writerAddress;
        Account reader;
        QString readerAddress;
        QString text;
        // The reader's side of the conversation.
        QString partner, owner, type;
    };
    const QList<Turn> turns{
        {demo, kDemoUserId, centre, demoAtCentre, "中心下周的讲座还有位吗？", kDemoUserId, kCommunityCentreId,
         "business"},
        {centre, demoAtCentre, demo, kDemoUserId, "还有名额，已为你预留。", demoAtCentre, kDemoUserId, "personal"},
        {demo, kDemoUserId, centre, demoAtCentre, "谢谢！", kDemoUserId, kCommunityCentreId, "business"},
    };
    for (int i = 0; i < turns.size(); ++i) {
        const Turn& t = turns[i];
        SCOPED_TRACE(t.text.toStdString());
        ASSERT_TRUE(become(t.writer, t.writerAddress));
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        awaitTask(a.chat()->sendChatMessage(MessageRequest::text(t.readerAddress, uuid, t.text)));
        // The message must have reached the server before the switch closes the connection that
        // carries it.
        ASSERT_TRUE(waitUntil([&] { return stomp.framesOf("SEND").size() == i + 1; }));
        ASSERT_TRUE(become(t.reader, t.readerAddress));
        // Messages are listed oldest first, so the newest is the last one. Comparing its id keeps
        // an earlier turn's message from satisfying the wait.
        ASSERT_TRUE(waitUntil([&] {
            const QList<ChatMessage> got = messages(t.partner, t.owner, t.type);
            return !got.isEmpty() && got.last().uuid == uuid;
        }));
        const ChatMessage got = messages(t.partner, t.owner, t.type).last();
        EXPECT_EQ(got.content, t.text);
        // For the centre's reply the sender is the joined address, not the organisation's id.
        EXPECT_EQ(got.sender, t.writerAddress);
        EXPECT_FALSE(got.isMe);
    }
    // Each message reached its reader once, and its writer's own copy once.
    const auto received = [&](const QString& partner, const QString& owner, const QString& type) {
        const QList<ChatMessage> all = messages(partner, owner, type);
        return std::count_if(all.cbegin(), all.cend(), [](const ChatMessage& m) { return !m.isMe; });
    };
    EXPECT_EQ(received(kDemoUserId, kCommunityCentreId, "business"), 2);
    EXPECT_EQ(received(demoAtCentre, kDemoUserId, "personal"), 1);
    // The centre received 2 messages and wrote 1. The demo user's side is the reverse, 1 received
    // and 2 written, so both hold 3.
    EXPECT_EQ(messages(kDemoUserId, kCommunityCentreId, "business").size(), 3);
    // Connecting the demo user once more must not bring the centre's reply a second time.
    ASSERT_TRUE(become(demo, kDemoUserId));
    spin(300ms);
    EXPECT_EQ(received(demoAtCentre, kDemoUserId, "personal"), 1);
    EXPECT_EQ(messages(demoAtCentre, kDemoUserId, "personal").size(), 3);
}

TEST_F(DevChatTest, AMessageDeliveredLiveIsNotKeptForLater)
{
    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000002");
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    open(b, 2, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 2; }));
    awaitTask(a.chat()->sendChatMessage(
        MessageRequest::text(kOtherUserId, QUuid::createUuid().toString(QUuid::WithoutBraces), "在吗？")));
    // Shows that B has received the message live, before the second connection is made.
    ASSERT_TRUE(waitUntil([this] { return b.im->totalUnreadCount() == 1; }));

    // B's next connection gets nothing again.
    Instance again;
    // Same account, different directory: B's first database already holds the message and could
    // not show whether it was sent again.
    open(again, 3, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 3; }));
    spin(300ms);
    EXPECT_TRUE(awaitTask(again.db->getMessagesForConversation(kDemoUserId, kOtherUserId, "personal")).isEmpty());
    close(again);
}

TEST_F(DevChatTest, AMessageForAConnectionOnItsWayOutWaitsForTheAccountsNextOne)
{
    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000002");
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 1; }));

    // B's old socket as an account switch leaves it: it said DISCONNECT and
    // has its receipt, and closes once it gets round to it; what it is sent
    // meanwhile it never reads.
    QWebSocket old;
    // Collects the raw text of every frame the server sends, so the test can look for particular
    // frame types by name.
    QStringList got;
    QObject::connect(&old, &QWebSocket::textMessageReceived, [&got](const QString& text) { got << text; });
    old.open(QUrl(stomp.url()));
    ASSERT_TRUE(waitUntil([&] { return old.state() == QAbstractSocket::ConnectedState; }));
    const auto sendFrame = [&old](const StompFrame& frame) {
        old.sendTextMessage(QString::fromUtf8(frame.encode()));
    };
    // The frames are written by hand because the test needs a socket that stays open after its
    // DISCONNECT.
    sendFrame({"CONNECT", {{"accept-version", "1.2"}, {"Authorization", "Bearer " + tokenB.toUtf8()}}, {}});
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty() && got.first().startsWith("CONNECTED"); }));
    sendFrame({"SUBSCRIBE", {{"id", "sub-0"}, {"destination", "/user/queue/private"}}, {}});
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SUBSCRIBE").size() == 2; }));
    sendFrame({"DISCONNECT", {{"receipt", "bye"}}, {}});
    // The receipt proves that the server has processed the DISCONNECT, so the message sent next is
    // certain to come after it.
    ASSERT_TRUE(waitUntil([&] { return !got.filter("RECEIPT").isEmpty(); }));

    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    awaitTask(a.chat()->sendChatMessage(MessageRequest::text(kOtherUserId, uuid, "你在换账号吗？")));
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SEND").size() == 1; }));
    // Leaves time for a delivery to the old socket to show up before checking that there was none.
    spin(200ms);
    EXPECT_TRUE(got.filter("MESSAGE").isEmpty()) << "sent after its DISCONNECT";
    old.close();

    // B's next connection has it.
    open(b, 2, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    // The message has to turn up here exactly once and with the same id, having waited on the
    // server since the old connection signed off.
    ASSERT_TRUE(waitUntil([&] {
        const QList<ChatMessage> atB =
            awaitTask(b.db->getMessagesForConversation(kDemoUserId, kOtherUserId, "personal"));
        return atB.size() == 1 && atB[0].uuid == uuid;
    })) << "the message went to the closing socket and was lost";
}

TEST_F(DevChatTest, AnAddressKeepsItsNewestWaitingMessagesAndSaysWhichItDropped)
{
    QStringList lines;
    chat.log = [&lines](const QString& line) { lines << line; };
    // The callback refers to the local `lines`, while `chat` belongs to the fixture and outlives
    // the test body. Removing it on every exit, failed assertions included, keeps teardown from
    // writing to a destroyed list.
    const auto quiet = qScopeGuard([this] { chat.log = nullptr; });
    // Lowers the limit so that five messages are enough to exceed it.
    chat.keptPerAddress = 3;
    const QString tokenA = signIn("+85260000001");
    const QString tokenB = signIn("+85260000002");
    open(a, 1, personal(kDemoUserId, tokenA), tokenA, stomp.url());
    ASSERT_TRUE(waitUntil([this] { return a.connected() && stomp.framesOf("SUBSCRIBE").size() == 1; }));

    // B is not connected: five messages for it, of which three may wait.
    QStringList uuids;
    for (int i = 0; i < 5; ++i) {
        uuids << QUuid::createUuid().toString(QUuid::WithoutBraces);
        awaitTask(a.chat()->sendChatMessage(MessageRequest::text(kOtherUserId, uuids.last(), QString::number(i))));
    }
    ASSERT_TRUE(waitUntil([this] { return stomp.framesOf("SEND").size() == 5; }));
    // With room for three, the fourth message pushes out the first and the fifth pushes out the
    // second, which gives two log lines in that order. Each must name the recipient and the
    // message dropped.
    const QStringList dropped = lines.filter("dropped");
    ASSERT_EQ(dropped.size(), 2) << lines.join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(dropped[i].contains(kOtherUserId)) << dropped[i].toStdString();
        EXPECT_TRUE(dropped[i].contains(uuids[i])) << dropped[i].toStdString();
    }

    open(b, 2, personal(kOtherUserId, tokenB), tokenB, stomp.url());
    const auto atB = [this] {
        return awaitTask(b.db->getMessagesForConversation(kDemoUserId, kOtherUserId, "personal"));
    };
    ASSERT_TRUE(waitUntil([&] { return atB().size() == 3; }));
    // Reaching three does not rule out a fourth, so the test waits a little longer before
    // comparing the list.
    spin(200ms);
    QStringList received;
    for (const ChatMessage& m : atB())
        received << m.uuid;
    // Leaving out the first two ids gives messages 2, 3 and 4, in the order they were sent.
    EXPECT_EQ(received, uuids.mid(2)) << "the newest three, in order";
}

TEST_F(DevChatTest, ATokenOfNobodyIsRefused)
{
    // The claims name the demo user, an account that exists. What sets this token apart is that
    // another issuer made it.
    const QString foreign = TokenIssuer().issue({1790000000000000001, "USER", std::nullopt});
    open(a, 1, personal(kDemoUserId, foreign), foreign, stomp.url());
    // The refusal comes as a STOMP error after the socket has opened, so the client never gets as
    // far as subscribing.
    ASSERT_TRUE(waitUntil([this] { return log.contains("[StompChatService] STOMP Error: "); }));
    EXPECT_TRUE(stomp.framesOf("SUBSCRIBE").isEmpty());
    EXPECT_FALSE(a.connected());
}

// Connects twice to a TLS chat server with the same token, before and after its certificate
// authority is added, so that trust is the one thing that differs. It uses no fixture because its
// servers need certificates.
TEST(DevChatTls, OnlyTheDevelopmentCaMakesTheChatTrusted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess makeCa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Directs the script's output to the temporary directory, from which the server's certificate,
    // its key and `ca.pem` are read below.
    env.insert("NESTVALE_DEV_CA_DIR", dir.path());
    makeCa.setProcessEnvironment(env);
    makeCa.start(QStringLiteral(NESTVALE_SOURCE_DIR "/scripts/dev-ca"), {});
    ASSERT_TRUE(makeCa.waitForFinished(60'000));
    ASSERT_EQ(makeCa.exitCode(), 0) << makeCa.readAllStandardError().toStdString();
    QString error;
    const auto tls = serverTls(dir.filePath("server.pem"), dir.filePath("server.key"), &error);
    ASSERT_TRUE(tls) << error.toStdString();

    TokenIssuer issuer;
    DevChat chat([&issuer](const QByteArray& header) { return issuer.verifyBearer(header); });
    // Port 0 lets the system choose a free port; the URL below asks the server which one it got.
    StompServer stomp(StompServer::Listen{0, tls});
    RestServer chatHttp(RestServer::Listen{0, tls});
    ASSERT_TRUE(stomp.isListening());
    chat.install(stomp, chatHttp);
    // The name the emulator build uses; the certificate covers it.
    const QString url = QStringLiteral("wss://localhost:%1").arg(stomp.port());
    const QString token = issuer.issue({7, "USER", std::nullopt});

    QTemporaryDir data;
    AppDatabase::Options options;
    options.filePath = data.filePath("nestvale_db.sqlite");
    options.secretStore = std::make_shared<MemorySecretStore>();
    AppDatabase db(options);
    LogCapture log;
    StompChatService::Settings settings;
    settings.log = &log.logger;
    settings.reconnectDelay = 200ms;
    // The default TLS configuration applies to the whole process, so it is saved here and put back
    // at the end to keep the added authority out of later tests.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    {
        // The repositories are null because this test goes no further than connecting.
        StompChatService untrusting({token, "7", "personal", "7", url}, {&db, nullptr, nullptr, nullptr},
                                    settings);
        ASSERT_TRUE(waitUntil([&] { return log.contains("[StompChatService] WebSocket Error: "); }));
        // The handshake fails before any STOMP frame is sent, so the token never leaves the
        // client.
        EXPECT_TRUE(stomp.framesOf("CONNECT").isEmpty());
        // Ends the reconnect attempts, due every 200 ms, so this service cannot connect once the
        // authority is trusted.
        untrusting.dispose();
    }
    ASSERT_TRUE(addTrustedCaCertificates(dir.filePath("ca.pem")));
    {
        StompChatService trusting({token, "7", "personal", "7", url}, {&db, nullptr, nullptr, nullptr},
                                  settings);
        EXPECT_TRUE(waitUntil([&] { return trusting.status() == StompConnectionStatus::connected; }));
        trusting.dispose();
        // Lets the closing connection finish while the service and the database still exist.
        spin(100ms);
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

} // namespace
