// The conversation list as the dashboard's messages tab: the rows of the
// current account from the store, their previews and badges, and the rows
// following the store's writes.
#include "features/auth/auth_fixture.h"
#include "features/chat/session_list_controller.h"
#include "features/dashboard/dashboard_controller.h"
#include "platform/i18n/translations.h"
#include "route_names.h"
#include "support/model_check.h"
#include "support/pictures.h"
#include "support/served_object_store.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Without a nickname both names stay unset, which leads to the unknown-user title. The owner
// defaults to account "7", which signIn makes current; another owner makes a row that must not
// show.
Conversation conversation(const QString& partner, std::optional<QString> nickname,
                          std::optional<QString> last, int unread, qint64 time,
                          const QString& owner = QStringLiteral("7"))
{
    Conversation c;
    c.chatTargetId = partner;
    c.nickname = std::move(nickname);
    // This has to read c.nickname, since the parameter has just been moved from.
    c.username = c.nickname;
    c.lastMessage = std::move(last);
    c.lastMessageTime = time;
    c.unreadCount = unread;
    c.ownerId = owner;
    c.ownerType = QStringLiteral("personal");
    return c;
}

// SetUp leaves the app without an account. Tests fill the store through db() and sign in before
// they open the tab, except for the guest test, which never signs in.
class SessionListTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        // The object store, so that pictures named by their path load.
        serveObjectStore(server, chatSocketUrl);
        server.on("GET", "/pictures/*", pngReply());
        launch(QStringLiteral("/dashboard"));
    }

    void signIn() { awaitTask(session().initializeSession("7", userToken("signed-in"))); }
    AppDatabase& db() const { return *ServiceRegistry::instance().find<AppDatabase>(); }

    /// Shows the messages tab of a fresh dashboard (its controller binds to
    /// the account current at that moment).
    void openMessagesTab()
    {
        Router::instance().offAll(Routes::dashboard());
        // The dashboard's items have to exist before the index changes, and the second wait
        // confirms that index 1 really brought up the conversation list.
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "tab_messages") != nullptr; }, 3s));
        ServiceRegistry::instance().find<DashboardController>()->changeIndex(1);
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "sessionListScreen") != nullptr; }, 3s));
        settle();
    }
    // The pointer may be null while no list is open. waitForRows allows for that, whereas rows()
    // does not and belongs after it.
    SessionListController* controller() const
    {
        return ServiceRegistry::instance().tryFind<SessionListController>();
    }

    /// The rows on screen: "title | preview | badge" (preview "[picture line]"
    /// for the picture line, badge "-" when none shows).
    QStringList rows() const
    {
        // Titles, previews and badges are read from the visible items, while the order is that of
        // the controller's entries. An entry whose item is missing or hidden is skipped, so the
        // result can be shorter than the model.
        QStringList out;
        for (const Conversation& c : controller()->entries()) {
            QQuickItem* row = findItem(page(), "conversation_" + c.chatTargetId);
            if (!row || !row->isVisible()) continue;
            const bool picture = findItem(row, "conversationPicturePreview")->isVisible();
            // The picture line and the text preview exclude each other; this fails if both show or
            // neither does.
            EXPECT_NE(picture, findItem(row, "conversationPreview")->isVisible());
            const QString preview = picture
                                        ? QStringLiteral("[picture line]")
                                        : findItem(row, "conversationPreview")->property("text").toString();
            const QString badge = findItem(row, "unreadBadge")->isVisible()
                                      ? findItem(row, "unreadBadgeText")->property("text").toString()
                                      : QStringLiteral("-");
            out << findItem(row, "conversationTitle")->property("text").toString() + " | " + preview + " | " +
                       badge;
        }
        return out;
    }
    // This counts the model's rows, not the items on screen, which may follow a little later. That
    // is why some callers settle before they read rows().
    bool waitForRows(int n) const
    {
        return waitUntil([&] { return controller() && controller()->conversations()->rowCount() == n; }, 5s);
    }
};

