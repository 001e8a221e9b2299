// The notification centre: the first list replaces the spinner, a tap marks
// one read, the button marks all, and a new notification shows at the top.
#include "features/auth/auth_fixture.h"
#include "features/chat/notification_controller.h"
#include "route_names.h"
#include "support/model_check.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// By default a notice is unread and belongs to the personal account "7", the one the tests sign
// in. The seconds decide its place on the page, with the larger value higher up.
Notification notice(const QString& id, const QString& content, qint64 secs, bool read = false,
                    const QString& owner = QStringLiteral("7"))
{
    return Notification{id,    QStringLiteral("系统通知"), content, QDateTime::fromSecsSinceEpoch(secs), read,
                        owner, QStringLiteral("personal")};
}

class NotificationTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
    }
    AppDatabase& db() const { return *ServiceRegistry::instance().find<AppDatabase>(); }
    void openPage()
    {
        Router::instance().push(Routes::notification());
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/notification"; }, 3s));
        settle();
    }
    NotificationController& controller() const
    {
        return *ServiceRegistry::instance().find<NotificationController>();
    }
    /// "content (read|unread)" of the rows on the page.
    QStringList rows() const
    {
        // The order comes from the controller's entries and the texts from the items on the page.
        // An entry without an item is left out, so a row that was not built makes the result
        // shorter.
        QStringList out;
        for (const Notification& n : controller().entries()) {
            QQuickItem* row = findItem(page(), "notification_" + n.id);
            if (!row) continue;
            // The read state is judged by the icon alone: "drafts" counts as read and any other
            // name as unread.
            const QString icon = findItem(row, "notificationIcon")->property("name").toString();
            out << findItem(row, "notificationContent")->property("text").toString() +
                       (icon == "drafts" ? " (read)" : " (unread)");
        }
        return out;
    }
};

TEST_F(NotificationTest, WithoutNotificationsOrAccountTheEmptyTextReplacesTheSpinner)
{
    // The round without an account has to come first, because nothing in the loop signs out again.
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "no notifications" : "no account");
        if (signedIn) {
            // This notice belongs to account "8". With it in the store, the empty page shows that
            // the list is filtered by owner.
            awaitTask(db().addNotification(notice("other", "别人的", 100, false, "8")));
            awaitTask(session().initializeSession("7", userToken("signed-in")));
        }
        openPage();
        ASSERT_TRUE(waitUntil([&] { return !controller().notifications()->loading(); }, 5s));
        settle();
        EXPECT_FALSE(isShown("firstPageSpinner"));
        EXPECT_TRUE(isShown("emptyText"));
        EXPECT_EQ(textOf("emptyText"), QStringLiteral("暂无通知"));
        tap("backButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

TEST_F(NotificationTest, MarkingOneAndAllAndANewOneOnTop)
{
    awaitTask(session().initializeSession("7", userToken("signed-in")));
    // The notices are written with the times 100, 200 and 50 but expected as 200, 100, 50, so the
    // order of writing cannot pass for the order by time.
    awaitTask(db().addNotification(notice("n1", "旧的", 100)));
    awaitTask(db().addNotification(notice("n2", "<b>新的</b>", 200)));
    awaitTask(db().addNotification(notice("n3", "已读的", 50, true)));
    openPage();
    ModelCheck check(controller().notifications());
    ASSERT_TRUE(waitUntil([&] { return controller().entries().size() == 3; }, 5s));
    settle();
    EXPECT_EQ(rows(), (QStringList{"<b>新的</b> (unread)", "旧的 (unread)", "已读的 (read)"}));
    EXPECT_EQ(findItem(item("notification_n2"), "notificationContent")->property("textFormat").toInt(),
              static_cast<int>(Qt::PlainText));

    // n1 is the second row, so the checks look for a change at index 1 and for none at index 0.
    tap("notification_n1");
    ASSERT_TRUE(waitUntil([&] { return rows().value(1) == "旧的 (read)"; }, 5s));
    EXPECT_EQ(rows().value(0), "<b>新的</b> (unread)");

    // The page stays open and is not reloaded; the new row has to arrive through the store's
    // write.
    awaitTask(db().addNotification(notice("n4", "刚到的", 300)));
    ASSERT_TRUE(waitUntil([&] { return rows().value(0) == "刚到的 (unread)"; }, 5s));

    tap("markAllButton");
    // Comparing the complete list also shows that marking all neither reorders the rows nor drops
    // the one that was read before.
    ASSERT_TRUE(waitUntil(
        [&] {
            return rows() ==
                   QStringList{"刚到的 (read)", "<b>新的</b> (read)", "旧的 (read)", "已读的 (read)"};
        },
        5s))
        << rows().join('|').toStdString();
}

} // namespace
