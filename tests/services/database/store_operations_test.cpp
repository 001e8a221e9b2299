// The key-value, chat, conversation and notification operations on a real
// file, including rows that a peer or another program could have shaped.
#include "database_fixture.h"

#include "platform/async/detached.h"
#include "platform/sqlite/sqlite_error.h"
#include "services/database/app_schema.h"

#include <limits>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// An incoming, unread message from partner 9 to account 7. The uuid, the owner and the owner type
// form its key in the table, while target and sender decide whether a second message with that key
// may overwrite the first.
ChatMessage message(QString uuid, QString owner = "7", QString target = "9", QString sender = "9")
{
    ChatMessage m;
    m.uuid = uuid;
    m.content = "hello";
    m.type = MessageTypeEnum::text;
    m.sender = sender;
    m.receiver = "7";
    m.isMe = false;
    m.chatTargetId = target;
    m.isRead = false;
    m.sendTime = 1700000000123;
    m.ownerId = owner;
    m.ownerType = "personal";
    return m;
}

// The optional columns are filled in as well, so a test can tell whether a later write replaced,
// cleared or kept them.
Conversation conversation(QString target, QString owner = "7", int unread = 0)
{
    Conversation c;
    c.chatTargetId = target;
    c.username = "bob";
    c.nickname = "Bob";
    c.avatarUri = "https://b/1.png";
    c.isGroup = false;
    c.lastMessage = "hello";
    c.lastMessageTime = 1700000000123;
    c.unreadCount = unread;
    c.lastMessageUuid = "m1";
    c.ownerId = owner;
    c.ownerType = "personal";
    return c;
}

// Takes milliseconds although the table stores whole seconds, which lets a test see how the rest
// is cut off.
Notification notification(QString id, qint64 ms, QString owner = "7")
{
    return Notification{id, "系统通知", "text of " + id, QDateTime::fromMSecsSinceEpoch(ms), false, owner,
                        "personal"};
}

class StoreTest : public DatabaseTest
{
protected:
    // GoogleTest makes a new fixture object for each test, so each starts with its own database.
    // Tests may reset or reopen it, as one below does to simulate a restart.
    std::unique_ptr<AppDatabase> db = open();
};

TEST_F(StoreTest, KeyValueRows)
{
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
    awaitTask(db->setKv("current_account_id", QString("7")));
    awaitTask(db->setKv("custom_navigation_config_7", QString(R"([{"id":"a"}])")));
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("7"));
    // Writing an existing key replaces its value and does not fail on the primary key.
    awaitTask(db->setKv("current_account_id", QString("8")));
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("8"));

    // none stores NULL: the row stays, its value reads as none.
    awaitTask(db->setKv("current_account_id", std::nullopt));
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
    EXPECT_EQ(column(*raw(), R"(SELECT "value" FROM "k_v_store" WHERE "key" = 'current_account_id')"),
              QStringList{"<null>"});

    // Keys and values are bound, never SQL.
    const QString hostile = R"(x'); DROP TABLE "accounts"; --)";
    // The text would end a quoted value and drop a table if it were pasted into the statement. It
    // is used as key and as value, so both places are covered.
    awaitTask(db->setKv(hostile, hostile));
    EXPECT_EQ(awaitTask(db->getKv(hostile)), hostile);

    awaitTask(db->deleteAllKv());
    EXPECT_EQ(awaitTask(db->getKv("custom_navigation_config_7")), std::nullopt);
    // The table still exists, so neither the hostile text nor deleting the keys reached beyond the
    // rows of k_v_store.
    EXPECT_TRUE(raw()->tableExists("accounts"));
}

