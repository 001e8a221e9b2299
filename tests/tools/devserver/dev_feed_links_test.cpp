// The development server's home feed against its own areas: every activity
// and questionnaire the feed lists opens from the area it belongs to, the
// way a tapped card opens it (the content's detail, then its actual record).
#include "dev_activity_api.h"
#include "dev_api.h"
#include "dev_content_api.h"
#include "dev_object_store.h"
#include "dev_questionnaire_api.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// Reads the development server's whole home feed through the app's repositories, then opens each
// activity and questionnaire in it by the path a card takes. The fixture installs the areas on one
// REST server, and the repositories reach that server over HTTP through a shared client. For a
// feed item, its content detail supplies the actual record's id, and that id is looked up in the
// activity or questionnaire area, where the title must match the card's. The areas share one
// session object, and the published sign-in state is cleared before and after each test.
class DevFeedLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        ASSERT_TRUE(store.listen(std::nullopt, 0)) << store.errorString().toStdString();
        session.install(server);
        store.install(server, session);
        content.install(server);
        activityArea.install(server);
        questionnaireArea.install(server);
    }
    void TearDown() override { AuthService::clear(); }

    DevApi session{SampleData::standard(), TokenIssuer()};
    DevObjectStore store{QStringLiteral("nestvale-dev")};
    DevContentApi content{session, store};
    DevActivityApi activityArea{session};
    DevQuestionnaireApi questionnaireArea{session};
    // Members are constructed in declaration order, so the server has to stand above the config,
    // whose initializer calls baseUrl(), and the client above the repositories that take it.
    RestServer server;
    AppConfig config{server.baseUrl(), server.baseUrl(), QStringLiteral("wss://127.0.0.1:9"),
                     QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9")};
    ApiClient client{config, [] {
                         ApiClient::Settings quiet;
                         quiet.logExchanges = false;
                         return quiet;
                     }()};
    FileRepository files{client, config};
    ContentRepository contents{client, files};
    ActivityRepository activities{client};
    QuestionnaireRepository questionnaires{client};
};

TEST_F(DevFeedLinksTest, EveryFeedActivityAndQuestionnaireOpensFromItsArea)
{
    QList<FeedItem> feed;
    // A page with fewer than 20 items ends the loop. A feed of exactly 40 items would therefore
    // take three requests, the third coming back empty.
    for (int page = 1;; ++page) {
        const QList<FeedItem> items = awaitTask(contents.getContents(page, 20)).items;
        feed += items;
        if (items.size() < 20) break;
    }
    int activityCount = 0;
    int questionnaireCount = 0;
    for (const FeedItem& item : feed) {
        const bool activity = item.contentType == u"ACTIVITY";
        if (!activity && item.contentType != u"QUESTIONNAIRE") continue;
        SCOPED_TRACE(item.title.toStdString());
        const FeedItem detail = awaitTask(contents.getContentDetail(item.id));
        // Fatal on purpose, because the id is dereferenced just below.
        ASSERT_TRUE(detail.actualContentId);
        // The card and the page it opens speak of the same thing.
        if (activity) {
            ++activityCount;
            EXPECT_EQ(awaitTask(activities.getActivityDetail(*detail.actualContentId)).title, item.title);
        } else {
            ++questionnaireCount;
            EXPECT_EQ(awaitTask(questionnaires.getQuestionnaireDetail(*detail.actualContentId)).title,
                      item.title);
        }
    }
    // The exact counts keep the loop from passing without checking anything, as it would on an
    // empty feed or after a change to the content type strings.
    EXPECT_EQ(activityCount, 5);
    EXPECT_EQ(questionnaireCount, 3);
}

} // namespace
