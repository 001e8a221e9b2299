/*
 * Checks what a tap on a user's avatar leads to: the conversation built for the current account,
 * and the action sheet that either opens the chat or blocks the user. The first test calls the
 * builder directly. The sheet tests go through the shared Router and Feedback, where showFor puts
 * up a request, waits for its answer and then acts on the chosen entry. A test therefore has to
 * answer the request before it awaits the task.
 */
#include "features/common/user_avatar_menu.h"

#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

Account account(const QString& id, const QString& type)
{
    Account a;
    a.accountId = id;
    a.type = type;
    return a;
}

TEST(UserAvatarMenu, TheChatBelongsToTheCurrentAccount)
{
    // The id "7" occurs with both types, so the type has to be carried over from the account and
    // cannot be derived from the id.
    for (const Account& owner : {account("7", "personal"), account("7", "business"), account("31", "business")}) {
        // The id has 19 digits, more than a double can hold exactly, so a detour through floating
        // point would change the text.
        const Conversation c = UserAvatarMenu::conversationWith(1234567890123456789, "阿明", "", owner);
        EXPECT_EQ(c.chatTargetId, "1234567890123456789");
        EXPECT_EQ(c.nickname, QString("阿明"));
        EXPECT_EQ(c.avatarUri, QString());
        EXPECT_FALSE(c.isGroup);
        EXPECT_EQ(c.unreadCount, 0);
        EXPECT_EQ(c.ownerId, owner.accountId);
        EXPECT_EQ(c.ownerType, owner.type);
        EXPECT_FALSE(c.username || c.lastMessage || c.lastMessageTime || c.lastMessageUuid);
    }
}

class UserAvatarMenuSheet : public ::testing::Test
{
protected:
    // Router and Feedback are single instances that outlive a test, so they are cleared both here
    // and in TearDown. The routes have to be set before the first push.
    void SetUp() override
    {
        Router::instance().reset();
        Router::instance().setRoutes({{"/feed-detail", {}, {}, Transition::Default, {}},
                                      {"/chat", {}, {}, Transition::RightToLeft, {}}});
        Router::instance().push("/feed-detail");
        Feedback::instance().dismissAll();
    }
    void TearDown() override
    {
        Feedback::instance().dismissAll();
        Router::instance().reset();
    }
};

TEST_F(UserAvatarMenuSheet, NobodySignedInOrNoUserOpensNothing)
{
    struct Case
    {
        const char* name;
        std::optional<Account> owner;
        qint64 userId;
    };
    // The first case has a valid user but no account; the other two have an account but an id that
    // is not positive.
    const Case cases[] = {
        {"nobody signed in", std::nullopt, 5},
        {"a record without its user", account("7", "personal"), 0},
        {"a negative id", account("7", "personal"), -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The await returns although nobody answers, which already shows that no sheet is being
        // waited for.
        awaitTask(UserAvatarMenu::showFor(c.owner, [](qint64) {}, c.userId, "x", ""));
        EXPECT_TRUE(Feedback::instance().openRequests().empty());
    }
}

TEST_F(UserAvatarMenuSheet, ChatEntryOpensTheChatWithTheCurrentAccountsConversation)
{
    QList<qint64> blocked;
    // The task is kept, not awaited: it stops at the open sheet, and awaiting it here would wait
    // for an answer that only comes below.
    auto task = UserAvatarMenu::showFor(account("31", "business"), [&](qint64 id) { blocked << id; }, 42, "小明",
                                        "https://a/b.png");
    ASSERT_EQ(Feedback::instance().openRequests().size(), 1u);
    const Feedback::Request sheet = Feedback::instance().openRequests().front();
    EXPECT_EQ(sheet.entries, (QStringList{tr_("chat_action"), "拉黑"}));
    // The answer is the index into the entries checked above: 0 is the chat, 1 blocks the user.
    Feedback::instance().answer(sheet.id, 0);
    awaitTask(std::move(task));
    ASSERT_EQ(Router::instance().currentRoute(), "/chat");
    const auto chat = Router::instance().arguments().value<Conversation>();
    EXPECT_EQ(chat.chatTargetId, "42");
    EXPECT_EQ(chat.ownerId, "31");
    EXPECT_EQ(chat.ownerType, "business");
    EXPECT_TRUE(blocked.isEmpty());

    // The second entry blocks that user.
    Router::instance().back();
    auto again = UserAvatarMenu::showFor(account("7", "personal"), [&](qint64 id) { blocked << id; }, 42, "小明", "");
    Feedback::instance().answer(Feedback::instance().openRequests().front().id, 1);
    awaitTask(std::move(again));
    EXPECT_EQ(blocked, QList<qint64>{42});
    // Blocking calls the callback with the user's id and leaves the page as it was.
    EXPECT_EQ(Router::instance().currentRoute(), "/feed-detail");
}

} // namespace
