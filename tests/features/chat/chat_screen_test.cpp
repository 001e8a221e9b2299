// The chat screen against the loopback REST and STOMP servers: opening a
// conversation, receiving, sending with the local echo, and the checks that
// keep a send from being shown as sent or going out for the wrong account.
#include "features/auth/auth_fixture.h"
#include "features/chat/chat_controller.h"
#include "platform/http/api_client.h"
#include "platform/http/api_exception.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/upload_credentials.h"
#include "route_names.h"
#include "features/chat/chat_route.h"
#include "routes.h"
#include "services/chat_fixture.h"
#include "services/im_service.h"
#include "services/stomp_chat_service.h"
#include "support/loopback_network_access_manager.h"
#include "support/model_check.h"
#include "support/object_store_server.h"
#include "support/pictures.h"
#include "support/stomp_server.h"

#include <QImage>
#include <QJsonDocument>

#include <functional>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Builds a conversation as seen by its owner: id is the other side, owner and type say which of
// the user's accounts it belongs to. The defaults are the personal account "7" that SetUp() signs
// in. The username just repeats the nickname.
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

// Puts the app between a REST server and a STOMP server, both on loopback, so a test can act as
// the chat partner and also inspect what the app sent. Tests that need a live connection call
// waitConnected() first, and those that upload call serveUploads() as well.
class ChatScreenTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // The socket address has to be set before launch(), which starts the app that will connect
        // to it.
        chatSocketUrl = stomp.url();
        serveSignIn();
        server.on("GET", "/pictures/*", pngReply());
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
    }

    AppDatabase& db() const { return *ServiceRegistry::instance().find<AppDatabase>(); }
    // Can return null while no chat connection exists, so the waits below test the pointer before
    // using it.
    StompChatService* connection() const
    {
        return ServiceRegistry::instance().find<IMService>()->chatService();
    }
    // Waits for both ends: the client says it is connected and the server has seen the
    // subscription to the private queue. Without the second part a test could deliver a message
    // before anyone listens for it.
    bool waitConnected()
    {
        return waitUntil(
                   [&] { return connection() && connection()->status() == StompConnectionStatus::connected; },
                   10s) &&
               stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private");
    }
    void open(Conversation c)
    {
        // Overwrites any avatar the caller set with one the loopback server can answer. Tests
        // about the avatar itself therefore call openChat() directly.
        c.avatarUri = server.baseUrl() + "/pictures/" + c.chatTargetId + ".png";
        openChat(c);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
        settle();
    }
    ChatController& chat() const { return *ServiceRegistry::instance().find<ChatController>(); }
    // Reduces the controller's entries to side and text, so a comparison catches wrong order,
    // duplicates and a message on the wrong side at once.
    QStringList shown() const
    {
        QStringList out;
        for (const ChatMessage& m : chat().entries())
            out << (m.isMe ? "me: " : "them: ") + m.content;
        return out;
    }
    // Plays the server's part and pushes a text frame to the newest connection. The send time is
    // fixed, so a test can recognise the stored values that came from this frame. Needs
    // waitConnected() first.
    void deliver(const QString& uuid, const QString& from, const QString& to, const QString& text)
    {
        EXPECT_TRUE(stomp.sendMessage(stomp.lastPeer(), "/user/queue/private",
                                      textFrame(uuid, from, to, 1'700'000'000'000, text)));
    }
    using Snackbars = QList<QPair<QString, QString>>;

    /// Uploads go to a loopback object store under "/im".
    void serveUploads()
    {
        ASSERT_TRUE(objectStore.listen());
        objectStore.addAccount({upload::kKeyId, upload::kSecret, upload::kToken, upload::kRegion});
        ServiceRegistry& registry = ServiceRegistry::instance();
        FileRepository::Settings settings;
        // A short retry delay keeps a repeated upload from slowing the test down.
        settings.retryDelay = 20ms;
        registry.remove<FileRepository>();
        registry.putPermanent(std::make_unique<FileRepository>(
            *registry.find<ApiClient>(), *registry.find<AppConfig>(), settings,
            std::make_shared<LoopbackNetworkAccessManager>(objectStore.port())));
    }
    /// A picture file; the next picture dialog answers with it.
    QString pickWhenAsked()
    {
        const QString path = dir.filePath("garden.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path);
        // The timer fires only once the event loop runs again, after this function has returned,
        // so the caller can still open the dialog afterwards. For the same reason the path is
        // captured by value. The dialog has 2 s to appear before the attempt is given up.
        QTimer::singleShot(0, [path] {
            waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s);
            if (auto open = MediaPicker::instance().openRequest())
                MediaPicker::instance().answer(open->id, {QUrl::fromLocalFile(path)});
        });
        return path;
    }
    // Decodes the body of each SEND frame received so far, oldest connection included; the list
    // grows over the whole test.
    QList<QJsonObject> sends() const
    {
        QList<QJsonObject> out;
        for (const ClientFrame& f : stomp.framesOf("SEND"))
            out << QJsonDocument::fromJson(f.body).object();
        return out;
    }
    bool askedForImUpload() const
    {
        for (const RecordedRequest& r : server.requestsTo("GET", "/oss/acs/sts"))
            if (r.query.contains("IM_RESOURCE_PUT")) return true;
        return false;
    }

    StompServer stomp;
    ObjectStoreServer objectStore{upload::kEndpoint};
};

