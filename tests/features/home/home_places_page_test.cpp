// The home feed's cards and the places of their publishers' addresses, with
// the whole app on the dashboard.
#include "features/auth/auth_fixture.h"
#include "features/content/content_state.h"
#include "features/home/home_controller.h"
#include "platform/list/paged_list_model.h"
#include "support/list_state.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

class HomePlacesPageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/contents/recommendations",
                  envelope(pageOf({QJsonObject{{"id", 1},
                                               {"createTime", "2026-05-01T10:00:00"},
                                               {"updateTime", "2026-05-01T10:00:00"},
                                               {"pubTime", "2026-05-01T10:00:00"},
                                               {"title", "社区"},
                                               {"contentType", "INFO"},
                                               {"pubIp", "203.0.113.1"}}})));
        server.on("GET", "/questionnaires", envelope(pageOf({})));
        launch(QStringLiteral("/dashboard"));
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "feedItemCard_1") && !listBusy(feed()); }, 5s));
        settle();
    }
    PagedListModelBase* feed() const
    {
        return qobject_cast<PagedListModelBase*>(ServiceRegistry::instance().find<HomeController>()->feedItems());
    }
};

// An account change empties the feed at once, and its view lets the cards
// go at its next layout; a place that changes before that (an answer, the
// next page's addresses) must not make their bindings read the roles of
// rows that are gone (the test fails on the QML warning).
TEST_F(HomePlacesPageTest, APlaceThatChangesAsTheCardsGoWarnsOfNothing)
{
    feed()->reload();
    ServiceRegistry::instance().find<ContentState>()->locate(QStringLiteral("203.0.113.2"));
    EXPECT_TRUE(waitUntil([&] { return findItem(page(), "feedItemCard_1") && !listBusy(feed()); }, 5s));
}

} // namespace
