// The live queries: a result on listening, and a new one after each write
// to their table, on the UI thread, and none after writes elsewhere.
#include "database_fixture.h"

#include "platform/async/detached.h"

#include <QThread>

using namespace nestvale;
using namespace nestvale::test;

namespace {

/// Counts what a live query delivers, and checks where it is delivered.
template<typename T>
struct Recorder
{
    explicit Recorder(LiveQuery<T>* q)
        : query(q)
    {
        QObject::connect(q, &LiveQueryBase::changed, q, [this] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            values.append(query->value());
        });
    }
    LiveQuery<T>* query;
    QList<T> values;
};

Conversation conversation(QString target, QString owner, int unread)
{
    Conversation c;
    c.chatTargetId = target;
    c.nickname = target;
    c.unreadCount = unread;
    c.ownerId = owner;
    c.ownerType = "personal";
    return c;
}

Notification notification(QString id, qint64 secs, bool read = false, QString owner = "7")
{
    return Notification{id, "系统通知", "c", QDateTime::fromSecsSinceEpoch(secs), read, owner, "personal"};
}

ChatMessage message(QString uuid)
{
    ChatMessage m;
    m.uuid = uuid;
    m.content = "x";
    m.sender = "9";
    m.receiver = "7";
    m.chatTargetId = "9";
    m.ownerId = "7";
    m.ownerType = "personal";
    return m;
}

class LiveQueryTest : public DatabaseTest
{
protected:
    std::unique_ptr<AppDatabase> db = open();
    QObject owner;
};

TEST_F(LiveQueryTest, UnreadTotalFollowsConversationWrites)
{
    Recorder<qint64> total(db->watchTotalUnreadCount("7", "personal", &owner));
    settle(*db);
    EXPECT_EQ(total.values, QList<qint64>{0}) << "a first result on listening";

    struct Step
    {
        const char* what;
        std::function<QCoro::Task<>()> write;
        std::optional<qint64> delivered; // none: nothing is delivered
    };
    const std::vector<Step> steps{
        {"a new conversation", [&] { return db->addOrUpdateConversation(conversation("9", "7", 2)); }, 2},
        {"a second one", [&] { return db->addOrUpdateConversation(conversation("10", "7", 3)); }, 5},
        {"another owner's conversation (same table)",
         [&] { return db->addOrUpdateConversation(conversation("9", "8", 4)); }, 5},
        {"clearing a partner without a row", [&] { return db->clearUnreadCount("11", "7", "personal"); },
         std::nullopt},
        {"clearing a stored one", [&] { return db->clearUnreadCount("9", "7", "personal"); }, 3},
        {"a chat message", [&] { return db->addMessage(message("m1")); }, std::nullopt},
        {"a notification", [&] { return db->addNotification(notification("n1", 1)); }, std::nullopt},
        {"a key-value row", [&] { return db->setKv("k", QString("v")); }, std::nullopt},
        {"an account", [&] { return db->deleteAllAccounts(); }, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype before = total.values.size();
        awaitTask(step.write());
        settle(*db);
        if (step.delivered) {
            ASSERT_EQ(total.values.size(), before + 1);
            EXPECT_EQ(total.values.last(), *step.delivered);
        } else {
            EXPECT_EQ(total.values.size(), before);
        }
    }
}

TEST_F(LiveQueryTest, ConversationListOfOneOwner)
{
    Recorder<QList<Conversation>> list(db->watchConversations("7", "personal", &owner));
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 1)));
    awaitTask(db->addOrUpdateConversation(conversation("9", "8", 1)));
    settle(*db);
    ASSERT_FALSE(list.values.isEmpty());
    ASSERT_EQ(list.query->value().size(), 1);
    EXPECT_EQ(list.query->value()[0].ownerId, "7");
}

TEST_F(LiveQueryTest, NotificationQueriesRunAgainEvenWhenNothingChanged)
{
    awaitTask(db->addNotification(notification("old", 100, true)));
    awaitTask(db->addNotification(notification("new", 101, true)));
    Recorder<QList<Notification>> list(db->watchNotifications("7", "personal", &owner));
    Recorder<qint64> unread(db->watchUnreadNotificationCount("7", "personal", &owner));
    settle(*db);
    ASSERT_EQ(list.values.size(), 1);
    ASSERT_EQ(list.values[0].size(), 2);
    EXPECT_EQ(list.values[0][0].id, "new");
    EXPECT_EQ(unread.values, QList<qint64>{0});

    // Every row is read already: the update matches rows, so both run again.
    awaitTask(db->markAllAsRead("7", "personal"));
    settle(*db);
    EXPECT_EQ(list.values.size(), 2);
    EXPECT_EQ(unread.values, QList<qint64>({0, 0}));

    // An id that no row holds changes nothing.
    awaitTask(db->markAsRead("nobody"));
    settle(*db);
    EXPECT_EQ(unread.values.size(), 2);

    awaitTask(db->addNotification(notification("n3", 102)));
    settle(*db);
    EXPECT_EQ(unread.values.last(), 1);
    EXPECT_EQ(list.values.last().first().id, "n3");

    // A conversation write is another table.
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 1)));
    settle(*db);
    EXPECT_EQ(unread.values.size(), 3);
}

TEST_F(LiveQueryTest, LatestValueReflectsEveryWriteOfABurst)
{
    Recorder<qint64> total(db->watchTotalUnreadCount("7", "personal", &owner));
    // Writes issued without waiting, as the chat connection does per frame.
    for (int i = 0; i < 50; ++i)
        runDetached(db->addOrUpdateConversation(conversation(QString::number(i), "7", 1)), "write");
    settle(*db);
    ASSERT_FALSE(total.values.isEmpty());
    EXPECT_EQ(total.values.last(), 50);
    for (qsizetype i = 1; i < total.values.size(); ++i)
        EXPECT_GE(total.values[i], total.values[i - 1]) << "results arrive in order";
}

TEST_F(LiveQueryTest, SubscriberMayGoAwayAtAnyTime)
{
    // Gone before its first result arrives.
    auto* early = new QObject;
    db->watchConversations("7", "personal", early);
    delete early;

    // Gone from inside its own delivery.
    auto* self = new QObject;
    auto* q = db->watchTotalUnreadCount("7", "personal", self);
    int deliveries = 0;
    QObject::connect(q, &LiveQueryBase::changed, self, [&] {
        ++deliveries;
        delete self;
    });
    settle(*db);
    EXPECT_EQ(deliveries, 1);

    // Writes after both are gone reach no one and harm nothing.
    awaitTask(db->addOrUpdateConversation(conversation("9", "7", 1)));
    settle(*db);
    EXPECT_EQ(deliveries, 1);
}

TEST_F(LiveQueryTest, QueryOutlivingItsDatabaseStaysQuiet)
{
    auto* q = db->watchTotalUnreadCount("7", "personal", &owner);
    settle(*db);
    ASSERT_TRUE(q->hasValue());
    db.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(q->value(), 0);
}

} // namespace