TEST_F(StoreTest, MessageRoundTripsEveryColumn)
{
    // The flags and the optional columns get values other than those of message(), so a column
    // that is not written or not read back shows up as a difference.
    ChatMessage m = message("m1");
    m.type = MessageTypeEnum::image;
    m.isMe = true;
    m.isRead = true;
    m.thumbnailUrl = "https://t/1.jpg";
    m.fullImageUrl = "/home/me/pictures/1.jpg";
    // The sender profile and the agent's nickname have no column in chat_messages. They are set
    // here to show that they come back empty and do not make the write fail.
    m.senderProfile = SenderProfile{"Bob", std::nullopt};
    m.agentNickname = "agent";
    awaitTask(db->addMessage(m));

    EXPECT_EQ(column(*raw(), R"(SELECT "type" FROM "chat_messages")"), QStringList{"image"});
    const QList<ChatMessage> got = awaitTask(db->getMessagesForConversation("9", "7", "personal"));
    ASSERT_EQ(got.size(), 1);
    const ChatMessage& r = got[0];
    EXPECT_EQ(r.uuid, "m1");
    EXPECT_EQ(r.content, "hello");
    EXPECT_EQ(r.type, MessageTypeEnum::image);
    EXPECT_EQ(r.sender, "9");
    EXPECT_EQ(r.receiver, "7");
    EXPECT_TRUE(r.isMe);
    EXPECT_EQ(r.chatTargetId, "9");
    EXPECT_TRUE(r.isRead);
    EXPECT_EQ(r.sendTime, 1700000000123);
    EXPECT_EQ(r.ownerId, "7");
    EXPECT_EQ(r.ownerType, "personal");
    EXPECT_EQ(r.thumbnailUrl, QString("https://t/1.jpg"));
    EXPECT_EQ(r.fullImageUrl, QString("/home/me/pictures/1.jpg"));
    EXPECT_FALSE(r.senderProfile.has_value()) << "not stored";
    EXPECT_FALSE(r.agentNickname.has_value()) << "not stored";
}

TEST_F(StoreTest, SameUuidOverwritesOnlyTheSameConversationOfTheSameOwner)
{
    // What a second message with the uuid m1 does: replace the stored row, throw and change
    // nothing, or become a row of its own beside the first.
    enum Outcome { Overwrites, Refused, StoredForItsOwner };
    struct Case
    {
        const char* what;
        ChatMessage second;
        Outcome outcome;
    };
    ChatMessage update = message("m1");
    update.content = "edited";
    update.isRead = true;
    ChatMessage otherAccount = message("m1", "8");
    otherAccount.content = "for 8";
    ChatMessage otherType = message("m1");
    otherType.ownerType = "business";
    otherType.content = "for the organisation";
    // The key is uuid, owner_id and owner_type. The two messages for other owners differ in it and
    // are added. The other three share the key (m1, 7, personal): one has the same partner and
    // sender and overwrites, and the last two differ in partner 10 or in sender 7 and are refused.
    const std::vector<Case> cases{
        {"the same owner, partner and sender", update, Overwrites},
        // One message sent to two accounts of this computer is kept for each.
        {"another local account", otherAccount, StoredForItsOwner},
        {"the same owner id under another type", otherType, StoredForItsOwner},
        {"another partner", message("m1", "7", "10", "10"), Refused},
        {"another sender in the same conversation", message("m1", "7", "9", "7"), Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from one stored m1 in an otherwise empty table, which is why the loop
        // ends by deleting all messages.
        awaitTask(db->addMessage(message("m1")));
        if (c.outcome == Refused) {
            EXPECT_THROW(awaitTask(db->addMessage(c.second)), ChatMessageConflictError);
        } else {
            awaitTask(db->addMessage(c.second));
        }
        // Whatever the second message did, the first owner still has one message here, and its
        // text changes only in the overwriting case.
        const QList<ChatMessage> kept = awaitTask(db->getMessagesForConversation("9", "7", "personal"));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].content, c.outcome == Overwrites ? "edited" : "hello");
        EXPECT_EQ(kept[0].isRead, c.outcome == Overwrites);
        if (c.outcome == StoredForItsOwner) {
            const QList<ChatMessage> theirs = awaitTask(
                db->getMessagesForConversation("9", c.second.ownerId, c.second.ownerType));
            ASSERT_EQ(theirs.size(), 1);
            EXPECT_EQ(theirs[0].content, c.second.content);
        }
        // Counted over all owners and partners, so a refused message that was stored elsewhere
        // after all would be noticed too.
        EXPECT_EQ(column(*raw(), R"(SELECT COUNT(*) FROM "chat_messages")"),
                  QStringList{c.outcome == StoredForItsOwner ? "2" : "1"});
        raw()->exec(R"(DELETE FROM "chat_messages")");
    }
}

