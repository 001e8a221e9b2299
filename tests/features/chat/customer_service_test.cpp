// The customer-service agent list: its argument check, empty and failed
// loads, and the chat it opens with the agent speaking for the organisation.
#include "features/auth/auth_fixture.h"
#include "features/chat/chat_controller.h"
#include "features/chat/customer_service_controller.h"
#include "route_names.h"
#include "services/chat_fixture.h"
#include "services/im_service.h"
#include "services/stomp_chat_service.h"
#include "support/model_check.h"
#include "support/pictures.h"
#include "support/served_object_store.h"
#include "support/stomp_server.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// SetUp serves the backend and opens the dashboard, but signs nobody in; a test whose chat needs
// an owner calls initializeSession itself. The reply for "/tenant/customerServices" has to be
// registered before openPage, because a page opened with a valid argument starts its load at once.
class CustomerServiceTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // The address is passed on to serveObjectStore below, so it has to be filled in first.
        chatSocketUrl = stomp.url();
        serveSignIn();
        // The object store, so that pictures named by their path load.
        serveObjectStore(server, chatSocketUrl);
        // The wildcard covers pictures named by a full address on this server, such as
        // "/pictures/58.png" in the last test.
        server.on("GET", "/pictures/*", pngReply());
        launch(QStringLiteral("/dashboard"));
    }
    // The id 12 comes back in the request's query and as the second half of chat ids such as
    // "57_12"; the name becomes the first half of the chat's title.
    static Tenant organisation()
    {
        Tenant t;
        t.id = 12;
        t.tenantName = QStringLiteral("青山物业");
        return t;
    }
    // An ASSERT leaves only the function it stands in. If the route never changes, the test is
    // marked as failed, but the caller still goes on with its next line.
    void openPage(const QVariant& argument)
    {
        Router::instance().push(Routes::customerService(), argument);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/customer-service"; }, 3s));
        settle();
    }
    // The id has to be a number: the same map with the text "12" is one of the refused cases
    // below.
    static QVariant validArgument()
    {
        return QVariantMap{{"tenantId", 12}, {"tenant", QVariant::fromValue(organisation())}};
    }
    // The lookup is repeated on each call instead of keeping a reference, since tests close and
    // reopen the page within one run.
    CustomerServiceController& controller() const
    {
        return *ServiceRegistry::instance().find<CustomerServiceController>();
    }
    // Gives up after 5 s and returns whether the load ended, so that the caller can assert on it.
    // Settling afterwards lets the page's items catch up with the controller before they are
    // looked at.
    bool waitLoaded()
    {
        const bool done = waitUntil([&] { return !controller().isLoading(); }, 5s);
        settle();
        return done;
    }
    // As a member it is built before SetUp runs, which reads its address.
    StompServer stomp;
};

