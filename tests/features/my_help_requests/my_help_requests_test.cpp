// The user's own help requests against the loopback server: paging by
// fifteen, the type filter, refresh, the empty list and failures.
#include "features/my_help_requests/my_help_requests_controller.h"
#include "features/publish_tab/own_content_fixture.h"
#include "support/model_check.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Exercises the list controller without any page, with the loopback server answering its requests.
// serve() installs the pages, open() builds a controller whose first load has ended, and
// pagesAsked() reads back from the server's record which pages were requested. The order matters:
// serve() has to come before open(), as opening already asks for page 1. After each fetchMore,
// refresh or retry a test settles the model before it reads the rows.
struct MyHelpRequestsTest : OwnContentFixture
{
    // registryInit starts the first load and settle waits for its end, so the caller gets a
    // controller that already shows page 1 or its failure. The caller owns it.
    std::unique_ptr<MyHelpRequestsController> open()
    {
        auto page = std::make_unique<MyHelpRequestsController>(contents, contentState, clock,
                                                               QStringLiteral("https://oss.example"));
        page->registryInit();
        settle(page->helpRequests());
        return page;
    }
    /// `pages[n - 1]` answers page n, then empty pages.
    void serve(QList<QJsonArray> pages)
    {
        // The list of pages is captured by value, as the handler outlives this call. A later
        // serve() puts a new handler in its place, which the tests use to change the answers
        // midway.
        server.on("GET", "/personal/user/contents", [pages](const RecordedRequest& request) {
            const int number = request.queryValue("pageNumber").value_or("1").toInt();
            // Page numbers start at 1 and the list at 0. With two pages given, page 2 reads
            // pages.at(1) and page 3 gets an empty array.
            return envelope(pageOf(number <= pages.size() ? pages.at(number - 1) : QJsonArray{}, number, 15));
        });
    }
    QStringList pagesAsked() const
    {
        QStringList out;
        // Reads what the server has recorded since the last clearRequests(). A request without a
        // page number shows as "?", which no expected list contains.
        for (const RecordedRequest& r : server.requestsTo("GET", "/personal/user/contents"))
            out << r.queryValue("pageNumber").value_or("?");
        return out;
    }
};

TEST_F(MyHelpRequestsTest, PagesByFifteenUntilAShortPage)
{
    struct Case
    {
        const char* name;
        QList<QJsonArray> pages;
        qsizetype shown;   // after the first page
        bool endsAtOnce;   // the first page ends the list
        QStringList asked; // after asking for more until the end
        qsizetype shownInAll;
    };
    // Fourteen help requests and one other record make fifteen as served but fourteen after the
    // type filter. The list counts what is left, so 14 < 15 ends it at once.
    QJsonArray mixed = contentRecords(1, 14, "HELP");
    mixed.append(contentRecord(99, "INFO"));
    const QList<Case> cases{
        {"a full page, then a short one",
         {contentRecords(1, 15, "HELP"), contentRecords(16, 4, "HELP")},
         15,
         false,
         {"1", "2"},
         19},
        {"fifteen in all: an empty second page ends",
         {contentRecords(1, 15, "HELP")},
         15,
         false,
         {"1", "2"},
         15},
        {"fourteen", {contentRecords(1, 14, "HELP")}, 14, true, {"1"}, 14},
        {"one of fifteen is not a help request", {mixed}, 14, true, {"1"}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by the whole test; without this, the pages of earlier cases would
        // be counted too.
        server.clearRequests();
        serve(c.pages);
        auto page = open();
        ModelCheck check(page->helpRequests());
        EXPECT_EQ(page->helpRequestList().size(), c.shown);
        EXPECT_EQ(page->helpRequests()->atEnd(), c.endsAtOnce);
        // The bound of five requests stops the loop if the list never reaches its end; the
        // comparison of the pages asked then fails, where the test would otherwise hang.
        while (!page->helpRequests()->atEnd() && pagesAsked().size() < 5) {
            page->helpRequests()->fetchMore();
            settle(page->helpRequests());
        }
        EXPECT_EQ(pagesAsked(), c.asked);
        EXPECT_EQ(page->helpRequestList().size(), c.shownInAll);
        const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/user/contents");
        ASSERT_FALSE(asked.isEmpty());
        // Compared as a whole string, so the page size, the type filter and the order of the
        // parameters are all fixed here.
        EXPECT_EQ(asked[0].query, "paginationNeeded=true&pageNumber=1&pageSize=15&contentType=HELP");
    }
}

TEST_F(MyHelpRequestsTest, ARefreshStartsAgainAtPageOneAndKeepsEachItemOnce)
{
    serve({contentRecords(1, 15, "HELP"), contentRecords(16, 2, "HELP")});
    auto page = open();
    ModelCheck check(page->helpRequests());
    page->helpRequests()->fetchMore();
    settle(page->helpRequests());
    ASSERT_EQ(page->helpRequestList().size(), 17);

    page->helpRequests()->refresh();
    settle(page->helpRequests());
    // Ids 1 to 15 only: the two rows of page 2 have to go, and none of page 1 may appear twice.
    QList<qint64> firstPage;
    for (qint64 id = 1; id <= 15; ++id)
        firstPage << id;
    EXPECT_EQ(idsOf(page->helpRequestList()), firstPage);
    // A refresh also takes back the end reached by the two-row second page, since page 1 is full
    // again.
    EXPECT_FALSE(page->helpRequests()->atEnd());
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "1"}));
}

