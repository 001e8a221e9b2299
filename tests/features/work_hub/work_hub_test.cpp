// The work hub's cards by account kind and by the pages that exist, the
// rebuild on an account switch, and the customer-service card's argument.
#include "features/custom_navigation/custom_navigation_controller.h"
#include "features/custom_navigation/navigation_config.h"
#include "features/work_hub/work_hub_cards.h"
#include "models/tenant.h"
#include "repositories/custom_content_category_repository.h"
#include "services/session_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Checks which work hub cards an account gets, how the live hub follows the session, and how the
// navigation arrangement is encoded, loaded, edited and saved. The card table is tested first as a
// pure function of account kind, subtype and a route predicate, with cards reduced to their keys
// for comparison. The session tests then put a hub on a running service and switch accounts under
// it. The navigation tests cover the stored text by itself before a controller reads and writes it
// through the database. Their fixture builds on the session one, so an account must be signed in
// before a controller is made.
QStringList keysOf(const std::vector<WorkHubCard>& cards)
{
    QStringList keys;
    for (const WorkHubCard& card : cards)
        keys << card.key;
    return keys;
}

// The live hub hands its cards out as maps. A map without a "key" entry would add an empty string
// here, not be skipped.
QStringList keysOf(const QVariantList& cards)
{
    QStringList keys;
    for (const QVariant& card : cards)
        keys << card.toMap().value("key").toString();
    return keys;
}

// Lets each route pass, so that account kind and subtype alone decide the cards.
const auto everyRoute = [](const QString&) { return true; };

TEST(WorkHubCardTable, CardsByAccountKindInTheirOrder)
{
    struct Case
    {
        const char* name;
        bool tenant;
        QString subtype;
        QStringList keys;
    };
    const QStringList organisation{"info_management",  "help_management",     "staff_management",
                                   "activity_management", "my_questionnaires", "neighborhood_certification_approval_title",
                                   "custom_service_account", "case_management", "customer_service",
                                   "position_management", "schedule_management"};
    // Index 6 lies between the certification approval and the service account card, which makes 11
    // + 1 = 12 cards for a platform.
    QStringList platform = organisation;
    platform.insert(6, "partner_hub");
    // The personal rows are the first six organisation cards without staff_management. Order
    // counts, since the lists are compared element by element.
    const Case cases[] = {
        {"personal", false, {}, {"info_management", "help_management", "activity_management", "my_questionnaires",
                                 "neighborhood_certification_approval_title"}},
        // A personal account's subtype decides nothing.
        {"personal with a platform subtype", false, "PLATFORM",
         {"info_management", "help_management", "activity_management", "my_questionnaires",
          "neighborhood_certification_approval_title"}},
        {"group", true, "GROUP", organisation},
        {"platform", true, "PLATFORM", platform},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(WorkHubCards::cardsFor(c.tenant, c.subtype, everyRoute)), c.keys);
    }
    EXPECT_EQ(WorkHubCards::cardsFor(true, "PLATFORM", everyRoute).size(), 12u);
}

TEST(WorkHubCardTable, ACardWhosePageIsNotRegisteredIsNotShown)
{
    // A card needs both its account kind and its route. Of these three pages a personal account
    // keeps just info_management, because the other two cards belong to organisations.
    const QStringList built{"/info-management", "/case-list", "/customer-service"};
    const auto registered = [&](const QString& route) { return built.contains(route); };
    EXPECT_EQ(keysOf(WorkHubCards::cardsFor(true, "PLATFORM", registered)),
              (QStringList{"info_management", "case_management", "customer_service"}));
    EXPECT_EQ(keysOf(WorkHubCards::cardsFor(false, {}, registered)), QStringList{"info_management"});
    EXPECT_TRUE(WorkHubCards::cardsFor(true, "GROUP", [](const QString&) { return false; }).empty());
}

TEST(WorkHubCardTable, ThePartnerHubsTitleIsFixedTextTheOthersAreKeys)
{
    // Walks the unfiltered table, so a card added later with a fixed title of its own fails here
    // until this test is changed too.
    for (const WorkHubCard& card : WorkHubCards::table()) {
        SCOPED_TRACE(card.key.toStdString());
        if (card.key == "partner_hub")
            EXPECT_EQ(card.fixedTitle, QString::fromUtf8("合伙人管理中心"));
        else
            EXPECT_TRUE(card.fixedTitle.isEmpty());
    }
}

