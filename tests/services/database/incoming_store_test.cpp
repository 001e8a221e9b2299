// An incoming chat message and its conversation update as one store job:
// counts that are never lost, a preview that only moves forward in time,
// a refused uuid that writes nothing, and a burst whose frames fail alone.
#include "database_fixture.h"

#include "platform/sqlite/live_query.h"
#include "platform/sqlite/sqlite_error.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

ChatMessage incoming(QString uuid, QString partner, qint64 sendTime, QString content = "hello")
{
    ChatMessage m;
    m.uuid = uuid;
    m.content = content;
    m.sender = partner;
    m.receiver = "7";
    m.chatTargetId = partner;
    m.sendTime = sendTime;
    m.ownerId = "7";
    m.ownerType = "personal";
    return m;
}

ChatMessage own(QString uuid, QString partner, qint64 sendTime)
{
    ChatMessage m = incoming(uuid, partner, sendTime, "mine");
    m.sender = "7";
    m.receiver = partner;
    m.isMe = true;
    m.isRead = true;
    return m;
}

class IncomingStoreTest : public DatabaseTest
{
protected:
    std::optional<Conversation> stored(const QString& partner)
    {
        return awaitTask(db->getConversation(partner, "7", "personal"));
    }

    std::unique_ptr<AppDatabase> db = open();
};

TEST_F(IncomingStoreTest, AFirstMessageMakesAnUnnamedConversation)
{
    const Conversation c = awaitTask(db->storeIncomingMessage(incoming("m1", "9", 1000)));
    EXPECT_EQ(c.chatTargetId, "9");
    EXPECT_EQ(c.unreadCount, 1);
    EXPECT_EQ(c.lastMessage, "hello");
    EXPECT_EQ(c.lastMessageTime, 1000);
    EXPECT_EQ(c.nickname, std::nullopt);
    EXPECT_EQ(c.username, std::nullopt);
    EXPECT_FALSE(c.isGroup);
    EXPECT_EQ(awaitTask(db->getMessagesForConversation("9", "7", "personal")).size(), 1);

    // The owner's own message starts a conversation with nothing unread.
    EXPECT_EQ(awaitTask(db->storeIncomingMessage(own("m2", "10", 1000))).unreadCount, 0);
}

TEST_F(IncomingStoreTest, CountsRiseByOneExceptForOwnMessagesAndThePreviewOnlyMovesForward)
{
    struct Step
    {
        ChatMessage message;
        int unread;
        QString preview;
        qint64 time;
    };
    const QList<Step> steps = {
        {incoming("a", "9", 2000, "first"), 1, "first", 2000},
        {incoming("b", "9", 3000, "second"), 2, "second", 3000},
        {incoming("c", "9", 2500, "late video"), 3, "second", 3000}, // older: counted, not shown
        {own("d", "9", 3000), 3, "mine", 3000},                      // as new as the stored one
        {incoming("e", "9", 4000, "third"), 4, "third", 4000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message.uuid.toStdString());
        const Conversation c = awaitTask(db->storeIncomingMessage(s.message));
        EXPECT_EQ(c.unreadCount, s.unread);
        EXPECT_EQ(c.lastMessage, s.preview);
        EXPECT_EQ(c.lastMessageTime, s.time);
    }
}

TEST_F(IncomingStoreTest, ManyAtOnceLoseNoIncrement)
{
    LiveQuery<qint64>* total = db->watchTotalUnreadCount("7", "personal", nullptr);
    std::unique_ptr<LiveQuery<qint64>> owned(total);
    // Issued without waiting, as frames arrive.
    std::vector<QCoro::Task<Conversation>> jobs;
    for (int i = 0; i < 50; ++i)
        jobs.push_back(db->storeIncomingMessage(incoming(QString("m%1").arg(i), "9", 1000 + i)));
    for (auto& job : jobs)
        awaitTask(std::move(job));
    EXPECT_EQ(stored("9")->unreadCount, 50);
    EXPECT_EQ(stored("9")->lastMessageTime, 1049);
    EXPECT_TRUE(waitUntil([&] { return total->value() == 50; }));
}