TEST_F(MyHelpRequestsTest, NoHelpRequestsShowTheEmptyListAndAFailureItsSnackbar)
{
    serve({});
    auto page = open();
    EXPECT_EQ(page->helpRequests()->count(), 0);
    EXPECT_TRUE(page->helpRequests()->atEnd());
    EXPECT_TRUE(snackbars().isEmpty());

    // Replaces the empty answer, so the refresh fails where the first load succeeded.
    server.on("GET", "/personal/user/contents", businessError(500, "服务维护中"));
    page->helpRequests()->refresh();
    settle(page->helpRequests());
    ASSERT_EQ(snackbars().size(), 1);
    EXPECT_EQ(snackbars()[0],
              (QPair<QString, QString>{"错误",
                                       "加载我的求助列表失败: Exception: 获取个人发布内容失败: 服务维护中"}));
}

TEST_F(MyHelpRequestsTest, AFailedNextPageIsAskedForAgain)
{
    serve({contentRecords(1, 15, "HELP")});
    auto page = open();
    // Set after open(), so page 1 is loaded and only page 2 meets the failure.
    server.on("GET", "/personal/user/contents", businessError(500, "忙"));
    page->helpRequests()->fetchMore();
    settle(page->helpRequests());
    EXPECT_EQ(page->helpRequestList().size(), 15);
    EXPECT_FALSE(page->helpRequests()->atEnd());

    serve({contentRecords(1, 15, "HELP"), contentRecords(16, 1, "HELP")});
    page->helpRequests()->retry();
    settle(page->helpRequests());
    EXPECT_EQ(page->helpRequestList().size(), 16);
    // The retry asks for page 2 again. A failure must not advance the page number, or the list
    // would skip to page 3 and lose a page.
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "2"}));
}

TEST_F(MyHelpRequestsTest, LikeAndFavouriteOnlyShowTheirNotice)
{
    serve({contentRecords(1, 1, "HELP")});
    auto page = open();
    // Drops the requests of the first load, so the emptiness check below covers the two taps
    // alone.
    server.clearRequests();
    page->likeTapped();
    page->favoriteTapped();
    EXPECT_EQ(snackbars(),
              (QList<QPair<QString, QString>>{{"提示", "点赞功能待实现"}, {"提示", "收藏功能待实现"}}));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