TEST_F(ChatScreenTest, OpeningStoresTheConversationAndClearsItsUnreadCount)
{
    // The stored row differs from the one opened in nickname, preview and unread count, which
    // shows what opening updates (name, count) and what it must leave alone (last message and its
    // time).
    Conversation known = partner("9", "旧名");
    known.lastMessage = QStringLiteral("早晨");
    known.lastMessageTime = 5000;
    known.unreadCount = 3;
    awaitTask(db().addOrUpdateConversation(known));

    open(partner("9", "阿强"));
    // Opening writes to the database asynchronously, so the count is polled. The row was stored
    // above, hence the unchecked dereference; for the unknown partner "10" below the wait is for
    // the row itself.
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
    tap("backButton");
    // The registry finds the controller by its type, so the old one has to be gone before the next
    // wait for a controller can mean the new one.
    ASSERT_TRUE(waitUntil([] { return !ServiceRegistry::instance().hasInstance<ChatController>(); }, 3s));

    // A chat left at once, its controller gone, still marks its conversation read.
    Conversation unread = partner("11", "阿芳");
    unread.unreadCount = 2;
    awaitTask(db().addOrUpdateConversation(unread));
    // Uses openChat() and waits only for the controller, not for the page to settle as open()
    // does, so that going back comes as early as possible. The unread count must still fall from 2
    // to 0.
    openChat(partner("11", "阿芳"));
    ASSERT_TRUE(waitUntil([] { return ServiceRegistry::instance().hasInstance<ChatController>(); }, 3s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return !ServiceRegistry::instance().hasInstance<ChatController>(); }, 3s));
    EXPECT_TRUE(waitUntil(
        [&] { return awaitTask(db().getConversation("11", "7", "personal"))->unreadCount == 0; }, 5s));
}

TEST_F(ChatScreenTest, APartnersAvatarPathIsShownAndStoredAsAnAddress)
{
    // Whoever opened the chat with a path (a stored row of an earlier
    // version, an opener that handed it on as it came).
    Conversation c = partner("12", "阿明");
    c.avatarUri = QStringLiteral("avatars/12.png");
    openChat(c);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    const QString store = ServiceRegistry::instance().find<AppConfig>()->ossBaseUrl();
    // The path "avatars/12.png" has no leading slash, so one has to be put between it and the
    // store's address.
    EXPECT_EQ(chat().conversation()->avatarUri, store + "/avatars/12.png");
    std::optional<Conversation> row;
    // The assignment inside the condition keeps the row that ended the wait, and the check below
    // reads that same row.
    ASSERT_TRUE(waitUntil([&] { return (row = awaitTask(db().getConversation("12", "7", "personal"))).has_value(); },
                          5s));
    EXPECT_EQ(row->avatarUri, store + "/avatars/12.png");
    tap("backButton");

    // A local file is never a partner's picture.
    c = partner("13", "阿华");
    c.avatarUri = QStringLiteral("file:///home/u/13.png");
    openChat(c);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    EXPECT_FALSE(chat().conversation()->avatarUri.has_value());
}