TEST_F(StoreTest, MessagesOfAConversationAreTheOwnersOnly)
{
    awaitTask(db->addMessage(message("m1")));
    ChatMessage later = message("m2");
    // Sent one second later, so the expected order m1, m2 follows from the send time.
    later.sendTime += 1000;
    awaitTask(db->addMessage(later));
    awaitTask(db->addMessage(message("m3", "8")));          // another account, same partner
    awaitTask(db->addMessage(message("m4", "7", "10", "10"))); // another partner
    // The owner columns are left out, so the row takes the defaults '' and 'USER', like a message
    // from before owners existed. It has the same partner 9 and must still not show up for account
    // 7.
    raw()->exec(R"(INSERT INTO "chat_messages" ("uuid", "content", "type", "sender", "receiver", "is_me",
                   "chat_target_id", "is_read", "send_time") VALUES ('legacy', 'old', 'text', '9', '7', 0, '9', 0, 1);)");

    QStringList uuids;
    for (const ChatMessage& m : awaitTask(db->getMessagesForConversation("9", "7", "personal")))
        uuids << m.uuid;
    EXPECT_EQ(uuids, QStringList({"m1", "m2"})) << "oldest first";

    const QList<ChatMessage> legacy = awaitTask(db->getMessagesForConversation("9", "", "USER"));
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy[0].uuid, "legacy");
}

TEST_F(StoreTest, StoredRowsThatDoNotFitTheRecord)
{
    // Written by another program: a kind in upper case, a boolean of 2.
    {
        auto conn = raw();
        awaitTask(db->getKv("open")); // the schema exists
        conn->exec("PRAGMA ignore_check_constraints = ON");
        conn->exec(R"(INSERT INTO "chat_messages" VALUES ('a', '[图片]', 'IMAGE', '9', '7', 2, '9', 0, 1, '7',
                      'personal', NULL, NULL);)");
    }
    // The upper-case IMAGE is read as the same kind as image, so the case of the stored text does
    // not matter.
    QList<ChatMessage> got = awaitTask(db->getMessagesForConversation("9", "7", "personal"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].type, MessageTypeEnum::image);
    EXPECT_TRUE(got[0].isMe) << "any value but 0 is true";

    // A kind this program does not know fails the whole listing.
    raw()->exec(R"(INSERT INTO "chat_messages" VALUES ('b', '?', 'sticker', '9', '7', 0, '9', 0, 2, '7',
                   'personal', NULL, NULL);)");
    // Row a is still readable, yet the listing throws and does not skip row b. The error has to
    // quote the unknown kind.
    try {
        awaitTask(db->getMessagesForConversation("9", "7", "personal"));
        ADD_FAILURE() << "an unknown kind should fail the read";
    } catch (const RowReadError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("sticker"));
    }
    // The other conversations stay readable.
    EXPECT_TRUE(awaitTask(db->getMessagesForConversation("10", "7", "personal")).isEmpty());

    // This program never writes a boolean other than 0 or 1.
    EXPECT_THROW(raw()->exec(R"(UPDATE "chat_messages" SET "is_read" = 2)"), SqliteError);
}

/// The text of the error that a read fails with; empty when it succeeds.
template<typename T>
QString readError(LiveQuery<T>* query)
{
    // Takes over the query, which its callers create without a parent, and deletes it when the
    // function returns. The text is copied out before that.
    std::unique_ptr<LiveQuery<T>> owned(query);
    // Waits for a value or an error, whichever comes first. Waiting for a value alone would run
    // into the time limit in the cases that are meant to fail.
    EXPECT_TRUE(waitUntil([&] { return query->hasValue() || !query->errorString().isEmpty(); }));
    return query->errorString();
}

