// The IM service following the session's current account: one chat
// connection at a time, the identity from the session's token, and the
// unread total of the current account.
#include "chat_fixture.h"

#include "services/im_service.h"

#include "support/jwt.h"

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

Account account(QString id, QString type, std::optional<QString> token)
{
    return Account{id, "name " + id, "https://a/" + id + ".png", token, type, "", std::nullopt, std::nullopt};
}

Conversation unread(QString partner, QString owner, QString type, int count)
{
    Conversation c;
    c.chatTargetId = partner;
    c.nickname = "partner";
    c.unreadCount = count;
    c.ownerId = owner;
    c.ownerType = type;
    return c;
}

class IMServiceTest : public ChatTest
{
protected:
    IMServiceTest()
    {
        im = std::make_unique<IMService>(
            IMService::Session{[this] { return current; }, [this] { return bearer; }}, *db, stomp.url(),
            [this](StompChatService::Identity identity, QObject* parent) {
                identities << identity.stompId + "/" + identity.ownerId + "/" + identity.ownerType;
                auto* s = new StompChatService(std::move(identity), deps(), settings(), parent);
                return s;
            },
            &log.logger);
        QObject::connect(im.get(), &IMService::chatServiceChanged, [this] {
            events << (im->chatService() ? "service " + im->chatService()->stompId()
                                         : QStringLiteral("no service"));
        });
        QObject::connect(im.get(), &IMService::totalUnreadCountChanged,
                         [this](qint64 total) { events << QStringLiteral("unread %1").arg(total); });
    }
    void TearDown() override
    {
        // The services it ended store what their frames brought into the
        // fixture's database until they have finished.
        im->close();
        EXPECT_TRUE(waitUntil([this] { return !im->servicesFinishing(); }, 5s))
            << "an ended chat service did not finish";
        im.reset();
        ChatTest::TearDown();
    }

    void become(std::optional<Account> next, std::optional<QString> sessionToken)
    {
        current = std::move(next);
        bearer = std::move(sessionToken);
        im->handleAccountChange();
    }

    const QString userToken = jwt({{"user_id", "12"}, {"id_type", "USER"}});
    const QString tenantToken = jwt({{"user_id", 12}, {"id_type", "TENANT"}});

    std::optional<Account> current;
    std::optional<QString> bearer;
    std::unique_ptr<IMService> im;
    QStringList identities;
    QStringList events;
};

TEST_F(IMServiceTest, APersonalAccountGetsOneServiceAndItsUnreadTotal)
{
    awaitTask(db->addOrUpdateConversation(unread("7", "12", "personal", 2)));
    awaitTask(db->addOrUpdateConversation(unread("8", "12", "business", 5))); // another account's
    become(account("12", "personal", userToken), userToken);
    ASSERT_NE(im->chatService(), nullptr);
    EXPECT_EQ(identities, QStringList{"12/12/personal"});
    ASSERT_TRUE(waitUntil([this] { return im->totalUnreadCount() == 2; }));
    awaitTask(db->addOrUpdateConversation(unread("9", "12", "personal", 3)));
    EXPECT_TRUE(waitUntil([this] { return im->totalUnreadCount() == 5; }));
    EXPECT_TRUE(
        waitUntil([this] { return im->chatService()->status() == StompConnectionStatus::connected; }));
    EXPECT_TRUE(
        log.contains("[IMService] Creating StompChatService with stompId: 12, ownerId: 12, ownerType: "
                     "personal, url: " +
                     stomp.url()));
    const QStringList lines = log.lines();
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(userToken.section('.', 1, 1))) << line.toStdString();
}

TEST_F(IMServiceTest, SwitchingAccountsEndsTheOldServiceFirst)
{
    awaitTask(db->addOrUpdateConversation(unread("7", "12", "personal", 2)));
    awaitTask(db->addOrUpdateConversation(unread("8", "34", "business", 4)));
    become(account("12", "personal", userToken), userToken);
    ASSERT_TRUE(waitUntil([this] { return im->totalUnreadCount() == 2; }));
    QPointer<StompChatService> personal = im->chatService();
    ASSERT_TRUE(waitUntil([&] { return personal->status() == StompConnectionStatus::connected; }));
    events.clear();

    become(account("34", "business", tenantToken), tenantToken);
    EXPECT_EQ(events.mid(0, 3), (QStringList{"no service", "unread 0", "service 12_34"}));
    EXPECT_TRUE(!personal || personal->isDisposed());
    EXPECT_EQ(identities.last(), "12_34/34/business");
    ASSERT_TRUE(waitUntil([this] { return im->totalUnreadCount() == 4; }));
    // The old one ends with DISCONNECT and goes.
    EXPECT_TRUE(stomp.waitForFrames("DISCONNECT", 1));
    EXPECT_TRUE(waitUntil([&] { return personal.isNull(); }));
    // Its rows no longer count.
    awaitTask(db->addOrUpdateConversation(unread("7", "12", "personal", 9)));
    spin(100ms);
    EXPECT_EQ(im->totalUnreadCount(), 4);
}

