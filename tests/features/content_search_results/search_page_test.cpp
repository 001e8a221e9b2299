// The search results page as a person sees it: the matches as cards whose
// like, favourite and comment do nothing, and the empty state.
#include "config/app_config.h"
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "startup.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Walks the item tree depth first and returns the visible items with the given name in child
// order, so front() is the first one in the tree. A null root gives an empty list, which lets the
// waits below run while no page is current. The test starts the whole application against a local
// server, opens the search through the router, and reads or clicks the items found this way.
QList<QQuickItem*> named(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (!root) return found;
    if (root->objectName() == name && root->isVisible()) found << root;
    for (QQuickItem* child : root->childItems())
        found << named(child, name);
    return found;
}

// The service registry and the router are shared by the whole process, so this one test runs both
// searches in a single start of the app and cleans up at its end.
TEST(SearchPage, ShowsTheMatchesWhoseLikeFavouriteAndCommentDoNothingAndTheEmptyState)
{
    RestServer server;
    // The reply depends on the keyword: "社区" gets three records, and another word gets an empty
    // page that is still a success.
    server.on("GET", "/contents/recommendations", [](const RecordedRequest& request) {
        QJsonArray records;
        if (request.queryValue("keyword") == QStringLiteral("社区")) {
            for (int i = 1; i <= 3; ++i)
                records.append(QJsonObject{{"id", i},
                                           {"createTime", "2026-05-01T10:00:00"},
                                           {"updateTime", "2026-05-01T10:00:00"},
                                           {"pubTime", "2026-05-01T10:00:00"},
                                           {"title", QStringLiteral("社区 %1").arg(i)},
                                           {"contentType", "INFO"},
                                           {"pubIp", "203.0.113.9"}});
        }
        return envelope(pageOf(records, 1, 50));
    });
    ServiceRegistry& registry = ServiceRegistry::instance();
    // The configuration has to be registered before startUp, so that the services are set up with
    // the local server's addresses.
    registry.putPermanent(std::make_unique<AppConfig>(server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9",
                                                      server.baseUrl(), server.baseUrl()));
    awaitTask(startUp(registry));
    auto app = std::make_unique<MyApp>(Routes::dashboard(), std::nullopt);
    Router::instance().setAnimationsEnabled(false);
    app->build();

    Router::instance().push(Routes::contentSearchResults(), QVariantMap{{"keyword", "社区"}});
    // Asks the router at each call, because the current page changes with back and push.
    auto page = [] { return Router::instance().currentPage(); };
    ASSERT_TRUE(waitUntil([&] { return named(page(), "feedCardRow").size() == 3; }, 5s));
    EXPECT_EQ(page()->objectName(), "contentSearchResultsScreen");
    const QList<QQuickItem*> places = named(page(), "timeAndPlace");
    ASSERT_FALSE(places.isEmpty());
    // The text ends with the raw address from the record, which is what a card shows when no place
    // name is known.
    EXPECT_TRUE(places.front()->property("text").toString().endsWith("来自 203.0.113.9"))
        << "no place lookup here";

    for (const char* button : {"likeButton", "favoriteButton", "commentButton"}) {
        SCOPED_TRACE(button);
        // Drops the requests made by the page load and by the button before, so the zero below
        // speaks for this button alone.
        server.clearRequests();
        // value(0) gives a null pointer when the button is not found, so the check below fails
        // cleanly.
        QQuickItem* target = named(named(page(), "feedCardRow").front(), button).value(0);
        ASSERT_NE(target, nullptr);
        // Emits the button's signal directly, so the result does not depend on its position or on
        // mouse events.
        QMetaObject::invokeMethod(target, "clicked");
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
        // request, prompt or page time to appear.
        spin(100ms);
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_TRUE(Feedback::instance().openRequests().empty()) << "not even a sign-in prompt";
        EXPECT_EQ(Router::instance().currentRoute(), Routes::contentSearchResults()) << "nothing opens";
    }

    // Leaves the first search before the second opens, so the cards counted below cannot belong to
    // the old page.
    Router::instance().back();
    Router::instance().push(Routes::contentSearchResults(), QVariantMap{{"keyword", "无"}});
    ASSERT_TRUE(waitUntil([&] { return !named(page(), "emptyText").isEmpty(); }, 5s));
    EXPECT_EQ(named(page(), "emptyText").front()->property("text").toString(), "没有找到相关内容");
    EXPECT_TRUE(named(page(), "feedCardRow").isEmpty());

    Feedback::instance().dismissAll();
    // The app goes before the registry is cleared, since its pages use the services held there.
    app.reset();
    registry.clear();
}

} // namespace