// Holds one session with three accounts to switch between: 7 is personal, 3 is an organisation of
// subtype GROUP and 5 is one of subtype PLATFORM.
class WorkHubSessionTest : public SessionTest
{
protected:
    // The server's answers and the stored accounts are set up before the service starts, so that
    // it finds them when it restores the session. The argument is the id of the account it starts
    // with.
    void signedIn(const QString& current)
    {
        serveUser();
        serveTokens();
        Account platform = organisation("5", tenantToken("tenant-5"));
        platform.subtype = "PLATFORM";
        store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3")), platform}, current);
        startService();
    }
    Account account(const QString& id)
    {
        for (const Account& a : service->accounts())
            if (a.accountId == id) return a;
        // A fatal assertion cannot be used in a function that returns a value. This marks the test
        // as failed and lets it run on with an empty account.
        ADD_FAILURE() << "no account " << id.toStdString();
        return {};
    }
};

TEST_F(WorkHubSessionTest, SwitchingTheAccountRebuildsTheCardsAtOnce)
{
    signedIn("7");
    WorkHubCards hub(*service, everyRoute);
    EXPECT_EQ(hub.cards().size(), 5);
    // The spy is attached after the first build, so it counts just the signals that the switches
    // cause.
    QSignalSpy changed(&hub, &WorkHubCards::cardsChanged);

    ASSERT_TRUE(awaitTask(service->switchAccount(account("3"))));
    // A switch may announce itself more than once, so the count has a lower bound only. The sizes
    // are read straight after the awaited switch, without polling, which requires the rebuild to
    // be finished by then.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(hub.cards().size(), 11);
    EXPECT_FALSE(keysOf(hub.cards()).contains("partner_hub"));

    ASSERT_TRUE(awaitTask(service->switchAccount(account("5"))));
    ASSERT_EQ(hub.cards().size(), 12);
    const QVariantMap partner = hub.cards().at(6).toMap();
    EXPECT_EQ(partner.value("key"), "partner_hub");
    EXPECT_TRUE(partner.value("fixed").toBool());
    EXPECT_EQ(partner.value("title").toString(), QString::fromUtf8("合伙人管理中心"));

    // Going back from 12 cards to 5 shows that the rebuild replaces the list and does not add to
    // it.
    ASSERT_TRUE(awaitTask(service->switchAccount(account("7"))));
    EXPECT_EQ(hub.cards().size(), 5);
}

TEST_F(WorkHubSessionTest, TheCustomerServiceCardHandsOverTheOrganisationAsAnIdAndATenant)
{
    signedIn("3");
    // The hub's predicate accepts any route, but the router needs the target registered before it
    // can open it.
    Router::instance().setRoutes({bareRoute("/dashboard"), bareRoute("/customer-service")});
    Router::instance().push("/dashboard");
    WorkHubCards hub(*service, everyRoute);
    hub.open("customer_service");
    ASSERT_EQ(Router::instance().currentRoute(), "/customer-service");
    const QVariantMap argument = Router::instance().arguments().toMap();
    // The type is checked as well as the value, because toLongLong would also turn the string "3"
    // into 3, and the session keeps account ids as strings.
    EXPECT_EQ(argument.value("tenantId").metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(argument.value("tenantId").toLongLong(), 3);
    const Tenant tenant = argument.value("tenant").value<Tenant>();
    EXPECT_EQ(tenant.id, 3);
    EXPECT_EQ(tenant.tenantName, QString::fromUtf8("机构3"));
    EXPECT_EQ(tenant.avatarUri, "https://img.example/t.png");
    EXPECT_EQ(tenant.subtype, "GROUP");
    // The mobile number must stay unset, which is not the same as an empty string.
    EXPECT_FALSE(tenant.contactMobile.has_value());
}

TEST_F(WorkHubSessionTest, TheCustomerServiceCardWithoutAnOrganisationOnlyTellsSo)
{
    signedIn("7");
    // The customer-service route is registered here too, so staying on the dashboard shows that
    // the hub did not navigate, not that the route was unknown.
    Router::instance().setRoutes({bareRoute("/dashboard"), bareRoute("/customer-service")});
    Router::instance().push("/dashboard");
    WorkHubCards hub(*service, everyRoute);
    hub.open("customer_service");
    EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
    // Fatal on purpose: last() must not be called on an empty list.
    ASSERT_FALSE(Feedback::instance().snackbarHistory().isEmpty());
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(),
              (QPair<QString, QString>{"错误", QString::fromUtf8("无法获取服务号信息")}));
}

// --- the navigation arrangement's stored form ---------------------------------------