// The same for a read that throws. Just RowReadError is turned into text; any other exception
// leaves the function and fails the test.
QString readError(const std::function<void()>& read)
{
    try {
        read();
    } catch (const RowReadError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST_F(StoreTest, StoredNumbersOutsideWhatTheRecordHoldsAreReadErrors)
{
    awaitTask(db->getKv("open"));
    // Selects the operation that reads the row, since a single row, a list and a live query can
    // each meet the bad number.
    enum Read { ConversationRow, ConversationList, Messages, Notifications };
    struct Case
    {
        const char* what;
        const char* sql;
        Read read;
        const char* column; // the column the error names; none: the read succeeds
    };
    // An int ends at 2147483647, so that count is read and 2147483648 is refused. 1e30 and 1e19 do
    // not fit into 64 bits, so SQLite keeps them as reals even in an INTEGER column, and
    // 'yesterday' stays text. The receipt time 9223372036854776 fits as seconds, but times 1000 it
    // passes the largest 64-bit number, 9223372036854775807, by 193.
    const std::vector<Case> cases{
        {"an unread count past the int range",
         R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group", "unread_count")
            VALUES ('9', '7', 'personal', 0, 2147483648))",
         ConversationRow, "unread_count"},
        {"an unread count below the int range",
         R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group", "unread_count")
            VALUES ('9', '7', 'personal', 0, -2147483649))",
         ConversationList, "unread_count"},
        {"the largest unread count an int holds",
         R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group", "unread_count")
            VALUES ('9', '7', 'personal', 0, 2147483647))",
         ConversationRow, nullptr},
        {"an unread count stored as a real",
         R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group", "unread_count")
            VALUES ('9', '7', 'personal', 0, 1e30))",
         ConversationRow, "unread_count"},
        {"a last message time past 2^63",
         R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group", "unread_count",
            "last_message_time") VALUES ('9', '7', 'personal', 0, 0, 1e19))",
         ConversationList, "last_message_time"},
        {"a send time stored as text",
         R"(INSERT INTO "chat_messages" VALUES ('a', 'x', 'text', '9', '7', 0, '9', 0, 'yesterday', '7', 'personal',
            NULL, NULL))",
         Messages, "send_time"},
        {"a receipt time past what a date holds",
         R"(INSERT INTO "notifications" VALUES ('n', 't', 'c', 9223372036854775807, 0, '7', 'personal'))",
         Notifications, "received_at"},
        {"a receipt time before what a date holds",
         R"(INSERT INTO "notifications" VALUES ('n', 't', 'c', -9223372036854775807, 0, '7', 'personal'))",
         Notifications, "received_at"},
        {"a receipt time whose milliseconds pass 2^63",
         R"(INSERT INTO "notifications" VALUES ('n', 't', 'c', 9223372036854776, 0, '7', 'personal'))",
         Notifications, "received_at"},
        {"the last second of the year 9999",
         R"(INSERT INTO "notifications" VALUES ('n', 't', 'c', 253402300799, 0, '7', 'personal'))", Notifications,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto conn = raw();
        // The cases reuse the same keys, so the rows of the previous case must go first. The
        // tables exist because of the read before the loop.
        conn->exec(R"(DELETE FROM "conversations"; DELETE FROM "chat_messages"; DELETE FROM "notifications";)");
        conn->exec(QString::fromUtf8(c.sql));
        QString error;
        // The awaited reads report their error by throwing, the live queries through
        // errorString(). The two overloads of readError() bring both to one text.
        switch (c.read) {
        case ConversationRow:
            error = readError([&] { awaitTask(db->getConversation("9", "7", "personal")); });
            break;
        case ConversationList: error = readError(db->watchConversations("7", "personal", nullptr)); break;
        case Messages:
            error = readError([&] { awaitTask(db->getMessagesForConversation("9", "7", "personal")); });
            break;
        case Notifications: error = readError(db->watchNotifications("7", "personal", nullptr)); break;
        }
        // An error has to name the column at fault; any text without it fails the case. Where no
        // column is given, the empty text means that the read succeeded.
        if (c.column)
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.column))) << error.toStdString();
        else
            EXPECT_EQ(error, QString());
    }
}

