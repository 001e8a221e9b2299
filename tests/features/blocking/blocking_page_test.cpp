// The block list page against the loopback server: its states, unblocking,
// and the row whose request runs.
#include "features/auth/auth_fixture.h"
#include "features/blocking/blocking_list_controller.h"
#include "route_names.h"
#include "support/model_check.h"
#include "support/pictures.h"
#include "support/served_object_store.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Signs in as account "7" and leaves the app on the dashboard, so that each test can register its
// own list reply before openPage() makes the page load.
class BlockingPageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // The replies for sign-in, pictures and the object store are registered before launch(),
        // so they are in place for whatever the app asks as it starts.
        serveSignIn();
        server.on("GET", "/pictures/*", pngReply());
        // The object store, so that pictures named by their path load.
        serveObjectStore(server, chatSocketUrl);
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        // Drops the requests made while starting and signing in, so the tests can count their own
        // exactly.
        server.clearRequests();
    }

    // The entry's id and the blocked user's id differ by 100 (entry 31 blocks user 131), so code
    // that mixes them up addresses the wrong row or path. A missing nickname or avatar leaves its
    // key out altogether instead of sending null.
    QJsonObject entry(qint64 id, const std::optional<QString>& nickname, bool withAvatar) const
    {
        QJsonObject blocked{{"userId", id + 100}, {"idType", "USER"}};
        if (nickname) blocked.insert("userNickname", *nickname);
        if (withAvatar)
            blocked.insert("userAvatarUri", server.baseUrl() + "/pictures/" + QString::number(id) + ".png");
        return QJsonObject{{"id", id}, {"blockedId", blocked}};
    }
    void serveList(const QJsonArray& entries, std::chrono::milliseconds delay = 0ms)
    {
        server.on("GET", "/personal/user/idBlocks", envelope(pageOf(entries)).after(delay));
    }

    void openPage()
    {
        Router::instance().push(Routes::blocking());
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/blocking"; }, 3s));
        settle();
    }
    // Waits for the spinner to go, which happens on success and on refusal alike, so a true result
    // says only that loading ended. Call it after openPage(), when the spinner can be on the page.
    bool waitForList()
    {
        const bool done = waitUntil([&] { return !isShown("firstPageSpinner"); }, 5s);
        settle();
        return done;
    }
    // Dereferences the registry's answer unchecked, so it may be used only while the block list
    // page has its controller registered.
    BlockingListController& controller() const
    {
        return *ServiceRegistry::instance().find<BlockingListController>();
    }

    /// The rows on the page: "nickname (picture)" or "nickname (icon)".
    QStringList rows() const
    {
        QStringList out;
        // Takes the order from the controller but the content from the items, so an entry whose
        // row is missing or hidden drops out of the result and the comparison fails.
        for (const BlockedUserModel& e : controller().entries()) {
            QQuickItem* row = findItem(page(), "blockedUser_" + QString::number(e.id));
            if (!row || !row->isVisible()) continue;
            const bool picture = findItem(row, "blockedAvatarPicture")->isVisible();
            // Exactly one of picture and icon may be visible; a row showing both or neither fails
            // here.
            EXPECT_NE(picture, findItem(row, "blockedAvatarIcon")->isVisible());
            out << findItem(row, "blockedNickname")->property("text").toString() +
                       (picture ? " (picture)" : " (icon)");
        }
        return out;
    }
    QQuickItem* unblockButton(qint64 id) const
    {
        return findItem(item("blockedUser_" + QString::number(id)), "unblockButton");
    }
    void tapUnblock(qint64 id)
    {
        QQuickItem* button = unblockButton(id);
        ASSERT_NE(button, nullptr);
        // The click goes to the window at the button's centre in scene coordinates, as a user's
        // would, so a disabled button really gets the chance to ignore it. Calling the handler
        // directly would bypass that.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    using Snackbars = QList<QPair<QString, QString>>;
    static Snackbars snackbars() { return Feedback::instance().snackbarHistory(); }
};