TEST(NavigationConfig, RoundTripInStoredKeyOrder)
{
    // The quotation marks in the name test the escaping: the encoded text must hold them with
    // backslashes, and decoding must give them back bare.
    QList<NavigationItem> items = navigation_config::defaultItems({{7, "社区 \"故事\""}, {9, "义工"}});
    // One hidden item makes the round trip carry a false as well as the default true.
    items[4] = items[4].copyWith(false);
    const QString text = navigation_config::encode(items);
    // Matched as literal text because the key order is part of the stored form. A QJsonObject
    // would sort the keys and put isCustom before name.
    EXPECT_TRUE(text.startsWith(R"([{"id":"info","name":"资讯","isVisible":true,"isCustom":false},)")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"({"id":"custom_7","name":"社区 \"故事\"","isVisible":true,"isCustom":true})"));
    EXPECT_EQ(navigation_config::decode(text), items);
    EXPECT_EQ(navigation_config::storageKey("1790000000000000101"), "custom_navigation_config_1790000000000000101");
}

TEST(NavigationConfig, AnyBadEntryMakesTheWholeValueUnreadable)
{
    // The rows cover text that is no JSON array, a missing isCustom, a value of the wrong type for
    // isVisible, id and name, and a valid entry followed by a number. The last one shows that good
    // entries are not salvaged.
    const char* unreadable[] = {
        "",
        "not json",
        R"({"id":"info"})",
        R"([{"id":"info","name":"资讯","isVisible":true}])",
        R"([{"id":"info","name":"资讯","isVisible":"true","isCustom":false}])",
        R"([{"id":1,"name":"资讯","isVisible":true,"isCustom":false}])",
        R"([{"id":"info","name":null,"isVisible":true,"isCustom":false}])",
        R"([{"id":"info","name":"资讯","isVisible":true,"isCustom":false},3])",
    };
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(navigation_config::decode(QString::fromUtf8(text)).has_value());
    }
    // An empty array is readable and gives an empty list, which callers can tell apart from no
    // value at all.
    EXPECT_EQ(navigation_config::decode("[]"), QList<NavigationItem>{});
}

TEST(NavigationConfig, ACategoryIdIsReadOnlyFromAPlainDecimal)
{
    EXPECT_EQ(navigation_config::categoryIdOf("custom_7"), 7);
    // This id is above 2^53, so reading it through a double would lose its last digits.
    EXPECT_EQ(navigation_config::categoryIdOf("custom_1790000000000000501"), 1790000000000000501);
    // QString's own number parsing would let "+7" and "07" through, so the digits need a stricter
    // check. The id ends up in a request path, where "7/../1" would name another resource. The
    // twenty nines exceed the 64-bit maximum of 9223372036854775807.
    for (const char* bad : {"custom_", "custom_-7", "custom_+7", "custom_07", "custom_0", "custom_7/../1",
                            "custom_7 ", "custom_ 7", "custom_1e3", "custom_99999999999999999999", "info", "7"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(navigation_config::categoryIdOf(QString::fromUtf8(bad)).has_value());
    }
}

// --- the custom navigation page's controller ------------------------------------

class CustomNavigationTest : public WorkHubSessionTest
{
protected:
    // The order matters: the controller needs the database, repository and service that signing in
    // provides, and it gets its owner route and the model tester before registryInit starts the
    // load. That way the tester sees the rows arrive, and Fatal stops the run at the first broken
    // model rule.
    void open(const QString& current)
    {
        signedIn(current);
        categories = std::make_unique<CustomContentCategoryRepository>(*api);
        controller = std::make_unique<CustomNavigationController>(*db, *categories, *service);
        onItsPage();
        tester = std::make_unique<QAbstractItemModelTester>(controller->navigationItems(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        controller->registryInit();
    }
    /// The page's route over the dashboard, which a save closes.
    void onItsPage()
    {
        Router::instance().setRoutes({bareRoute("/dashboard"), bareRoute("/custom-navigation")});
        Router::instance().push("/dashboard");
        Router::instance().push("/custom-navigation");
        // Taken after the second push, so the id is that of the custom navigation page. Earlier it
        // would name the dashboard, and a save would have the wrong route to close.
        controller->setOwnerRoute(Router::instance().topRouteId());
    }
    void serveCategories(QJsonArray list)
    {
        // Both path prefixes get the same answer, so the tests don't depend on which one the
        // current account uses.
        for (const QString base : {"/u", "/t"})
            server->on("GET", base + "/tenant/customContentCategories", envelope(list));
    }
    QStringList ids() const
    {
        QStringList out;
        for (const NavigationItem& item : controller->navigationItems()->items())
            out << item.id;
        return out;
    }
    // Both flags are needed: a list that has loaded once can be loading again.
    bool loaded() { return waitUntil([&] { return controller->isLoaded() && !controller->isLoading(); }, 3s); }
    void TearDown() override
    {
        // The tester watches a model owned by the controller, and the controller uses the service
        // and database of the base fixture, so they are taken down in that order.
        tester.reset();
        controller.reset();
        WorkHubSessionTest::TearDown();
    }

    std::unique_ptr<CustomContentCategoryRepository> categories;
    std::unique_ptr<CustomNavigationController> controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(CustomNavigationTest, NothingStoredShowsTheBuiltInsThenTheCategoriesAndSavesThemInOrder)
{
    serveCategories({QJsonObject{{"id", 7}, {"customCategory", "故事"}, {"order", 1}},
                     QJsonObject{{"id", 9}, {"customCategory", "义工"}, {"order", 2}}});
    open("3");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(ids(), (QStringList{"info", "activity", "questionnaire", "help", "qa", "about", "custom_7",
                                  "custom_9"}));
    // The target counts rows as they stood before the move. Taking row 0 out shifts the rest up by
    // one, so target 3 puts "info" at index 2.
    controller->reorderItems(0, 3); // dragged below the third row
    EXPECT_EQ(ids().mid(0, 3), (QStringList{"activity", "questionnaire", "info"}));
    // Row 4 is "qa", which the move among the first three rows left in place. The decoded entry 4
    // is checked for it below.
    controller->toggleVisibility(4);
    controller->saveConfiguration();
    // Reads the database afresh on each call, since the save finishes some time after
    // saveConfiguration returns.
    const auto stored = [&] { return awaitTask(db->getKv("custom_navigation_config_3")); };
    ASSERT_TRUE(waitUntil([&] { return stored().has_value(); }, 3s));
    const auto decoded = navigation_config::decode(*stored());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, controller->navigationItems()->items());
    EXPECT_FALSE(decoded->at(4).isVisible);
    EXPECT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/dashboard"}; }, 3s))
        << "the saved page closes";
}

TEST_F(CustomNavigationTest, AnUnreadableStoredValueFallsBackAndASaveBeforeTheLoadWaitsForIt)
{
    serveCategories({});
    signedIn("3");
    // The entry lacks isCustom, so decoding refuses the whole value and the controller has to fall
    // back to the six built-ins.
    awaitTask(db->setKv("custom_navigation_config_3", R"([{"id":"info","name":"资讯","isVisible":true}])"));
    // The first service is gone before a second one starts on the same database. The controller is
    // then built by hand instead of through open, which would call registryInit before the first
    // save could be asked for.
    service.reset();
    // Start over on the same database, with the save asked for before anything loaded.
    startService();
    categories = std::make_unique<CustomContentCategoryRepository>(*api);
    controller = std::make_unique<CustomNavigationController>(*db, *categories, *service);
    onItsPage();
    controller->saveConfiguration();
    controller->registryInit();
    // Asked for again while the load may still be running. Neither request may write the list as
    // it stands before loading, which would store no rows.
    controller->saveConfiguration();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(ids().size(), 6);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The old text cannot satisfy this: it decodes to nothing, which counts as 0 rows, so
            // the wait ends only when six rows have been written.
            const auto text = awaitTask(db->getKv("custom_navigation_config_3"));
            return text && navigation_config::decode(*text).value_or(QList<NavigationItem>{}).size() == 6;
        },
        3s));
}