TEST_F(ChatScreenTest, ReceivingAndSendingKeepOneEntryPerMessage)
{
    ASSERT_TRUE(waitConnected());
    open(partner("9", "阿强"));
    ModelCheck check(chat().messages());
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));

    // Both messages go to account "7", but the second comes from "5", who is not the partner of
    // the open chat, so only the first may be shown.
    deliver("a1", "9", "7", "在吗");
    deliver("a2", "5", "7", "别的人");
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{"them: 在吗"}; }, 5s))
        << shown().join('|').toStdString();

    // Blanks send nothing; a text gives an echo and one SEND.
    EXPECT_FALSE(chat().sendMessage("   \n "));
    // The surrounding spaces are trimmed from the echo and from the text that goes out.
    ASSERT_TRUE(chat().sendMessage("  你好  "));
    EXPECT_EQ(shown(), (QStringList{"them: 在吗", "me: 你好"}));
    ASSERT_TRUE(stomp.waitForFrames("SEND", 1));
    const QJsonObject sent = QJsonDocument::fromJson(stomp.framesOf("SEND").at(0).body).object();
    // The echo's id travels with the message; it is what lets the server's copy below be matched
    // to the entry already shown.
    const QString uuid = chat().entries().at(1).uuid;
    EXPECT_EQ(sent.value("receiver").toString(), "9");
    EXPECT_EQ(sent.value("uuid").toString(), uuid);
    EXPECT_EQ(sent.value("text").toString(), "你好");

    // The server's copy replaces the echo.
    deliver(uuid, "7", "9", "你好");
    settle();
    // The expected list is on screen before the copy arrives, so waiting for it would prove
    // nothing. A fixed pause gives a wrong second entry time to turn up.
    spin(300ms);
    EXPECT_EQ(shown(), (QStringList{"them: 在吗", "me: 你好"}));
    EXPECT_FALSE(chat().isFailed(uuid));
    // Two rows: the partner's "a1" and the user's own message, stored once although it came both
    // as echo and as copy. "a2" belongs to the conversation with "5".
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(db().getMessagesForConversation("9", "7", "personal")).size() == 2; }, 5s));
}

TEST_F(ChatScreenTest, SendingWithoutAConnectionStoresNothing)
{
    ASSERT_TRUE(waitConnected());
    // Set before the connections are cut, so that an automatic reconnect gets no answer and the
    // client stays disconnected for the rest of the test.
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
    // Nothing signals that a write did not happen, so the test gives a late one time to land
    // before it looks.
    spin(200ms);
    EXPECT_TRUE(awaitTask(db().getMessagesForConversation("9", "7", "personal")).isEmpty());
}

TEST_F(ChatScreenTest, AnotherAccountsConversationNeitherSendsNorReceives)
{
    ASSERT_TRUE(waitConnected());
    // The conversation belongs to business account "34" while the app is connected as personal
    // account "7", with the same partner "9" under both. Only the owner tells the two
    // conversations apart.
    open(partner("9", "阿强", "34", "business"));
    EXPECT_TRUE(chat().ownedByOtherAccount());
    EXPECT_TRUE(isShown("otherAccountBar"));
    EXPECT_FALSE(chat().sendMessage("你好"));
    deliver("b1", "9", "7", "给个人账户的");
    // Allows the message time to reach the open chat if it were wrongly let through; the checks
    // after it are for things that must not happen.
    spin(300ms);
    EXPECT_TRUE(chat().entries().isEmpty());
    EXPECT_TRUE(stomp.framesOf("SEND").isEmpty());
    // The frame stays the connection owner's.
    ASSERT_TRUE(waitUntil(
        [&] { return awaitTask(db().getMessagesForConversation("9", "7", "personal")).size() == 1; }, 5s));
    EXPECT_TRUE(awaitTask(db().getMessagesForConversation("9", "34", "business")).isEmpty());
}

