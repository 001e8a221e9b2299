// The notification repository over the local store: a guest touches
// nothing, an account sees only its own rows, and a stream stays with the
// owner it was opened for.
#include "repositories/notification_repository.h"

#include "services/database_service.h"

#include "services/session_fixture.h"
#include "support/async.h"
#include "support/secret_stores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

/// Every value a live query delivered, in order.
template <typename T> struct Deliveries
{
    explicit Deliveries(LiveQuery<T>* query)
    {
        QObject::connect(query, &LiveQueryBase::changed, query,
                         [this, query] { values.append(query->value()); });
    }
    QList<T> values;
};

/// "id" for unread, "id*" for read rows, newest first.
QString rows(const QList<Notification>& list)
{
    QStringList out;
    for (const Notification& n : list)
        out << n.id + (n.isRead ? "*" : "");
    return out.join(' ');
}

Notification notification(const QString& id, qint64 secs, const QString& ownerId, const QString& ownerType)
{
    return Notification{id,    "系统通知", "内容",   QDateTime::fromSecsSinceEpoch(secs),
                        false, ownerId,    ownerType};
}

/// A store that only counts what it is asked.
class CountingStore : public NotificationStore
{
public:
    int calls = 0;
    QStringList marked;

    LiveQuery<QList<Notification>>* watchNotifications(QString, QString, QObject*) override
    {
        ++calls;
        return nullptr;
    }
    LiveQuery<qint64>* watchUnreadNotificationCount(QString, QString, QObject*) override
    {
        ++calls;
        return nullptr;
    }
    QCoro::Task<> markAsRead(QString id) override
    {
        ++calls;
        marked << id;
        co_return;
    }
    QCoro::Task<> markAllAsRead(QString, QString) override
    {
        ++calls;
        co_return;
    }
};

TEST(NotificationRepositoryTest, AGuestGetsOneEmptyListAndOneZeroAndReachesTheStoreOnlyToMarkOne)
{
    CountingStore store;
    NotificationRepository repo(store, [] { return std::optional<LocalOwner>(); });
    QObject owner;

    auto* list = repo.getNotificationStream(&owner);
    auto* count = repo.getUnreadNotificationCount(&owner);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(count, nullptr);
    Deliveries<QList<Notification>> lists(list);
    Deliveries<qint64> counts(count);
    awaitTask(repo.markAllAsRead());
    awaitTask(repo.markAsRead("a"));
    ASSERT_TRUE(waitUntil([&] { return list->hasValue() && count->hasValue(); }));
    spin(50ms);

    EXPECT_EQ(lists.values.size(), 1);
    EXPECT_TRUE(list->value().isEmpty());
    EXPECT_EQ(counts.values, QList<qint64>{0});
    // Marking one goes by its id alone, with or without an owner.
    EXPECT_EQ(store.calls, 1);
    EXPECT_EQ(store.marked, QStringList{"a"});
    EXPECT_EQ(list->parent(), &owner);
}

class NotificationStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath("nestvale_db.sqlite");
        options.secretStore = std::make_shared<MemorySecretStore>();
        db = std::make_unique<AppDatabase>(options);
        for (const Notification& n :
             {notification("p1", 100, "7", "personal"), notification("o1", 200, "3", "business"),
              notification("p2", 300, "7", "personal"), notification("o2", 400, "3", "business"),
              // Another account that shares the id "3" but is personal.
              notification("x1", 500, "3", "personal")})
            awaitTask(db->addNotification(n));
    }

    /// Runs the store's queue to its end and lets the queries deliver.
    void settle()
    {
        awaitTask(db->getKv("settle"));
        spin(30ms);
    }

    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::optional<LocalOwner> current;
    QObject owner;
};

TEST_F(NotificationStoreTest, AnOrganisationAccountSeesOnlyItsOwnRowsAndMarksOneByItsId)
{
    current = LocalOwner{"3", "business"};
    NotificationRepository repo(*db, [this] { return current; });
    auto* list = repo.getNotificationStream(&owner);
    auto* unread = repo.getUnreadNotificationCount(&owner);
    ASSERT_TRUE(waitUntil([&] { return list->hasValue() && unread->hasValue(); }));
    EXPECT_EQ(rows(list->value()), "o2 o1");
    EXPECT_EQ(unread->value(), 2);

    // The id is the row's key: a row that does not exist changes nothing.
    awaitTask(repo.markAsRead("nothing"));
    awaitTask(repo.markAsRead("o1"));
    settle();
    EXPECT_EQ(rows(list->value()), "o2 o1*");
    EXPECT_EQ(unread->value(), 1);

    awaitTask(repo.markAllAsRead());
    settle();
    EXPECT_EQ(rows(list->value()), "o2* o1*");
    EXPECT_EQ(unread->value(), 0);

    current = LocalOwner{"7", "personal"};
    auto* personal = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return personal->hasValue(); }));
    EXPECT_EQ(rows(personal->value()), "p2 p1");
    // All of them is the current owner's only.
    current = LocalOwner{"3", "personal"};
    auto* sameId = repo.getUnreadNotificationCount(&owner);
    ASSERT_TRUE(waitUntil([&] { return sameId->hasValue(); }));
    EXPECT_EQ(sameId->value(), 1);
}