TEST_F(StoreTest, TotalUnreadCountIsExactIn64BitsAndHeldAtTheEnds)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    struct Case
    {
        QList<qint64> counts;
        qint64 total;
    };
    // The total is held at the ends once, after exact adding. For most, 1 and -2 the exact sum is
    // most - 1; holding it after each step would give most, most and then most - 2. The second and
    // the fourth case pass the ends by one.
    const std::vector<Case> cases{
        {{3000000000, 3000000000}, 6000000000},
        {{most, 1}, most},
        {{most, most, most}, most},
        {{least, -1}, least},
        {{most, 1, -2}, most - 1},
    };
    awaitTask(db->getKv("open"));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        auto conn = raw();
        conn->exec(R"(DELETE FROM "conversations")");
        for (int i = 0; i < c.counts.size(); ++i) {
            // The index serves as the partner id, which gives the rows of a case distinct keys.
            conn->prepare(R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group",
                             "unread_count") VALUES (?, '7', 'personal', 0, ?))")
                .bind({QString::number(i), c.counts[i]})
                .exec();
        }
        // Another account's count is not added.
        conn->exec(R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "is_group",
                      "unread_count") VALUES ('9', '8', 'personal', 0, 9223372036854775807))");
        std::unique_ptr<LiveQuery<qint64>> total(db->watchTotalUnreadCount("7", "personal", nullptr));
        // SQLite's own SUM() reports an integer overflow as an error, so the test watches for an
        // error as well as a value, and then requires that there is none.
        ASSERT_TRUE(waitUntil([&] { return total->hasValue() || !total->errorString().isEmpty(); }));
        EXPECT_EQ(total->errorString(), QString());
        EXPECT_EQ(total->value(), c.total);
    }
}

TEST_F(StoreTest, ConversationUpsertReplacesEveryColumnButTheOldOwner)
{
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 2)));
    // Conversation has no field set for this column here, so the value is put in directly. If it
    // survives the next write, the row was updated in place: deleting and inserting it again would
    // reset the column to NULL.
    raw()->exec(R"(UPDATE "conversations" SET "owner_user_id" = 'old')");

    // The names and the preview are left unset on purpose. The write has to store them as NULL and
    // not keep "bob", "Bob" or "hello" from the first one.
    Conversation next;
    next.chatTargetId = "9";
    next.ownerId = "7";
    next.ownerType = "personal";
    next.isGroup = true;
    next.unreadCount = 5;
    awaitTask(db->addOrUpdateConversation(next));

    const auto got = awaitTask(db->getConversation("9", "7", "personal"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->username, std::nullopt);
    EXPECT_EQ(got->nickname, std::nullopt);
    EXPECT_EQ(got->avatarUri, std::nullopt);
    EXPECT_TRUE(got->isGroup);
    EXPECT_EQ(got->lastMessage, std::nullopt);
    EXPECT_EQ(got->lastMessageTime, std::nullopt);
    EXPECT_EQ(got->unreadCount, 5);
    EXPECT_EQ(got->lastMessageUuid, std::nullopt);
    EXPECT_EQ(column(*raw(), R"(SELECT "owner_user_id" FROM "conversations")"), QStringList{"old"});

    // The same partner of another account is its own row.
    awaitTask(db->addOrUpdateConversation(conversation("9", "8", 1)));
    EXPECT_EQ(awaitTask(db->getConversation("9", "7", "personal"))->unreadCount, 5);
    EXPECT_EQ(awaitTask(db->getConversation("9", "8", "personal"))->unreadCount, 1);
    // The owner type belongs to the key, so the same partner and owner id under another type finds
    // nothing.
    EXPECT_EQ(awaitTask(db->getConversation("9", "7", "business")), std::nullopt);

    // Clearing is limited to the full key: account 8 keeps its count of 1 for the same partner.
    awaitTask(db->clearUnreadCount("9", "7", "personal"));
    EXPECT_EQ(awaitTask(db->getConversation("9", "7", "personal"))->unreadCount, 0);
    EXPECT_EQ(awaitTask(db->getConversation("9", "8", "personal"))->unreadCount, 1);
}