TEST_F(IMServiceTest, ARenewedTokenKeepsTheConnectionAndSignsInTheNextOne)
{
    become(account("12", "personal", userToken), userToken);
    QPointer<StompChatService> held = im->chatService();
    ASSERT_TRUE(waitUntil([&] { return held->status() == StompConnectionStatus::connected; }));
    const QString renewed = jwt({{"user_id", "12"}, {"id_type", "USER"}, {"jti", "renewed"}});
    become(account("12", "personal", renewed), renewed);
    EXPECT_EQ(im->chatService(), held.data());
    EXPECT_EQ(identities.size(), 1);
    EXPECT_EQ(held->status(), StompConnectionStatus::connected);

    stomp.cut(stomp.lastPeer());
    ASSERT_TRUE(stomp.waitForFrames("CONNECT", 2, 5s));
    EXPECT_EQ(stomp.framesOf("CONNECT").value(1).header("Authorization"), "Bearer " + renewed.toUtf8());
    ASSERT_TRUE(stomp.waitForFrames("SUBSCRIBE", 2, 5s));
    EXPECT_EQ(stomp.framesOf("SUBSCRIBE").value(1).header("Authorization"), "Bearer " + renewed.toUtf8());
}

TEST_F(IMServiceTest, NoServiceWithoutAnAccountATokenOrAnIdentity)
{
    awaitTask(db->addOrUpdateConversation(unread("7", "12", "personal", 2)));
    awaitTask(db->addOrUpdateConversation(unread("8", "34", "business", 4)));
    struct Case
    {
        const char* what;
        std::optional<Account> account;
        std::optional<QString> bearer;
        QString logLine;
    };
    const QList<Case> cases = {
        {"signed out", std::nullopt, std::nullopt, {}},
        {"an organisation kept without a token", account("34", "business", std::nullopt), userToken, {}},
        {"a token that is not a JWT", account("12", "personal", "opaque"), QStringLiteral("opaque"),
         "[IMService] JWT decode failed for activeToken: "},
        {"a token without user_id", account("12", "personal", userToken), jwt({{"id_type", "USER"}}),
         "[IMService] Could not determine personalAccountId from activeToken, returning."},
        {"no session token", account("12", "personal", userToken), std::nullopt,
         "[IMService] Could not determine personalAccountId from activeToken, returning."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        become(account("12", "personal", userToken), userToken);
        ASSERT_TRUE(waitUntil([this] { return im->totalUnreadCount() == 2; }));
        log.clear();
        become(c.account, c.bearer);
        EXPECT_EQ(im->chatService(), nullptr);
        EXPECT_EQ(im->totalUnreadCount(), 0);
        spin(50ms);
        EXPECT_EQ(im->totalUnreadCount(), 0);
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
    }
}

TEST_F(IMServiceTest, ClosingEndsTheServiceAndTheCount)
{
    become(account("12", "personal", userToken), userToken);
    QPointer<StompChatService> held = im->chatService();
    ASSERT_TRUE(waitUntil([&] { return held->status() == StompConnectionStatus::connected; }));
    im->close();
    EXPECT_TRUE(held->isDisposed());
    awaitTask(db->addOrUpdateConversation(unread("7", "12", "personal", 2)));
    spin(100ms);
    EXPECT_EQ(im->totalUnreadCount(), 0);
    become(account("12", "personal", userToken), userToken); // closed: follows nothing any more
    EXPECT_EQ(identities.size(), 1);
}

TEST_F(IMServiceTest, ATokenOrIdentityWithALineBreakIsRefusedWithoutAnAttempt)
{
    struct Case
    {
        QString what;
        QString accountToken;
        QString bearer;
        QString cut;
    };
    QList<Case> cases;
    for (const QString& cut : {QStringLiteral("\r"), QStringLiteral("\n"), QString(QChar(u'\0'))}) {
        const QString name = QString::fromLatin1(cut.toUtf8().toPercentEncoding());
        cases << Case{"token " + name, userToken + cut + "receipt:x", userToken, cut};
        const QString claim = jwt({{"user_id", "12" + cut + "destination:/x"}, {"id_type", "USER"}});
        cases << Case{"claim " + name, claim, claim, cut};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        log.clear();
        become(account("12", "personal", c.accountToken), c.bearer);
        QPointer<StompChatService> held = im->chatService();
        ASSERT_NE(held, nullptr);
        QList<StompConnectionStatus> seen;
        QObject watcher; // the service outlives this case's locals
        QObject::connect(held, &StompChatService::statusChanged, &watcher,
                         [&seen](StompConnectionStatus s) { seen << s; });
        EXPECT_EQ(held->status(), StompConnectionStatus::error);
        spin(700ms); // past two reconnection delays
        EXPECT_EQ(held->status(), StompConnectionStatus::error);
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_TRUE(stomp.peers().isEmpty());
        EXPECT_TRUE(log.contains("[StompChatService] Not connecting"));
        const QStringList lines = log.lines();
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(c.accountToken.section('.', 1, 1))) << line.toStdString();
            EXPECT_FALSE(line.contains("receipt:x")) << line.toStdString();
            // Nor does the identity break a line of its own.
            EXPECT_FALSE(line.contains("12" + c.cut + "destination")) << line.toStdString();
        }
        become(std::nullopt, std::nullopt);
    }

    // A renewed token that cannot travel ends the connection, with no new attempt.
    become(account("12", "personal", userToken), userToken);
    QPointer<StompChatService> held = im->chatService();
    ASSERT_TRUE(waitUntil([&] { return held->status() == StompConnectionStatus::connected; }));
    become(account("12", "personal", userToken + "\nreceipt:x"), userToken);
    EXPECT_EQ(im->chatService(), held.data());
    EXPECT_EQ(held->status(), StompConnectionStatus::error);
    EXPECT_TRUE(waitUntil([&] { return stomp.openCount() == 0; }));
    spin(700ms);
    EXPECT_EQ(stomp.framesOf("CONNECT").size(), 1);
    EXPECT_EQ(held->status(), StompConnectionStatus::error);
}

} // namespace
