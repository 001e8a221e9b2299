// The list over local data: each new result of the store's live query is
// merged into the rows by id, with the smallest signals.
#include "list_fixture.h"

#include "platform/list/live_list_model.h"
#include "services/database_service.h"

#include "support/async.h"
#include "support/model_check.h"
#include "support/secret_stores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

using Model = LiveListModel<Item>;

/// "1 2:x 3" -> items 1, 2 (named x) and 3.
QList<Item> rowsOf(const QString& rows)
{
    // "2:x" gives item 2 named x. Without a colon the name is empty and item() fills in "n2".
    // Skipping empty parts makes "" an empty list instead of one entry with id 0.
    QList<Item> out;
    for (const QString& entry : rows.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(':');
        out << item(parts.at(0).toLongLong(), parts.value(1));
    }
    return out;
}

TEST(LiveListModelTest, NewResultsAreMergedByIdWithTheSmallestSignals)
{
    struct Case
    {
        const char* name;
        QString before;
        QString after;
        QStringList signalled;
    };
    // Signals are compared exactly and in order, each with rows counted after the ones before it.
    // "1 2 3 4" to "4 1 9 3" runs: remove row 1 (1 3 4), move row 2 to 0 (4 1 3), insert at 2 (4 1
    // 9 3). Removals go from the bottom up, so the rows still to be removed keep their numbers:
    // 4-4 comes before 1-2. With duplicates, "1 1 2" first becomes "1 2 1", then loses its last
    // row.
    const Case cases[] = {
        {"first result", "", "1 2", {"insert 0-1"}},
        {"the same again", "1 2", "1 2", {}},
        {"one value changed", "1 2 3", "1 2:x 3", {"change 1 name"}},
        {"a new row on top", "1 2", "3 1 2", {"insert 0-0"}},
        {"new rows at two places", "1 2", "3 1 4 5 2", {"insert 0-0", "insert 2-3"}},
        {"rows went", "1 2 3 4 5", "1 4", {"remove 4-4", "remove 1-2"}},
        {"the latest moves to the top with its new value",
         "1 2 3",
         "3:x 1 2",
         {"move 2->0", "change 0 name"}},
        {"removed, moved and inserted at once",
         "1 2 3 4",
         "4 1 9 3",
         {"remove 1-1", "move 2->0", "insert 2-2"}},
        {"nothing kept: one reset", "1 2", "3 4", {"reset"}},
        {"to empty", "1 2", "", {"remove 0-1"}},
        {"a duplicate id in the result", "1 2", "1 2 1", {"insert 2-2"}},
        {"a duplicate id that went", "1 1 2", "1 2", {"move 2->1", "remove 2-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(itemRoles<Model>(), &Item::id);
        ModelCheck check(&model);
        model.setRows(rowsOf(c.before));
        // Created after the first setRows, so it holds only the signals of the second.
        SignalLog log(&model);
        model.setRows(rowsOf(c.after));
        EXPECT_EQ(log.entries, c.signalled);
        EXPECT_EQ(names(model.items()), names(rowsOf(c.after)));
        EXPECT_EQ(model.count(), rowsOf(c.after).size());
    }
}

TEST(LiveListModelTest, FollowsTheStoresNotificationsAndStopsOnCancel)
{
    // Declared before the database, so the database is destroyed first and the directory with its
    // file is removed after it.
    QTemporaryDir dir;
    AppDatabase::Options options;
    options.filePath = dir.filePath("nestvale_db.sqlite");
    options.secretStore = std::make_shared<MemorySecretStore>();
    AppDatabase db(options);
    QObject owner;

    using Notifications = LiveListModel<Notification, QString>;
    Notifications model({{"title", &Notification::title}, {"isRead", &Notification::isRead}},
                        &Notification::id);
    ModelCheck check(&model);
    const auto notification = [](QString id, qint64 secs) {
        // The last two values match the arguments of watchNotifications below.
        return Notification{id, "系统通知", "c", QDateTime::fromSecsSinceEpoch(secs), false, "7", "personal"};
    };
    awaitTask(db.addNotification(notification("a", 100)));

    model.watch(db.watchNotifications("7", "personal", &owner));
    EXPECT_TRUE(model.loading()) << "until the first result";
    ASSERT_TRUE(waitUntil([&] { return model.count() == 1; }));
    EXPECT_FALSE(model.loading());
    EXPECT_TRUE(model.atEnd());

    SignalLog log(&model);
    // Its time, 200, is later than the 100 of "a", so it goes in at row 0 and "a" becomes row 1,
    // where the next change is expected.
    awaitTask(db.addNotification(notification("b", 200)));
    ASSERT_TRUE(waitUntil([&] { return model.count() == 2; }));
    EXPECT_EQ(log.take(), QStringList{"insert 0-0"}) << "newest first";

    awaitTask(db.markAsRead("a"));
    // Marking as read leaves the count at 2, so the wait has to watch the log.
    ASSERT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
    EXPECT_EQ(log.take(), QStringList{"change 1 isRead"});

    model.cancel();
    awaitTask(db.addNotification(notification("c", 300)));
    // There is no signal to wait for when nothing should happen. Another database call and a short
    // spin give an update that was still connected time to arrive; it would show up as a third
    // row.
    awaitTask(db.getKv("settle"));
    spin(50ms);
    EXPECT_EQ(log.entries, QStringList{});
    EXPECT_EQ(model.count(), 2);
}

} // namespace