TEST_F(StoreTest, OpeningAConversationKeepsTheStoredPreviewAndClearsItsUnreadCount)
{
    // What a chat opens with: names from the page's argument, no preview.
    Conversation opened;
    opened.chatTargetId = "9";
    opened.ownerId = "7";
    opened.ownerType = "personal";
    opened.nickname = "Bobby";
    opened.avatarUri = "https://b/2.png";
    opened.isGroup = true;
    // A count in the argument must be ignored; both a new and a stored row end at 0.
    opened.unreadCount = 4;

    // A partner without a row gets one, as given, with nothing unread.
    awaitTask(db->openConversation(opened));
    auto got = awaitTask(db->getConversation("9", "7", "personal"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->nickname, "Bobby");
    EXPECT_EQ(got->lastMessage, std::nullopt);
    EXPECT_EQ(got->unreadCount, 0);

    // A stored one keeps its preview and takes the rest from the argument.
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 3)));
    // A second account with the same partner, to show that opening the chat of account 7 leaves
    // its count of 2 alone.
    awaitTask(db->addOrUpdateConversation(conversation("9", "8", 2)));
    awaitTask(db->openConversation(opened));
    got = awaitTask(db->getConversation("9", "7", "personal"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->nickname, "Bobby");
    // The argument has no username, so the stored "bob" is cleared. Only the three preview columns
    // are kept from the row; the rest is taken as given, even where it is empty.
    EXPECT_EQ(got->username, std::nullopt);
    EXPECT_EQ(got->avatarUri, "https://b/2.png");
    EXPECT_TRUE(got->isGroup);
    EXPECT_EQ(got->lastMessage, "hello");
    EXPECT_EQ(got->lastMessageTime, 1700000000123);
    EXPECT_EQ(got->lastMessageUuid, "m1");
    EXPECT_EQ(got->unreadCount, 0);
    EXPECT_EQ(awaitTask(db->getConversation("9", "8", "personal"))->unreadCount, 2) << "another account's row";
}

TEST_F(StoreTest, OpeningAConversationFinishesUnawaitedAndTheNextMessageCountsOnTopOfIt)
{
    // The stored count of 3 tells the possible orders apart. Opening first gives 3, 0, 1; the
    // message first would give 3, 4, 0, and an open that got lost would leave 4.
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 3)));
    Conversation opened = conversation("9");
    opened.nickname = "Bobby";
    ChatMessage next = message("m2");
    next.content = "later";
    next.sendTime = 1700000009000;
    // Started by a page that is gone at once, then the app closes the store.
    runDetached(db->openConversation(opened), "open");
    // The message is passed by value, so the coroutine has its own copy and does not depend on the
    // caller's variable while it is suspended.
    runDetached([](AppDatabase& store, ChatMessage m) -> QCoro::Task<> {
        co_await store.storeIncomingMessage(m);
    }(*db, next), "incoming");
    // Nothing has been awaited up to here. Closing the database runs the jobs already queued
    // before it returns, so both writes are in the file when it is opened again.
    db.reset();

    db = open();
    const auto got = awaitTask(db->getConversation("9", "7", "personal"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->nickname, "Bobby");
    EXPECT_EQ(got->lastMessage, "later");
    EXPECT_EQ(got->unreadCount, 1) << "the open cleared the old count, the new message counts once";
}

