// The content search: one page of up to 50 matches, its empty state and
// its failure, against the loopback server.
#include "features/content_search_results/content_search_results_controller.h"

#include "platform/feedback/feedback.h"

#include "support/async.h"
#include "support/content_services.h"
#include "support/model_check.h"
#include "support/rest_server.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Builds records with ids from 1 to count, so a test can choose how many matches the server
// returns and recognise a reply by its row count. Each test sets the server's reply, opens the
// controller with a route argument, waits until its list is settled, and then compares the rows
// with the number of requests made. A reply can be replaced between loads, which is how the
// refresh and failure cases are made.
QJsonArray matches(int count)
{
    QJsonArray records;
    for (int i = 1; i <= count; ++i)
        records.append(QJsonObject{{"id", i},
                                   {"createTime", "2026-05-01T10:00:00"},
                                   {"updateTime", "2026-05-01T10:00:00"},
                                   {"pubTime", "2026-05-01T10:00:00"},
                                   {"title", QStringLiteral("结果 %1").arg(i)},
                                   {"contentType", "INFO"}});
    return records;
}

struct SearchFixture : ::testing::Test, ContentServices
{
    void SetUp() override { Feedback::instance().clearHistory(); }

    // Opens the search as navigation would, with the keyword inside the route argument. It returns
    // only after the first load has settled, so callers can check rows and requests at once.
    std::unique_ptr<ContentSearchResultsController> open(const QVariant& argument)
    {
        auto controller = std::make_unique<ContentSearchResultsController>(
            ContentSearchResultsController::Dependencies{
                .contents = contents,
                .activities = activities,
                .session = *session,
                .clock = clock,
                .objectStoreBase = QStringLiteral("https://oss.example"),
            },
            argument);
        controller->registryInit();
        settle(controller->results());
        return controller;
    }

    // Covers the first load, a further page and a refresh, since each has its own flag.
    static void settle(ListModelBase* list)
    {
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
};

// The server would return three matches if asked, so an empty list here means that no request was
// made. The four arguments are none at all, an empty map, a map without the key and an empty
// keyword.
TEST_F(SearchFixture, WithoutAKeywordNothingIsAskedAndTheListIsEmpty)
{
    server.on("GET", "/contents/recommendations", envelope(pageOf(matches(3))));
    const QVariant cases[] = {QVariant(), QVariantMap{}, QVariantMap{{"other", "x"}},
                              QVariantMap{{"keyword", ""}}};
    for (const QVariant& argument : cases) {
        auto search = open(argument);
        EXPECT_EQ(search->keyword(), QString());
        EXPECT_EQ(search->results()->count(), 0);
        // The list must count as finished and without error, or the page would go on waiting
        // instead of showing that nothing was found.
        EXPECT_TRUE(search->results()->atEnd()) << "the page shows its empty text";
        EXPECT_TRUE(search->results()->errorText().isEmpty());
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SearchFixture, OnePageOfFiftyAsTypedAndNoFurtherPage)
{
    // The reply claims 120 matches on 3 pages, so a list that followed the server's paging would
    // ask for page 2.
    server.on("GET", "/contents/recommendations", envelope(pageOf(matches(50), 1, 50, 120, 3)));
    auto search = open(QVariantMap{{"keyword", "  "}});
    ModelCheck check(search->results());

    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest request = server.last();
    EXPECT_EQ(request.queryValue("keyword"), QStringLiteral("  ")) << "blanks are sent as typed";
    EXPECT_EQ(request.queryValue("pageNumber"), QStringLiteral("1"));
    EXPECT_EQ(request.queryValue("pageSize"), QStringLiteral("50"));
    // The type is left out of the query altogether, so the search is not narrowed to one kind of
    // content.
    EXPECT_FALSE(request.queryValue("contentType").has_value());
    EXPECT_EQ(search->results()->count(), 50);
    EXPECT_TRUE(search->results()->atEnd()) << "the server's further pages are never shown";

    // Asks for more although the list is at its end; the request count must stay at 1.
    search->results()->fetchMore();
    settle(search->results());
    EXPECT_EQ(server.requestCount(), 1);

    // Pulling down repeats the same search and replaces the list.
    server.on("GET", "/contents/recommendations", envelope(pageOf(matches(2))));
    search->results()->refresh();
    settle(search->results());
    EXPECT_EQ(server.requestCount(), 2);
    // Two rows mean the old 50 were replaced; added to them, they would make 52.
    EXPECT_EQ(search->results()->count(), 2);
}

// The second reply has a valid body with code 0 and one match, so only its status 202 can be the
// reason for the refusal. If it were accepted, the count would fall from 4 to 1.
TEST_F(SearchFixture, AFailureTellsWhyAndKeepsTheMatchesBehindTheErrorView)
{
    server.on("GET", "/contents/recommendations", envelope(pageOf(matches(4))));
    auto search = open(QVariantMap{{"keyword", "社区"}});
    ASSERT_EQ(search->results()->count(), 4);

    // A 2xx other than 200 is refused by the endpoint itself.
    server.on("GET", "/contents/recommendations",
              Reply::json(QJsonObject{{"code", 0}, {"data", pageOf(matches(1))}}, 202));
    search->results()->refresh();
    settle(search->results());

    EXPECT_FALSE(search->results()->errorText().isEmpty()) << "the page shows its error view";
    EXPECT_EQ(search->results()->count(), 4);
    ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
    // The message puts the search's own prefix before the text of the exception, and the title is
    // passed separately.
    EXPECT_EQ(
        Feedback::instance().snackbarHistory().at(0),
        qMakePair(QStringLiteral("错误"), QStringLiteral("搜索内容失败: Exception: Failed to load content")));
}

} // namespace