TEST_F(SessionListTest, PreviewsTitlesAndBadgesOfTheCurrentAccountsRows)
{
    signIn();
    // The list keeps the order the store yields them in.
    const QList<Conversation> stored{
        conversation("u1", QStringLiteral("阿强"), std::nullopt, 0, 9000),
        conversation("u2", QStringLiteral("阿芳"), QStringLiteral(""), 1, 8000),
        conversation("u3", QStringLiteral("小美"), QStringLiteral("[图片]"), 12, 7000),
        conversation("u4", QStringLiteral("<b>Bob</b>"), QStringLiteral("https://cdn.example/a.png"), 0,
                     6000),
        conversation("u5", std::nullopt, QStringLiteral("im/2024/PIC.JPG"), 0, 5000),
        conversation("u6", QStringLiteral("Ann"), QStringLiteral("see photo.png"), 0, 4000),
        conversation("u7", QStringLiteral("Kim"), QStringLiteral("<i>hi</i>"), 3, 3000),
        conversation("u8", QStringLiteral("别人的"), QStringLiteral("不该出现"), 5, 9999,
                     QStringLiteral("8")),
    };
    // The times fall from 9000 to 3000 in the order listed. The row of account "8" has 9999 and
    // would come out on top if the owner were ignored, so 7 of the 8 rows are expected.
    for (const Conversation& c : stored)
        awaitTask(db().addOrUpdateConversation(c));
    openMessagesTab();
    ASSERT_TRUE(waitForRows(7));
    settle();

    // Going through the translations keeps the expected texts independent of the language in use.
    const QString none = tr_(QStringLiteral("no_messages"));
    // A missing last message and an empty one give the same text. An address or a path ending in a
    // picture's extension becomes the picture line, even with ".JPG" in capitals, but "see
    // photo.png" is a sentence and stays text. A count of 0 shows no badge.
    EXPECT_EQ(rows(), (QStringList{
                          "阿强 | " + none + " | -",
                          "阿芳 | " + none + " | 1",
                          "小美 | [图片] | 12",
                          "<b>Bob</b> | [picture line] | -",
                          tr_(QStringLiteral("unknown_user")) + " | [picture line] | -",
                          "Ann | see photo.png | -",
                          "Kim | <i>hi</i> | 3",
                      }));
    EXPECT_FALSE(findItem(item("sessionList"), "emptyText")->isVisible());
    // Peer text is never read as markup.
    EXPECT_EQ(findItem(item("conversation_u4"), "conversationTitle")->property("textFormat").toInt(),
              static_cast<int>(Qt::PlainText));
    EXPECT_EQ(findItem(item("conversation_u7"), "conversationPreview")->property("textFormat").toInt(),
              static_cast<int>(Qt::PlainText));
    EXPECT_TRUE(findItem(item("conversation_u5"), "conversationAvatarIcon")->isVisible());
}

TEST_F(SessionListTest, ARowStoredWithTheServersPathStillShowsItsPicture)
{
    signIn();
    // Earlier versions stored a publisher's path as it came.
    Conversation byPath = conversation("u1", QStringLiteral("阿强"), std::nullopt, 0, 9000);
    // The three rows cover the forms an avatar can be stored in here: a path from the server, a
    // web address and a local file.
    byPath.avatarUri = QStringLiteral("/avatars/u1.png");
    Conversation byAddress = conversation("u2", QStringLiteral("阿芳"), std::nullopt, 0, 8000);
    byAddress.avatarUri = server.baseUrl() + "/pictures/u2.png";
    Conversation byFile = conversation("u3", QStringLiteral("小美"), std::nullopt, 0, 7000);
    byFile.avatarUri = QStringLiteral("file:///home/u/u3.png");
    for (const Conversation& c : {byPath, byAddress, byFile})
        awaitTask(db().addOrUpdateConversation(c));
    openMessagesTab();
    ASSERT_TRUE(waitForRows(3));
    const QString store = server.baseUrl() + "/store";
    // Reads the address the row's picture was told to load; an empty one means that there is
    // nothing to load.
    const auto source = [&](const char* row) {
        return findItem(item(row), "conversationAvatarPicture")->property("source").toUrl();
    };
    // The path is appended to the store's address, while the full address of the next row is left
    // as it is.
    EXPECT_EQ(source("conversation_u1"), QUrl(store + "/avatars/u1.png"));
    EXPECT_EQ(source("conversation_u2"), QUrl(server.baseUrl() + "/pictures/u2.png"));
    // A file address from the store is not loaded: the source stays empty and the icon takes its
    // place.
    EXPECT_EQ(source("conversation_u3"), QUrl());
    EXPECT_TRUE(findItem(item("conversation_u3"), "conversationAvatarIcon")->isVisible());
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/u1.png"));
}