TEST_F(CustomerServiceTest, ABadArgumentShowsItsErrorWithoutARequest)
{
    // The last case carries a complete organisation, so the type of its id is the only thing left
    // to refuse.
    const QList<QPair<const char*, QVariant>> cases{
        {"none", QVariant()},
        {"no tenant", QVariantMap{{"tenantId", 12}}},
        {"id as text", QVariantMap{{"tenantId", "12"}, {"tenant", QVariant::fromValue(organisation())}}},
    };
    for (const auto& [name, argument] : cases) {
        SCOPED_TRACE(name);
        openPage(argument);
        EXPECT_FALSE(isShown("firstPageSpinner"));
        EXPECT_TRUE(isShown("argumentError"));
        EXPECT_EQ(textOf("argumentError"), QStringLiteral("无法获取服务号信息，请返回重试。"));
        tap("backButton");
        // Being back on the dashboard matters for the next round: with the old page still current,
        // the wait in openPage would be satisfied before the new page had opened.
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
    // Counted after the loop, so a request from any of the three cases would show up here.
    EXPECT_TRUE(server.requestsTo("GET", "/tenant/customerServices").isEmpty());
}

TEST_F(CustomerServiceTest, EmptyAndFailedLoads)
{
    // The delay keeps the load running while the spinner is checked; an immediate reply could
    // already have replaced it.
    server.on("GET", "/tenant/customerServices", envelope(pageOf({})).after(200ms));
    openPage(validArgument());
    // The optional lets the check be bound again to the second page's list further down.
    std::optional<ModelCheck> check(std::in_place, controller().agentList());
    EXPECT_TRUE(isShown("firstPageSpinner"));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(textOf("emptyText"), QStringLiteral("当前没有可用的客服。"));
    EXPECT_TRUE(isShown("emptyText"));
    ASSERT_EQ(server.requestsTo("GET", "/tenant/customerServices").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/tenant/customerServices").at(0).query, "tenantId=12");
    tap("backButton");

    // This replaces the empty reply for the same path and stays in force, so the retry below fails
    // as well.
    server.on("GET", "/tenant/customerServices", businessError(500, "内部错误"));
    openPage(validArgument());
    // emplace destroys the check on the first page's list before it builds the one for the new
    // list.
    check.emplace(controller().agentList());
    ASSERT_TRUE(waitLoaded());
    // A failed load has no agents to show either, so the empty text must stay hidden or the
    // failure would read as an organisation without agents.
    EXPECT_TRUE(isShown("errorState"));
    EXPECT_FALSE(isShown("emptyText"));
    EXPECT_EQ(textOf("errorText"), QStringLiteral("加载客服列表失败，请稍后再试。"));
    // Its retry asks again.
    tap("retryButton");
    ASSERT_TRUE(waitLoaded());
    // The count runs over the whole test: one empty load, one failed load and one retry make 3.
    EXPECT_EQ(server.requestsTo("GET", "/tenant/customerServices").size(), 3);
}

TEST_F(CustomerServiceTest, AnAgentFarDownALongListCanBeReached)
{
    awaitTask(session().initializeSession("7", userToken("signed-in")));
    QJsonArray agents;
    // The ids 101 to 130 make 30 rows. The height check below proves that they overflow the list,
    // without which the last row might be reachable with no scrolling at all.
    for (int id = 101; id <= 130; ++id)
        agents << QJsonObject{{"userId", id}, {"nickname", QStringLiteral("客服%1").arg(id)}};
    server.on("GET", "/tenant/customerServices", envelope(pageOf(agents)));
    openPage(validArgument());
    ASSERT_TRUE(waitLoaded());
    QQuickItem* list = findItem(item("agentList"), "listView");
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->property("contentHeight").toReal(), list->height()) << "the list scrolls";
    // A ListView builds its rows around the visible part only, so the item agent_130 may not exist
    // until the view has moved to the end.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    settle();
    tap("agent_130");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    // The partner's id joins agent and organisation with an underscore: agent 130 of organisation
    // 12 gives "130_12".
    EXPECT_EQ(ServiceRegistry::instance().find<ChatController>()->conversation()->chatTargetId, "130_12");
}

TEST_F(CustomerServiceTest, AnAgentsChatIsTheOrganisationsAndLabelsTheAgentsMessages)
{
    awaitTask(session().initializeSession("7", userToken("signed-in")));
    // Two agents are served so that the size check below can tell the whole list from the tapped
    // agent alone. Neither has an avatar, hence the icon.
    server.on("GET", "/tenant/customerServices",
              envelope(pageOf({QJsonObject{{"userId", 57}, {"nickname", "小美"}},
                               QJsonObject{{"userId", 58}, {"nickname", "阿强"}}})));
    openPage(validArgument());
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(findItem(item("agent_57"), "agentAvatarIcon")->isVisible());
    tap("agent_57");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    settle();
    EXPECT_EQ(textOf("pageTitle"), QStringLiteral("青山物业 - 小美"));
    ServiceRegistry& registry = ServiceRegistry::instance();
    // The chat's argument is the conversation alone; the agents wait under its id.
    EXPECT_EQ(Router::instance().arguments().metaType(), QMetaType::fromType<Conversation>());
    // The tag is the conversation's chatTargetId, so the agents of one chat are not mixed up with
    // those of another.
    ASSERT_NE(registry.findTagged<QList<CustomerServiceAgentModel>>("57_12"), nullptr);
    EXPECT_EQ(registry.findTagged<QList<CustomerServiceAgentModel>>("57_12")->size(), 2);
    ChatController& chat = *registry.find<ChatController>();
    EXPECT_EQ(chat.conversation()->chatTargetId, "57_12");
    // The conversation reaches the database some time after the page opens, so the test polls for
    // it by partner, owner id and owner type.
    ASSERT_TRUE(waitUntil(
        [&] {
            return awaitTask(ServiceRegistry::instance().find<AppDatabase>()->getConversation("57_12", "7",
                                                                                              "personal"))
                .has_value();
        },
        5s));

    StompChatService* connection = ServiceRegistry::instance().find<IMService>()->chatService();
    ASSERT_TRUE(waitUntil([&] { return connection->status() == StompConnectionStatus::connected; }, 10s));
    // Being connected is not enough: a message sent before the client has subscribed to the queue
    // would have no receiver.
    ASSERT_TRUE(stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private"));
    // The frame is given ids, a time and a text but no nickname. The name expected below therefore
    // has to come from the agents kept for this chat, where 57 is 小美.
    stomp.sendMessage(stomp.lastPeer(), "/user/queue/private",
                      textFrame("c1", "57_12", "7", 1'700'000'000'000, "您好"));
    ASSERT_TRUE(waitUntil([&] { return chat.entries().size() == 1; }, 5s));
    EXPECT_EQ(chat.entries().at(0).agentNickname, QStringLiteral("小美"));
    settle();
    EXPECT_EQ(findItem(item("message_c1"), "agentNickname")->property("text").toString(),
              QStringLiteral("小美"));

    tap("backButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/customer-service"; }, 3s));
    EXPECT_EQ(registry.findTagged<QList<CustomerServiceAgentModel>>("57_12"), nullptr)
        << "the chat drops the agents when it closes";
}