TEST_F(ChatScreenTest, AgentsGivenBesideTheConversationLabelTheirMessages)
{
    ASSERT_TRUE(waitConnected());
    // The agent is known by user id 57 while the messages come from "57_12", so the label depends
    // on matching the agent to that longer sender id.
    CustomerServiceAgentModel agent;
    agent.userId = 57;
    agent.nickname = QStringLiteral("小美");
    // Pushes the route by hand because open() passes a conversation only, and here the agents have
    // to travel beside it.
    Router::instance().push(
        Routes::chat(),
        QVariantMap{{"conversation", QVariant::fromValue(partner("57_12", "青山物业 - 小美"))},
                    {"agents", QVariant::fromValue(QList<CustomerServiceAgentModel>{agent})}});
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));
    deliver("c1", "57_12", "7", "您好");
    ASSERT_TRUE(waitUntil([&] { return chat().entries().size() == 1; }, 5s));
    EXPECT_EQ(chat().entries().at(0).agentNickname, QStringLiteral("小美"));
}

TEST_F(ChatScreenTest, APictureGoesOutAsItsUploadWithTheEchosId)
{
    serveUploads();
    // Registered before the picture is chosen, as the upload first asks for these credentials.
    // They allow the "/im" directory that the resource path is checked against below.
    server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/im")));
    ASSERT_TRUE(waitConnected());
    open(partner("9", "阿强"));
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));

    // The add button opens a bottom sheet with the album as its one entry;
    // dismissing it picks nothing.
    const auto openSheet = [&] {
        tap("attachButton");
        EXPECT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    };
    openSheet();
    const Feedback::Request sheet = dialog();
    EXPECT_EQ(sheet.kind, Feedback::Kind::Sheet);
    EXPECT_EQ(sheet.entries, QStringList{tr_("album")});
    EXPECT_EQ(sheet.icons, QStringList{"photo_library"});
    // An answer of -1 chooses no entry. The popup must have closed before the button is tapped
    // again, or the tap could meet the old sheet.
    Feedback::instance().answer(sheet.id, -1);
    waitForPopupsToClose();
    EXPECT_FALSE(MediaPicker::instance().openRequest().has_value());

    openSheet();
    tapOverlay("sheetEntry0");
    const QString path = pickWhenAsked();
    ASSERT_TRUE(waitUntil([&] { return chat().entries().size() == 1; }, 3s));
    // A copy, not a reference, since the controller's entry may change while the upload runs and
    // the checks below compare with the echo as it first appeared.
    const ChatMessage echo = chat().entries().at(0);
    EXPECT_EQ(echo.type, MessageTypeEnum::image);
    EXPECT_EQ(echo.content, "[图片]");
    EXPECT_EQ(echo.thumbnailUrl, path);
    EXPECT_EQ(echo.fullImageUrl, path);
    settle();
    // Under load the list may build the echo's row a few frames later.
    ASSERT_TRUE(waitUntil([&] { return isShown("message_" + echo.uuid); }, 3s));
    EXPECT_TRUE(item("message_" + echo.uuid)->property("localPicture").toBool());
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up anew at each poll, because the item may not exist yet in the first rounds.
            QQuickItem* picture = findItem(page(), "messagePicture");
            return picture && picture->property("status").toInt() == 1;
        },
        2s))
        << "the echo shows its file";

    ASSERT_TRUE(stomp.waitForFrames("SEND", 1));
    // Checked after the SEND arrived, when the upload is over: the message names the uploaded
    // resource and so cannot go out before it.
    EXPECT_TRUE(askedForImUpload());
    const QJsonObject sent = sends().at(0);
    EXPECT_EQ(sent.value("type").toString(), "IMAGE");
    EXPECT_EQ(sent.value("receiver").toString(), "9");
    // The same id as the echo's, so the finished picture belongs to the entry already on screen.
    EXPECT_EQ(sent.value("uuid").toString(), echo.uuid);
    EXPECT_EQ(sent.value("format").toString(), "png");
    const QJsonObject resource = sent.value("resource").toObject();
    EXPECT_TRUE(resource.value("path").toString().startsWith("/im/"))
        << resource.value("path").toString().toStdString();
    EXPECT_EQ(resource.value("resourceType").toString(), "IMAGE");
    // Thumbnail and full picture name the same resource, which is why the store holds a single
    // object.
    EXPECT_EQ(sent.value("resourceThumbnail").toObject(), resource);
    EXPECT_EQ(objectStore.keys(upload::kBucket).size(), 1);
    EXPECT_FALSE(chat().isFailed(echo.uuid));
    const QList<ChatMessage> stored = awaitTask(db().getMessagesForConversation("9", "7", "personal"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).thumbnailUrl, path) << "the stored echo keeps its file";

    // A tap shows the picture over the window, from its file; the back arrow closes it.
    tap("messagePicture");
    // Searched from the window's content item, because the viewer lies over the page and is not
    // found below page().
    QQuickItem* whole = findItem(app->window()->contentItem(), "viewerPicture");
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(waitUntil([&] { return whole->isVisible(); }, 2s));
    EXPECT_EQ(whole->property("source").toUrl(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(whole->property("chosenHere").toBool());
    QQuickItem* back = findItem(app->window()->contentItem(), "pictureBackButton");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier,
                      back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return !whole->isVisible(); }, 2s));
}