TEST_F(BlockingPageTest, TheListAfterTheSpinnerOrTheEmptyText)
{
    // The expected rows, empty text and snackbars stand beside the reply that causes them; a
    // refused load expects the empty text and a snackbar together.
    struct Case
    {
        const char* name;
        Reply reply;
        QStringList rows;
        bool emptyText;
        Snackbars snackbars;
    };
    // A picture named by its path, from the object store.
    QJsonObject byPath = entry(44, "阿华", false);
    // A QJsonObject taken out of another is a copy, so the changed "blockedId" has to be written
    // back into byPath.
    QJsonObject blocked = byPath["blockedId"].toObject();
    blocked.insert("userAvatarUri", "/avatars/44.png");
    byPath["blockedId"] = blocked;
    // The ids 31, 12, 20, 44 are in no sorted order, so a page that sorted them would fail. Entry
    // 12 has no nickname and falls back to "未知用户"; entry 20 has no avatar and shows the icon.
    const QList<Case> cases{
        {"entries in the server's order",
         envelope(pageOf({entry(31, "阿强", true), entry(12, std::nullopt, true), entry(20, "小美", false), byPath})),
         {"阿强 (picture)", "未知用户 (picture)", "小美 (icon)", "阿华 (picture)"},
         false,
         {}},
        {"no entries", envelope(pageOf({})), {}, true, {}},
        {"refused",
         businessError(500, "服务维护中"),
         {},
         true,
         {{"获取失败", "Exception: 获取黑名单列表失败: 服务维护中"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feedback::instance().clearHistory();
        // The delay of 200 ms keeps the answer back long enough for the spinner to be seen before
        // the list arrives.
        server.on("GET", "/personal/user/idBlocks", c.reply.after(200ms));
        openPage();
        // Set up once the page has made its controller but before the delayed answer, so the model
        // is watched while it fills.
        ModelCheck check(controller().blockedUsers());
        EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("黑名单管理"));
        EXPECT_TRUE(isShown("firstPageSpinner"));
        EXPECT_FALSE(isShown("emptyText"));
        ASSERT_TRUE(waitForList());

        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(isShown("emptyText"), c.emptyText);
        if (c.emptyText) {
            EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("黑名单中没有用户"));
        }
        EXPECT_EQ(snackbars(), c.snackbars);
        const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/user/idBlocks");
        // One request per opening: a page that loaded twice would show the same rows but fail
        // here.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].query, "paginationNeeded=false&pageNumber=1&pageSize=20&blockedIdType&blockedId");
        EXPECT_EQ(bearerName(asked[0]), "personal");

        // Leaving the page makes the next case open it afresh, with a new first load and spinner.
        // The log is cleared afterwards so that its single request is counted from zero.
        tap("backButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        server.clearRequests();
    }
}

TEST_F(BlockingPageTest, UnblockingWaitsForItsAnswerAndASecondTapSendsNothing)
{
    serveList({entry(31, "阿强", true), entry(12, "阿芳", false)});
    // The answer takes 300 ms, which leaves the request running while the button is checked and
    // the second attempts are made.
    server.on("DELETE", "/personal/user/idBlocks/:id", envelope().after(300ms));
    openPage();
    ModelCheck check(controller().blockedUsers());
    ASSERT_TRUE(waitForList());

    tapUnblock(31);
    EXPECT_FALSE(unblockButton(31)->isEnabled());
    EXPECT_TRUE(unblockButton(12)->isEnabled()) << "only the row whose request runs waits";
    tapUnblock(31);
    // The disabled button stops a second tap on its own; this call goes round it and shows that
    // the controller refuses a repeat too.
    controller().unblockUser("31"); // not even from code
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
    settle();

    // Three attempts were made for entry 31, two taps and one call, and one request went out.
    EXPECT_EQ(server.requestsTo("DELETE", "/personal/user/idBlocks/31").size(), 1);
    EXPECT_EQ(snackbars(), (Snackbars{{"成功", "用户已成功从黑名单中移除"}}));
    EXPECT_EQ(rows(), QStringList{"阿芳 (icon)"});
    EXPECT_FALSE(isShown("emptyText"));

    // The last entry gone, the empty text shows.
    Feedback::instance().clearHistory();
    tapUnblock(12);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
    settle();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(isShown("emptyText"));
    EXPECT_EQ(server.requestsTo("DELETE", "/personal/user/idBlocks/12").size(), 1);
}

// A refusal must release the row's waiting state without removing the row, or the user could not
// try again.
TEST_F(BlockingPageTest, ARefusedUnblockKeepsTheRowAndItsButton)
{
    serveList({entry(31, "阿强", true)});
    server.on("DELETE", "/personal/user/idBlocks/31", businessError(1, "条目不存在"));
    openPage();
    ASSERT_TRUE(waitForList());

    tapUnblock(31);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
    settle();
    EXPECT_EQ(snackbars(), (Snackbars{{"操作失败", "Exception: 移出黑名单失败: 条目不存在"}}));
    EXPECT_EQ(rows(), QStringList{"阿强 (picture)"});
    EXPECT_TRUE(unblockButton(31)->isEnabled());

    // It may be tried again.
    server.on("DELETE", "/personal/user/idBlocks/31", envelope());
    tapUnblock(31);
    // Waits on the rows, not on a snackbar: the refusal's is still in the history and would
    // satisfy that wait immediately.
    ASSERT_TRUE(waitUntil([&] { return rows().isEmpty(); }, 5s));
    // Counts the refused request and the repeated one.
    EXPECT_EQ(server.requestsTo("DELETE", "/personal/user/idBlocks/31").size(), 2);
}

} // namespace