TEST_F(IncomingStoreTest, AMessageThatFailsInABurstFailsAloneAndLeavesNoRow)
{
    awaitTask(db->storeIncomingMessage(incoming("m0", "9", 1000)));
    // Partner 66's conversation row is refused after its message row went in.
    raw()->exec(R"(CREATE TRIGGER "refuse_66" BEFORE INSERT ON "conversations" WHEN NEW."chat_target_id" = '66' )"
                R"(BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    // Another connection holds the write lock, so the frames below queue up
    // behind the first one and are stored together.
    const auto holder = raw();
    holder->exec("BEGIN IMMEDIATE");
    std::vector<QCoro::Task<Conversation>> jobs;
    jobs.push_back(db->storeIncomingMessage(incoming("a", "9", 2000)));
    jobs.push_back(db->storeIncomingMessage(incoming("b", "66", 2001)));
    jobs.push_back(db->storeIncomingMessage(incoming("m0", "11", 2002, "hijack")));
    jobs.push_back(db->storeIncomingMessage(incoming("c", "9", 2003, "last")));
    holder->exec("COMMIT");

    EXPECT_EQ(awaitTask(std::move(jobs[0])).unreadCount, 2);
    EXPECT_THROW(awaitTask(std::move(jobs[1])), SqliteError);
    EXPECT_THROW(awaitTask(std::move(jobs[2])), ChatMessageConflictError);
    const Conversation last = awaitTask(std::move(jobs[3]));
    EXPECT_EQ(last.unreadCount, 3);
    EXPECT_EQ(last.lastMessage, "last");
    EXPECT_EQ(column(*raw(), R"(SELECT "uuid" || ' ' || "content" FROM "chat_messages" ORDER BY "uuid")"),
              (QStringList{"a hello", "c last", "m0 hello"}));
    EXPECT_EQ(stored("66"), std::nullopt);
    EXPECT_EQ(stored("11"), std::nullopt);
}

TEST_F(IncomingStoreTest, AMessageDeliveredAgainIsNotUnreadAgain)
{
    awaitTask(db->storeIncomingMessage(incoming("m1", "9", 1000)));
    const Conversation again = awaitTask(db->storeIncomingMessage(incoming("m1", "9", 1000)));
    EXPECT_EQ(again.unreadCount, 1);
    EXPECT_EQ(column(*raw(), R"(SELECT "uuid" FROM "chat_messages")"), QStringList{"m1"});
    EXPECT_EQ(awaitTask(db->storeIncomingMessage(incoming("m2", "9", 1001))).unreadCount, 2);
}

TEST_F(IncomingStoreTest, AUuidOfAnotherConversationWritesNothing)
{
    awaitTask(db->storeIncomingMessage(incoming("m1", "9", 1000)));
    EXPECT_THROW(awaitTask(db->storeIncomingMessage(incoming("m1", "11", 2000, "hijack"))),
                 ChatMessageConflictError);
    EXPECT_EQ(stored("11"), std::nullopt);
    EXPECT_EQ(stored("9")->unreadCount, 1);
    EXPECT_EQ(column(*raw(), R"(SELECT "content" FROM "chat_messages")"), QStringList{"hello"});
}

TEST_F(IncomingStoreTest, NamingFillsOnlyAConversationWithoutName)
{
    awaitTask(db->storeIncomingMessage(incoming("m1", "9", 1000)));
    EXPECT_TRUE(awaitTask(db->nameConversation("9", "7", "personal", "阿明", "https://a/9.png")));
    EXPECT_EQ(stored("9")->nickname, "阿明");
    EXPECT_EQ(stored("9")->username, "阿明");
    EXPECT_EQ(stored("9")->avatarUri, "https://a/9.png");
    EXPECT_EQ(stored("9")->unreadCount, 1);
    // Named meanwhile: a late lookup does not rename it.
    EXPECT_FALSE(awaitTask(db->nameConversation("9", "7", "personal", "用户9", std::nullopt)));
    EXPECT_EQ(stored("9")->nickname, "阿明");

    // An empty name is no name; without an avatar the stored one stays.
    raw()->exec(R"(UPDATE "conversations" SET "nickname" = '', "username" = 'kept')");
    EXPECT_TRUE(awaitTask(db->nameConversation("9", "7", "personal", "阿明仔", std::nullopt)));
    EXPECT_EQ(stored("9")->nickname, "阿明仔");
    EXPECT_EQ(stored("9")->username, "kept");
    EXPECT_EQ(stored("9")->avatarUri, "https://a/9.png");
    EXPECT_FALSE(awaitTask(db->nameConversation("404", "7", "personal", "nobody", std::nullopt)));
}

TEST_F(IncomingStoreTest, TheServersCopyOfAnOwnMessageReplacesTheEchoAndNoOtherCopyDoes)
{
    // The echo of organisation account 34 is sent as the personal id 7; the
    // server's copy comes from "7_34".
    auto echo = [] {
        ChatMessage m = own("e1", "9", 1000);
        m.ownerId = "34";
        m.ownerType = "business";
        m.type = MessageTypeEnum::image;
        m.content = "[图片]";
        m.thumbnailUrl = m.fullImageUrl = QStringLiteral("/home/me/garden.png");
        return m;
    };
    auto copy = [&echo] {
        ChatMessage m = echo();
        m.sender = "7_34";
        m.sendTime = 2000;
        m.thumbnailUrl = m.fullImageUrl = QStringLiteral("https://bucket.test/im/garden.png");
        return m;
    };
    auto business = [this] { return awaitTask(db->getConversation("9", "34", "business")); };

    struct Refused
    {
        const char* what;
        ChatMessage message;
    };
    ChatMessage fromPartner = copy();
    fromPartner.sender = "9";
    fromPartner.isMe = false;
    ChatMessage otherPartner = copy();
    otherPartner.receiver = otherPartner.chatTargetId = "10";
    for (const Refused& r : {Refused{"the partner's", fromPartner}, Refused{"of another partner", otherPartner}}) {
        SCOPED_TRACE(r.what);
        awaitTask(db->addMessage(echo()));
        EXPECT_THROW(awaitTask(db->storeIncomingMessage(r.message)), ChatMessageConflictError);
        EXPECT_THROW(awaitTask(db->addMessage(r.message)), ChatMessageConflictError);
        EXPECT_EQ(column(*raw(), R"(SELECT "sender" || ' ' || "thumbnail_url" FROM "chat_messages")"),
                  QStringList{"7 /home/me/garden.png"});
        EXPECT_EQ(business(), std::nullopt);
    }

    const Conversation c = awaitTask(db->storeIncomingMessage(copy()));
    EXPECT_EQ(c.lastMessage, "[图片]");
    EXPECT_EQ(c.lastMessageTime, 2000);
    EXPECT_EQ(c.unreadCount, 0);
    const QList<ChatMessage> rows = awaitTask(db->getMessagesForConversation("9", "34", "business"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).sender, "7_34");
    EXPECT_EQ(rows.at(0).thumbnailUrl, "https://bucket.test/im/garden.png");
    EXPECT_EQ(rows.at(0).sendTime, 2000);
    // The chat screen stores the same copy again.
    awaitTask(db->addMessage(copy()));
    EXPECT_EQ(awaitTask(db->getMessagesForConversation("9", "34", "business")).size(), 1);

    // The same uuid under another owner is that owner's row: it neither
    // replaces the organisation's nor is refused.
    ChatMessage otherOwner = copy();
    otherOwner.ownerId = "7";
    otherOwner.ownerType = "personal";
    otherOwner.thumbnailUrl = QStringLiteral("https://bucket.test/im/other.png");
    awaitTask(db->storeIncomingMessage(otherOwner));
    EXPECT_EQ(awaitTask(db->getMessagesForConversation("9", "34", "business")).at(0).thumbnailUrl,
              "https://bucket.test/im/garden.png");
    EXPECT_EQ(awaitTask(db->getMessagesForConversation("9", "7", "personal")).size(), 1);
}

TEST_F(IncomingStoreTest, OneMessageForTwoLocalAccountsIsNewsToEach)
{
    // Personal account 7 writes to its own organisation 34, whose account is
    // also on this computer: the server delivers the one message, under one
    // uuid, to both sides.
    ChatMessage sent = own("u1", "7_34", 1000);
    const Conversation mine = awaitTask(db->storeIncomingMessage(sent));
    EXPECT_EQ(mine.unreadCount, 0);

    ChatMessage received = incoming("u1", "7", 1000, "mine");
    received.receiver = "7_34";
    received.ownerId = "34";
    received.ownerType = "business";
    const Conversation theirs = awaitTask(db->storeIncomingMessage(received));
    EXPECT_EQ(theirs.chatTargetId, "7");
    EXPECT_EQ(theirs.unreadCount, 1) << "not seen before by this account";
    EXPECT_EQ(theirs.lastMessage, "mine");
    // Delivered again to the organisation: still one unread, one row each.
    EXPECT_EQ(awaitTask(db->storeIncomingMessage(received)).unreadCount, 1);
    EXPECT_EQ(column(*raw(), R"(SELECT "owner_id" || ' ' || "chat_target_id" || ' ' || "is_me"
                               FROM "chat_messages" ORDER BY rowid)"),
              (QStringList{"7 7_34 1", "34 7 0"}));
    EXPECT_EQ(stored("7_34")->unreadCount, 0);
}

} // namespace