TEST_F(ChatScreenTest, APictureWhoseConnectionDroppedDuringItsUploadIsMarkedAndSentAgain)
{
    serveUploads();
    // Credentials held back for 600 ms keep the upload unfinished while the connection is cut,
    // which puts the loss between the echo and the SEND.
    server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/im")).after(600ms));
    ASSERT_TRUE(waitConnected());
    open(partner("9", "阿强"));
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));

    pickWhenAsked();
    // Starts the picture choice directly, without the sheet that another test covers.
    // pickWhenAsked() is already waiting to answer it.
    chat().sendImageMessage();
    ASSERT_TRUE(waitUntil([&] { return chat().entries().size() == 1; }, 3s));
    // Kept for the rest of the test: the failure mark, the resend and the frame finally sent are
    // all tied to this id.
    const QString uuid = chat().entries().at(0).uuid;
    // The upload is under way when the connection goes.
    stomp.onConnect = [](const ClientFrame&) {
        StompServer::ConnectDecision d;
        d.kind = StompServer::ConnectDecision::Kind::Ignore;
        return d;
    };
    stomp.cutAll();
    ASSERT_TRUE(waitUntil([&] { return chat().isFailed(uuid); }, 5s));
    EXPECT_TRUE(stomp.framesOf("SEND").isEmpty());
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (Snackbars{{"错误", "发送图片失败: " + tr_("connection_lost")}}));
    settle();
    EXPECT_TRUE(isShown("resendButton"));

    // Still disconnected: the echo stays marked.
    chat().resend(uuid);
    EXPECT_TRUE(chat().isFailed(uuid));

    // Without a handler the server accepts connections again. waitConnected() then waits for the
    // client's own reconnect, and the controller's status has to follow before the button is used.
    stomp.onConnect = nullptr;
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));
    tap("resendButton");
    EXPECT_FALSE(chat().isFailed(uuid));
    // No SEND was counted while disconnected, so the first one seen is the resend.
    ASSERT_TRUE(stomp.waitForFrames("SEND", 1));
    EXPECT_EQ(sends().at(0).value("uuid").toString(), uuid);
    EXPECT_EQ(chat().entries().size(), 1) << "the same entry, not a second one";
    // A failure could be reported after the frame left, so the mark is checked once more after a
    // pause.
    spin(200ms);
    EXPECT_FALSE(chat().isFailed(uuid));
}