TEST_F(CustomerServiceTest, AgentsAndTheOrganisationShowAndAreStoredAsAddresses)
{
    awaitTask(session().initializeSession("7", userToken("signed-in")));
    // One avatar is a bare path and the other a full address: the path is put under the store's
    // address, while the full address stays as it came.
    server.on("GET", "/tenant/customerServices",
              envelope(pageOf({QJsonObject{{"userId", 57}, {"nickname", "小美"}, {"avatarUri", "/avatars/57.png"}},
                               QJsonObject{{"userId", 58}, {"nickname", "阿强"},
                                           {"avatarUri", server.baseUrl() + "/pictures/58.png"}}})));
    // The organisation as the content detail hands it on: its avatar's path.
    Tenant t = organisation();
    t.avatarUri = QStringLiteral("/avatars/t12.png");
    openPage(QVariantMap{{"tenantId", 12}, {"tenant", QVariant::fromValue(t)}});
    ASSERT_TRUE(waitLoaded());
    const QString store = server.baseUrl() + "/store";
    EXPECT_EQ(findItem(item("agent_57"), "agentAvatarPicture")->property("source").toUrl(),
              QUrl(store + "/avatars/57.png"));
    // The source property shows only what the item was told to load; this request shows that it
    // did load from there.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/57.png"));
    EXPECT_EQ(findItem(item("agent_58"), "agentAvatarPicture")->property("source").toUrl(),
              QUrl(server.baseUrl() + "/pictures/58.png"));

    tap("agent_57");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    EXPECT_EQ(Router::instance().arguments().value<Conversation>().avatarUri, store + "/avatars/t12.png");
    AppDatabase& db = *ServiceRegistry::instance().find<AppDatabase>();
    std::optional<Conversation> stored;
    // The assignment inside the condition leaves the row that ended the wait in stored, ready for
    // the check below.
    ASSERT_TRUE(waitUntil([&] { return (stored = awaitTask(db.getConversation("57_12", "7", "personal"))).has_value(); },
                          5s));
    EXPECT_EQ(stored->avatarUri, store + "/avatars/t12.png") << "what the conversation list shows";
}

} // namespace