TEST_F(StoreTest, InsertsMissingARequiredValueAreRefusedAndWriteNothing)
{
    awaitTask(db->getKv("open"));
    auto conn = raw();
    try {
        // Calls the table description directly, below the operations of the database. The explicit
        // NULL for nickname is allowed, while unread_count is simply absent; the error is expected
        // to use the field name unreadCount, not the column name.
        AppSchema::conversations().insert(
            *conn, {{"chat_target_id", QString("9")}, {"is_group", sqlBool(false)}, {"nickname", sqlNull()}});
        ADD_FAILURE() << "an insert without unread_count should be refused";
    } catch (const InvalidDataError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("unreadCount")) << e.what();
    }
    try {
        // Two mistakes at once: name is NULL and summary is missing. Both must be in the one
        // error, so the check goes through all columns before it throws.
        AppSchema::accounts().insert(*conn, {{"account_id", QString("7")}, {"name", sqlNull()},
                                             {"avatar_url", QString("a")}, {"type", QString("personal")}});
        ADD_FAILURE() << "an account without a name should be refused";
    } catch (const InvalidDataError& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains("name: must not be null")) << e.what();
        EXPECT_TRUE(text.contains("summary: is required")) << e.what();
    }
    // The tables stay empty, so the values were checked before anything was written.
    EXPECT_EQ(column(*conn, R"(SELECT COUNT(*) FROM "conversations")"), QStringList{"0"});
    EXPECT_EQ(column(*conn, R"(SELECT COUNT(*) FROM "accounts")"), QStringList{"0"});
}

TEST_F(StoreTest, NotificationsKeepWholeSecondsAndMarkReadByIdOrOwner)
{
    const qint64 second = 1700000000000;
    // 999 ms past the second are cut off and not rounded: n1 is stored as 1700000000 and n2 as
    // 1700000001. Rounding would make the two equal and leave their order open.
    awaitTask(db->addNotification(notification("n1", second + 999)));
    awaitTask(db->addNotification(notification("n2", second + 1000)));
    awaitTask(db->addNotification(notification("other", second, "8")));

    EXPECT_EQ(column(*raw(), R"(SELECT "received_at" FROM "notifications" WHERE "id" = 'n1')"),
              QStringList{"1700000000"});
    auto* list = db->watchNotifications("7", "personal", nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->hasValue(); }));
    // Two entries, because the notification named other belongs to account 8.
    ASSERT_EQ(list->value().size(), 2);
    EXPECT_EQ(list->value()[0].id, "n2") << "newest first";
    EXPECT_EQ(list->value()[1].receivedAt, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_EQ(list->value()[1].receivedAt.timeSpec(), Qt::LocalTime);
    delete list;

    // An unknown id is no error and changes nothing, as the check after the next call confirms.
    awaitTask(db->markAsRead("nobody"));
    awaitTask(db->markAsRead("other")); // whoever owns it
    EXPECT_EQ(column(*raw(), R"(SELECT "id" FROM "notifications" WHERE "is_read" = 1)"), QStringList{"other"});
    awaitTask(db->markAllAsRead("7", "personal"));
    // Three are read now: n1 and n2 through their owner, and other, which was already marked by
    // its id. Marking by owner does not reset it.
    EXPECT_EQ(column(*raw(), R"(SELECT COUNT(*) FROM "notifications" WHERE "is_read" = 1)"), QStringList{"3"});

    // A notification id is a peer's message uuid: it does not replace
    // another account's notification.
    EXPECT_THROW(awaitTask(db->addNotification(notification("other", second))), ChatMessageConflictError);
    // The refused insert was for owner 7, so an 8 here shows that the stored row was not
    // overwritten.
    EXPECT_EQ(column(*raw(), R"(SELECT "owner_id" FROM "notifications" WHERE "id" = 'other')"),
              QStringList{"8"});

    // A default-constructed QDateTime is invalid and has no seconds to store, so the notification
    // is refused and not saved with a made-up time.
    EXPECT_THROW(awaitTask(db->addNotification(Notification{"bad", "t", "c", QDateTime(), false, "7", "personal"})),
                 InvalidDataError);
}

} // namespace