TEST_F(ChatScreenTest, TheServersCopyOfASentMessageUpdatesItsConversation)
{
    // The echo's sender is the personal id; an organisation's copy comes
    // from "<user id>_<organisation id>".
    struct Case
    {
        QString ownerType;
        QString ownerId;
        QString stompId;
    };
    // The personal case must come first: the switch to the organisation is made inside the loop
    // and is not undone.
    for (const Case& c : {Case{"personal", "7", "7"}, Case{"business", "34", "7_34"}}) {
        SCOPED_TRACE(c.ownerType.toStdString());
        if (c.ownerType == "business") {
            ASSERT_TRUE(switchToSampleOrganisation().has_value());
            // The switch replaces the identity on the chat connection. Waiting for the new id
            // keeps waitConnected() from being satisfied by the personal account's connection.
            ASSERT_TRUE(waitUntil([&] { return connection() && connection()->stompId() == c.stompId; }, 3s));
        }
        ASSERT_TRUE(waitConnected());
        open(partner("9", "阿强", c.ownerId, c.ownerType));
        ASSERT_TRUE(waitUntil([&] { return chat().statusKey() == "connection_status_connected"; }, 5s));

        // Frames of the earlier case stay in the server's list, so the wait is relative: the first
        // case waits for 1 SEND, the second for 2.
        const int sent = int(stomp.framesOf("SEND").size());
        ASSERT_TRUE(chat().sendMessage("你好"));
        ASSERT_TRUE(stomp.waitForFrames("SEND", sent + 1));
        const QString uuid = chat().entries().at(0).uuid;
        // The echo carries "7" in both cases. In the business case the copy then comes from
        // "7_34", so it can be recognised as the user's own only if both forms are accepted.
        EXPECT_EQ(chat().entries().at(0).sender, "7");

        deliver(uuid, c.stompId, "9", "你好");
        // The copy has to update the preview of the conversation under the current owner; the
        // row's owner id and type are part of the lookup.
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto row = awaitTask(db().getConversation("9", c.ownerId, c.ownerType));
                return row && row->lastMessage == QStringLiteral("你好");
            },
            5s));
        const Conversation row = *awaitTask(db().getConversation("9", c.ownerId, c.ownerType));
        // This is the time set by deliver(), not the local clock's, so the server's time won. The
        // unread count stays 0 because the message is the user's own.
        EXPECT_EQ(row.lastMessageTime, 1'700'000'000'000);
        EXPECT_EQ(row.unreadCount, 0);
        EXPECT_EQ(row.nickname, QStringLiteral("阿强"));
        settle();
        EXPECT_EQ(shown(), QStringList{"me: 你好"});
        const QList<ChatMessage> stored =
            awaitTask(db().getMessagesForConversation("9", c.ownerId, c.ownerType));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.at(0).sender, c.stompId) << "the server's copy replaced the echo";
        EXPECT_EQ(stored.at(0).sendTime, 1'700'000'000'000);
        // The controller must be gone before the next case opens the same partner for another
        // owner, or the checks could read the old chat.
        tap("backButton");
        ASSERT_TRUE(waitUntil([] { return !ServiceRegistry::instance().hasInstance<ChatController>(); }, 3s));
    }
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

TEST_F(ChatScreenTest, AFailedSendsReasonReadsInTheInterfacesLanguage)
{
    struct Case
    {
        const char* locale;
        // Each case throws its real type, since sendFailureReason() gets only a std::exception
        // reference and has to tell the types apart at run time.
        std::function<void()> raise;
        QString reason;
    };
    // The two connection errors give the translated text whatever message they carry, so "no
    // connection" becomes "The connection was lost" in en_US. An ApiException keeps its own text
    // and status.
    const Case cases[] = {
        // The connection's own texts are English and for the log only.
        {"zh_CN", [] { throw ChatSendError(QStringLiteral("Not connected to the chat server")); }, "连接已断开"},
        {"zh_HK", [] { throw StompSendError(QStringLiteral("The connection did not take the message")); },
         "連接已斷開"},
        {"en_US", [] { throw ChatSendError(QStringLiteral("no connection")); }, "The connection was lost"},
        // A failure of the service already has its text form.
        {"zh_CN", [] { throw ApiException(QStringLiteral("上传失败"), 500); },
         "ApiException: 上传失败 (Status Code: 500)"},
    };
    Translations& translations = Translations::instance();
    // Translations is shared by the whole process, so the locale is remembered and put back for
    // the tests that follow.
    const AppLocale before(QLocale(translations.localeName()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        translations.setCurrentLocale(AppLocale(QLocale(QString::fromLatin1(c.locale))));
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(ChatController::sendFailureReason(e), c.reason);
        }
    }
    translations.setCurrentLocale(before);
}

} // namespace