TEST_F(CustomNavigationTest, APersonalAccountIsRefusedAndNothingIsStored)
{
    open("7");
    EXPECT_TRUE(controller->refused());
    controller->saveConfiguration();
    // A write that must not happen cannot be waited for, so a wrong one gets 100 ms to show up.
    spin(100ms);
    EXPECT_FALSE(awaitTask(db->getKv("custom_navigation_config_7")).has_value());
    EXPECT_TRUE(server->requests().isEmpty() ||
                std::none_of(server->requests().begin(), server->requests().end(),
                             [](const RecordedRequest& r) { return r.path.contains("customContentCategories"); }));
}

TEST_F(CustomNavigationTest, ARefusedRenameIsReportedAndTheNameStays)
{
    serveCategories({QJsonObject{{"id", 7}, {"customCategory", "故事"}, {"order", 1}}});
    // Loading still succeeds and just the rename of category 7 is refused, again under both
    // prefixes.
    for (const QString base : {"/u", "/t"})
        server->on("PATCH", base + "/tenant/customContentCategories/7", businessError(1, "无权修改"));
    open("3");
    ASSERT_TRUE(loaded());
    // The bare category id is passed here, not the item id "custom_7".
    controller->submitCategoryName("7", "新名");
    ASSERT_TRUE(waitUntil([&] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 3s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().second,
              QString::fromUtf8("更新失败: Exception: 更新自定义分类失败: 无权修改"));
    // The only category stands behind the six built-ins, so the last item is the one whose rename
    // was refused.
    EXPECT_EQ(controller->navigationItems()->items().last().name, QString::fromUtf8("故事"));
    // The failure path must clear the busy flag too, or the page would stay in its loading state.
    EXPECT_FALSE(controller->isLoading());
}

} // namespace