TEST_F(NotificationStoreTest, AStreamStaysWithTheOwnerItWasOpenedFor)
{
    current = LocalOwner{"7", "personal"};
    NotificationRepository repo(*db, [this] { return current; });
    auto* before = repo.getNotificationStream(&owner);
    auto* countBefore = repo.getUnreadNotificationCount(&owner);
    ASSERT_TRUE(waitUntil([&] { return before->hasValue() && countBefore->hasValue(); }));

    current = LocalOwner{"3", "business"};
    auto* after = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return after->hasValue(); }));
    awaitTask(db->addNotification(notification("p3", 600, "7", "personal")));
    awaitTask(db->addNotification(notification("o3", 700, "3", "business")));
    settle();

    EXPECT_EQ(rows(before->value()), "p3 p2 p1");
    EXPECT_EQ(countBefore->value(), 3);
    EXPECT_EQ(rows(after->value()), "o3 o2 o1");

    // Signed out: the open streams keep their owners, a new one is empty.
    current.reset();
    auto* guest = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return guest->hasValue(); }));
    EXPECT_TRUE(guest->value().isEmpty());
    awaitTask(repo.markAllAsRead());
    settle();
    EXPECT_EQ(rows(before->value()), "p3 p2 p1");
}

/// The same over the real session: its account switch decides the owner.
class NotificationSessionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        begin();
        db = openDatabase(++databases, std::make_shared<MemorySecretStore>());
    }
};

TEST_F(NotificationSessionTest, TheSessionsSwitchDecidesTheOwnerOfNewStreamsOnly)
{
    serveTokens();
    serveVerifications({});
    store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))}, "7");
    awaitTask(db->addNotification(notification("p1", 100, "7", "personal")));
    awaitTask(db->addNotification(notification("o1", 200, "3", "business")));
    AuthService& session = startService();
    NotificationRepository repo(*db, [&session] { return session.currentOwner(); });
    QObject owner;

    auto* personalRows = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return personalRows->hasValue(); }));
    EXPECT_EQ(rows(personalRows->value()), "p1");

    ASSERT_TRUE(awaitTask(session.switchAccount(session.accounts()[1])));
    auto* organisationRows = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return organisationRows->hasValue(); }));
    awaitTask(db->addNotification(notification("p2", 300, "7", "personal")));
    awaitTask(db->getKv("settle"));
    ASSERT_TRUE(waitUntil([&] { return rows(personalRows->value()) == "p2 p1"; }));
    EXPECT_EQ(rows(organisationRows->value()), "o1");

    awaitTask(session.logout());
    EXPECT_EQ(session.currentOwner(), std::nullopt);
    auto* afterLogout = repo.getUnreadNotificationCount(&owner);
    ASSERT_TRUE(waitUntil([&] { return afterLogout->hasValue(); }));
    EXPECT_EQ(afterLogout->value(), 0);
}

TEST_F(NotificationSessionTest, ARowOfAStreamOpenedBeforeASwitchIsMarkedAfterIt)
{
    serveTokens();
    serveVerifications({});
    store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))}, "7");
    awaitTask(db->addNotification(notification("p1", 100, "7", "personal")));
    awaitTask(db->addNotification(notification("o1", 200, "3", "business")));
    AuthService& session = startService();
    NotificationRepository repo(*db, [&session] { return session.currentOwner(); });
    QObject owner;
    auto* personalRows = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return personalRows->hasValue(); }));

    // The page opened before the switch still shows the personal rows; a tap there marks its row.
    ASSERT_TRUE(awaitTask(session.switchAccount(session.accounts()[1])));
    awaitTask(repo.markAsRead("p1"));
    EXPECT_TRUE(waitUntil([&] { return rows(personalRows->value()) == "p1*"; }));
    auto* organisationRows = repo.getNotificationStream(&owner);
    ASSERT_TRUE(waitUntil([&] { return organisationRows->hasValue(); }));
    EXPECT_EQ(rows(organisationRows->value()), "o1");
}

} // namespace
