// The chat screen against the loopback REST and STOMP servers: opening a
// conversation, receiving, sending with the local echo, and the checks that
// keep a send from being shown as sent or going out for the wrong account.
#include "features/auth/auth_fixture.h"
#include "features/chat/chat_controller.h"
#include "route_names.h"
#include "routes.h"
#include "services/chat_fixture.h"
#include "services/im_service.h"
#include "services/stomp_chat_service.h"
#include "support/pictures.h"
#include "support/stomp_server.h"

#include <QJsonDocument>

using namespace nestvale;
using namespace nestvale::test;

namespace {

Conversation partner(const QString& id, const QString& nickname, const QString& owner = QStringLiteral("7"),
                     const QString& type = QStringLiteral("personal"))
{
    Conversation c;
    c.chatTargetId = id;
    c.nickname = nickname;
    c.username = nickname;
    c.ownerId = owner;
    c.ownerType = type;
    return c;
}

class ChatScreenTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        chatSocketUrl = stomp.url();
        serveSignIn();
        server.on("GET", "/pictures/*", pngReply());
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
    }

    AppDatabase& db() const { return *ServiceRegistry::instance().find<AppDatabase>(); }
    StompChatService* connection() const
    {
        return ServiceRegistry::instance().find<IMService>()->chatService();
    }
    bool waitConnected()
    {
        return waitUntil(
                   [&] { return connection() && connection()->status() == StompConnectionStatus::connected; },
                   10s) &&
               stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private");
    }
    void open(Conversation c)
    {
        c.avatarUri = server.baseUrl() + "/pictures/" + c.chatTargetId + ".png";
        AppRoutes::openChat(c);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
        settle();
    }
    ChatController& chat() const { return *ServiceRegistry::instance().find<ChatController>(); }
    QStringList shown() const
    {
        QStringList out;
        for (const ChatMessage& m : chat().entries())
            out << (m.isMe ? "me: " : "them: ") + m.content;
        return out;
    }
    void deliver(const QString& uuid, const QString& from, const QString& to, const QString& text)
    {
        EXPECT_TRUE(stomp.sendMessage(stomp.lastPeer(), "/user/queue/private",
                                      textFrame(uuid, from, to, 1'700'000'000'000, text)));
    }
    using Snackbars = QList<QPair<QString, QString>>;

    StompServer stomp;
};

TEST_F(ChatScreenTest, OpeningStoresTheConversationAndClearsItsUnreadCount)
{
    Conversation known = partner("9", "旧名");
    known.lastMessage = QStringLiteral("早晨");
    known.lastMessageTime = 5000;
    known.unreadCount = 3;
    awaitTask(db().addOrUpdateConversation(known));

    open(partner("9", "阿强"));
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(db().getConversation("9", "7", "personal"))->unreadCount == 0; }, 5s));
    const Conversation row = *awaitTask(db().getConversation("9", "7", "personal"));
    EXPECT_EQ(row.nickname, QStringLiteral("阿强"));
    EXPECT_EQ(row.lastMessage, QStringLiteral("早晨")) << "the preview stays";
    EXPECT_EQ(row.lastMessageTime, 5000);
    EXPECT_EQ(textOf("pageTitle"), QStringLiteral("阿强"));
    tap("backButton");

    open(partner("10", "新朋友"));
    ASSERT_TRUE(
        waitUntil([&] { return awaitTask(db().getConversation("10", "7", "personal")).has_value(); }, 5s));
    EXPECT_FALSE(awaitTask(db().getConversation("10", "7", "personal"))->lastMessage.has_value());
}

TEST_F(ChatScreenTest, ReceivingAndSendingKeepOneEntryPerMessage)
{
    ASSERT_TRUE(waitConnected());
    open(partner("9", "阿强"));
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));

    deliver("a1", "9", "7", "在吗");
    deliver("a2", "5", "7", "别的人");
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{"them: 在吗"}; }, 5s))
        << shown().join('|').toStdString();

    // Blanks send nothing; a text gives an echo and one SEND.
    EXPECT_FALSE(chat().sendMessage("   \n "));
    ASSERT_TRUE(chat().sendMessage("  你好  "));
    EXPECT_EQ(shown(), (QStringList{"them: 在吗", "me: 你好"}));
    ASSERT_TRUE(stomp.waitForFrames("SEND", 1));
    const QJsonObject sent = QJsonDocument::fromJson(stomp.framesOf("SEND").at(0).body).object();
    const QString uuid = chat().entries().at(1).uuid;
    EXPECT_EQ(sent.value("receiver").toString(), "9");
    EXPECT_EQ(sent.value("uuid").toString(), uuid);
    EXPECT_EQ(sent.value("text").toString(), "你好");

    // The server's copy replaces the echo.
    deliver(uuid, "7", "9", "你好");
    settle();
    spin(300ms);
    EXPECT_EQ(shown(), (QStringList{"them: 在吗", "me: 你好"}));
    EXPECT_FALSE(chat().isFailed(uuid));
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(db().getMessagesForConversation("9", "7", "personal")).size() == 2; }, 5s));
}

TEST_F(ChatScreenTest, SendingWithoutAConnectionStoresNothing)
{
    ASSERT_TRUE(waitConnected());
    stomp.onConnect = [](const ClientFrame&) {
        StompServer::ConnectDecision d;
        d.kind = StompServer::ConnectDecision::Kind::Ignore;
        return d;
    };
    stomp.cutAll();
    ASSERT_TRUE(waitUntil([&] { return connection()->status() != StompConnectionStatus::connected; }, 5s));
    open(partner("9", "阿强"));
    EXPECT_FALSE(chat().sendMessage("你好"));
    EXPECT_TRUE(chat().entries().isEmpty());
    EXPECT_EQ(Feedback::instance().snackbarHistory(), (Snackbars{{"错误", "连接已断开，无法发送消息。"}}));
    spin(200ms);
    EXPECT_TRUE(awaitTask(db().getMessagesForConversation("9", "7", "personal")).isEmpty());
}

TEST_F(ChatScreenTest, AnotherAccountsConversationNeitherSendsNorReceives)
{
    ASSERT_TRUE(waitConnected());
    open(partner("9", "阿强", "34", "business"));
    EXPECT_TRUE(chat().ownedByOtherAccount());
    EXPECT_TRUE(isShown("otherAccountBar"));
    EXPECT_FALSE(chat().sendMessage("你好"));
    deliver("b1", "9", "7", "给个人账户的");
    spin(300ms);
    EXPECT_TRUE(chat().entries().isEmpty());
    EXPECT_TRUE(stomp.framesOf("SEND").isEmpty());
    // The frame stays the connection owner's.
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(db().getMessagesForConversation("9", "7", "personal")).size() == 1; }, 5s));
    EXPECT_TRUE(awaitTask(db().getMessagesForConversation("9", "34", "business")).isEmpty());
}

} // namespace