TEST_F(SessionListTest, RowsFollowTheStoresWritesWithoutMoving)
{
    signIn();
    // The times 1000 and 500 put u1 above u2 when the list is first read.
    awaitTask(db().addOrUpdateConversation(
        conversation("u1", QStringLiteral("阿强"), QStringLiteral("早"), 0, 1000)));
    awaitTask(db().addOrUpdateConversation(
        conversation("u2", QStringLiteral("阿芳"), QStringLiteral("你好"), 2, 500)));
    openMessagesTab();
    ASSERT_TRUE(waitForRows(2));
    // Created once the first two rows are there, so it watches the changes that the writes below
    // cause.
    ModelCheck check(controller()->conversations());

    // A message of a shown partner changes its row but does not move it up,
    // though it is now the latest.
    ChatMessage m;
    m.uuid = QStringLiteral("m-1");
    m.content = QStringLiteral("在吗");
    m.type = MessageTypeEnum::text;
    m.sender = QStringLiteral("u2");
    m.receiver = QStringLiteral("7");
    // For an incoming message the partner is the sender. Together with the owner's id and type
    // this names the conversation whose row has to change.
    m.chatTargetId = QStringLiteral("u2");
    // 2000 is later than u1's 1000, so a list sorted anew by time would put this row first.
    m.sendTime = 2000;
    m.ownerId = QStringLiteral("7");
    m.ownerType = QStringLiteral("personal");
    awaitTask(db().storeIncomingMessage(m));
    // The stored count of 2 plus this message makes 3, and the preview turns from 你好 to 在吗.
    ASSERT_TRUE(waitUntil([&] { return rows().value(1) == "阿芳 | 在吗 | 3"; }, 5s))
        << rows().join('\n').toStdString();
    EXPECT_EQ(rows(), (QStringList{"阿强 | 早 | -", "阿芳 | 在吗 | 3"}));

    // A new partner adds a row where the store yields it.
    awaitTask(db().addOrUpdateConversation(
        conversation("u3", QStringLiteral("小美"), QStringLiteral("嗨"), 1, 3000)));
    ASSERT_TRUE(waitForRows(3));
    settle();
    // u3 has the latest time of all, 3000, and still comes last: rows already shown keep their
    // places.
    EXPECT_EQ(rows(), (QStringList{"阿强 | 早 | -", "阿芳 | 在吗 | 3", "小美 | 嗨 | 1"}));

    awaitTask(db().clearUnreadCount("u2", "7", "personal"));
    // Clearing the count hides the badge but leaves the last message in place.
    ASSERT_TRUE(waitUntil([&] { return rows().value(1) == "阿芳 | 在吗 | -"; }, 5s));
}

TEST_F(SessionListTest, AGuestSeesTheEmptyText)
{
    // The row belongs to account "7". The store is therefore not empty, and the list has no rows
    // only because nobody is signed in.
    awaitTask(db().addOrUpdateConversation(
        conversation("u1", QStringLiteral("阿强"), QStringLiteral("早"), 1, 1000)));
    openMessagesTab();
    settle();
    EXPECT_EQ(controller()->conversations()->rowCount(), 0);
    // (The dashboard's other tabs have lists of their own.)
    QQuickItem* empty = findItem(item("sessionList"), "emptyText");
    // Checked with ASSERT because the next lines would follow a null pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(), tr_(QStringLiteral("no_sessions")));
}

} // namespace
