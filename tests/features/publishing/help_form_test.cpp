// The help form and its provider picker against the loopback REST server
// and object store: the check order, the cover rule, the body sent, an
// upload failure, a provider change during the uploads, search, tabs,
// paging and ticks.
#include "features/publishing/help_controller.h"

#include "publishing_fixture.h"
#include "support/model_check.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Derives the summary from the name, so a record needs just an id and a name: "街坊会" gets "街坊会的简介".
QJsonObject tenantJson(qint64 id, const QString& name)
{
    return {{"id", id}, {"tenantName", name}, {"summary", name + "的简介"}};
}

// The list ends by comparing these two numbers, not by counting records: page 1 of 1 is the last,
// and so is page 3 of 3, however few records it holds.
Reply tenantPage(const QJsonArray& records, int pageNum, int totalPages)
{
    return envelope(QJsonObject{{"records", records}, {"pageNum", pageNum}, {"totalPages", totalPages}});
}

// Without the district, districtCode keeps its default, and the body expected in the sending test
// then has no district field.
Region region(bool withDistrict)
{
    Region r;
    r.code = "AS156-810000.1";
    r.name = "中西区";
    r.continentCode = "AS";
    r.countryCode = "156";
    r.provinceCode = "810000";
    r.cityCode = "810100";
    if (withDistrict) r.districtCode = "810101";
    return r;
}

// Drives one HelpController, which owns the form fields as well as the provider list, its search
// and its tabs. The picker page has its own TenantSelectionController, built on that same
// HelpController, for the ticks. Choices made on other pages come back as route results and
// therefore arrive a little later, so the helpers wait for them. SetUp registers the answers
// before registryInit(), which starts the category load.
class HelpFormTest : public PublishingTest
{
protected:
    void SetUp() override
    {
        PublishingTest::SetUp();
        rest.on("GET", "/content/help/categories",
                envelope(QJsonArray{QJsonObject{{"code", "MEDICAL"}, {"name", "医疗"}},
                                    QJsonObject{{"code", "HOME"}, {"name", "居家"}}}));
        rest.on("POST", "/content/helps", envelope());
        rest.on("GET", "/tenants", tenantPage({tenantJson(12, "街坊会"), tenantJson(7, "义工队")}, 1, 1));
        // Pushed before the controller is made, so that topRouteId() below names the form's own
        // route.
        Router::instance().push("/form");
        help = std::make_unique<HelpController>(*contents, *tenants, *files);
        help->setOwnerRoute(Router::instance().topRouteId());
        help->registryInit();
        // selectHelpCategory() takes an index into the loaded categories, so tests must not start
        // before they are in.
        ASSERT_TRUE(waitUntil([&] { return !help->isLoadingCategories(); }));
    }
    void TearDown() override
    {
        // The picker is built on the form's controller and so goes first.
        picker.reset();
        help.reset();
        PublishingTest::TearDown();
    }

    /// Opens "/tenant-selection" from the form and builds its page's controller.
    TenantSelectionController& openPicker()
    {
        help->selectDesignatedTenants();
        // The page opens asynchronously. Read too early, arguments() and topRouteId() would still
        // be those of the form.
        EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-selection"; }, 2s));
        // Replaces the controller of an earlier page, so a reference kept from a previous
        // openPicker() call is no longer valid after this.
        picker = std::make_unique<TenantSelectionController>(*help, Router::instance().arguments());
        picker->setOwnerRoute(Router::instance().topRouteId());
        picker->registryInit();
        // Ticks are accepted just for listed providers, so toggle() has to wait until the rows are
        // there.
        EXPECT_TRUE(waitUntil([&] { return !help->tenantList()->loading() && !help->tenantList()->loadingMore(); }));
        return *picker;
    }
    /// Ticks providers 12 and 7 on the picker and confirms.
    void chooseProviders(const QList<qint64>& ids = {12, 7})
    {
        TenantSelectionController& p = openPicker();
        for (qint64 id : ids)
            p.toggle(id);
        p.confirm();
        // Waits on the number of providers alone. Use this helper when that number is about to
        // change; with an equal number already chosen the wait would end before the new result
        // arrives.
        ASSERT_TRUE(waitUntil([&] { return help->designatedTenants().size() == ids.size(); }, 2s));
        picker.reset();
    }
    void chooseRegion(const Region& r)
    {
        help->selectHelpRegion();
        ASSERT_TRUE(
            waitUntil([] { return Router::instance().currentRoute() == "/geography-selection"; }, 2s));
        // No region page is built: the test closes the route itself and passes the region as the
        // result the page would give.
        Router::instance().back(QVariant::fromValue(r));
        ASSERT_TRUE(waitUntil([&] { return help->selectedRegion().has_value(); }, 2s));
    }
    void pickPictures(const QStringList& paths)
    {
        help->pickImages();
        answerPick(paths);
        spin(20ms);
    }
    void fillIn()
    {
        // The odd spacing is deliberate. Content, phone and address are expected in the body
        // exactly as typed, while the tags are split at an ASCII comma, a full-width comma and a
        // run of spaces.
        help->setContent("  需要帮忙搬家  ");
        help->setPhone("5123 4567");
        help->setAddress("A座 1801室");
        help->setTagsText("搬家, 长者，义工  紧急");
        help->selectHelpCategory(1);
        chooseRegion(region(false));
        chooseProviders();
    }
    QList<RecordedRequest> publications() const { return rest.requestsTo("POST", "/content/helps"); }

    std::unique_ptr<HelpController> help;
    std::unique_ptr<TenantSelectionController> picker;
};

// Field errors appear at the fields and hold back the snackbar checks. Once the fields pass, each
// submit reports the first missing choice and stops there.
TEST_F(HelpFormTest, ChecksTheFieldsFirstThenCategoryRegionAndProvidersInOrder)
{
    help->submitHelp();
    EXPECT_EQ(help->contentError(), "請填寫求助內容");
    EXPECT_EQ(help->phoneError(), "請填寫聯繫電話");
    EXPECT_TRUE(snackbars().isEmpty()) << "only the field messages while a field fails";

    help->setContent("   ");
    help->setPhone(" ");
    // The steps build on each other: each action supplies what the step before it complained
    // about, so the next check in line becomes the one that fails. Their order is therefore part
    // of the test.
    const QList<std::pair<const char*, std::function<void()>>> steps{
        {"請選擇求助類型", [] {}},
        {"請選擇所在地區", [&] { help->selectHelpCategory(0); }},
        {"請至少選擇一個服務號", [&] { chooseRegion(region(true)); }},
    };
    for (const auto& [expected, before] : steps) {
        SCOPED_TRACE(expected);
        before();
        // Comes after before(), so the comparison sees just what this submit shows.
        clearSnackbars();
        help->submitHelp();
        EXPECT_TRUE(help->contentError().isEmpty()) << "spaces pass the field check";
        EXPECT_EQ(snackbars(), QStringList{QStringLiteral("提示|") + QString::fromUtf8(expected)});
    }
    // A request sent by mistake would need a moment to reach the server.
    spin(50ms);
    EXPECT_TRUE(publications().isEmpty());
}

TEST_F(HelpFormTest, TheCoverFollowsTheFirstPictureWhenItIsRemoved)
{
    const QString a = file("a.jpg"), b = file("b.jpg"), c = file("c.jpg");
    pickPictures({a, b, c});
    EXPECT_EQ(help->coverImage(), a);
    // Takes out b, which is not the cover, so a stays. Removing index 0 then takes a itself and
    // the cover passes to c.
    help->removeImage(1);
    EXPECT_EQ(help->coverImage(), a);
    help->removeImage(0);
    EXPECT_EQ(help->coverImage(), c);
    help->removeImage(0);
    EXPECT_FALSE(help->coverImage());

    QStringList twelve;
    // Twelve pictures of 6,000,000 bytes exceed both limits of the post form, nine pictures and
    // 5,242,880 bytes each. Neither applies here.
    for (int i = 0; i < 12; ++i)
        twelve << file(QString("p%1.jpg").arg(i), 6'000'000);
    pickPictures(twelve);
    EXPECT_EQ(help->selectedImages(), twelve) << "this form takes every picture picked";
}

// Removing a and adding c leaves b, c. The cover has to follow the list as it stands at submit
// time, so b.png carries the mark.
TEST_F(HelpFormTest, SendsTheBodyInOrderWithTheCoverAfterTheUploads)
{
    fillIn();
    pickPictures({file("a.jpg", 3), file("b.png", 2)});
    help->removeImage(0);
    pickPictures({file("c.jpg", 4)});
    help->submitHelp();
    ASSERT_TRUE(waitUntil([&] { return !help->isSubmitting(); }, 5s));

    ASSERT_EQ(publications().size(), 1) << snackbars().join("\n").toStdString();
    EXPECT_EQ(rest.requestsTo("GET", "/oss/acs/sts").first().queryValue("ossOperation"), "HELP_PUBLISH_PUT");
    // Compared as text, so the field order counts too; generated ids are replaced by U first. A
    // picture that is not the cover has no isCoverImage field at all, and provider ids go out as
    // strings in the order they were ticked.
    EXPECT_EQ(
        withoutUuids(publications().last().body),
        R"({"categoryCode":"HOME","content":"  需要帮忙搬家  ","resources":[)"
        R"({"name":"U.png","originalName":"b.png","path":"/help_publish_put/U.png","size":2,)"
        R"("resourceType":"IMAGE","isCoverImage":true,"uuid":"U"},)"
        R"({"name":"U.jpg","originalName":"c.jpg","path":"/help_publish_put/U.jpg","size":4,)"
        R"("resourceType":"IMAGE","uuid":"U"}],)"
        R"("tags":["搬家","长者","义工","紧急"],"publiclyAccessible":true,"pubAdCode":"AS156-810000.1",)"
        R"("pubType":"DESIGNATED","designatedTenants":["12","7"],"pubUserContact":"5123 4567",)"
        R"("pubContinent":"AS","pubCountry":"156","pubProvince":"810000","pubCity":"810100",)"
        R"("contactAddrContinent":"AS","contactAddrCountry":"156","contactAddrProvince":"810000",)"
        R"("contactAddrCity":"810100","contactAddrCommunity":"","contactDetailAddress":"A座 1801室"})");
    // SetUp pushed the form on top of "/home", so closing it uncovers that route.
    EXPECT_EQ(Router::instance().currentRoute(), "/home") << "the form closes";
    EXPECT_EQ(snackbars().last(), "成功|求助發佈成功！");
}

TEST_F(HelpFormTest, AFailedUploadSendsNothingAndKeepsTheForm)
{
    fillIn();
    pickPictures({file("a.jpg", 3)});
    // Three refusals use up the attempts made for the one file, so the upload as a whole fails.
    store.failNext(3);
    help->submitHelp();
    ASSERT_TRUE(waitUntil([&] { return !help->isSubmitting(); }, 5s));
    EXPECT_EQ(snackbars().last(),
              "發佈失敗|ApiException: 文件上传失败，请检查网络连接并稍后重试。 (Status Code: null)");
    EXPECT_TRUE(publications().isEmpty());
    EXPECT_EQ(help->selectedImages().size(), 1);
    EXPECT_EQ(Router::instance().currentRoute(), "/form");
}

TEST_F(HelpFormTest, TheProvidersCannotChangeWhileTheUploadsRun)
{
    fillIn();
    pickPictures({file("a.jpg", 3)});
    // Holding the credentials back for 300 ms keeps the form submitting while the provider row is
    // tapped. With a quick answer the publication might be over before the tap.
    rest.on("GET", "/oss/acs/sts", [](const RecordedRequest& r) {
        return envelope(upload::credentialJson("/" + r.queryValue("ossOperation").value_or("?").toLower()))
            .after(300ms);
    });
    help->submitHelp();
    ASSERT_TRUE(help->isSubmitting());
    help->selectDesignatedTenants();
    spin(50ms);
    EXPECT_EQ(Router::instance().currentRoute(), "/form") << "the provider row takes no tap while publishing";
    ASSERT_TRUE(waitUntil([&] { return !help->isSubmitting(); }, 5s));
    ASSERT_EQ(publications().size(), 1);
    const QJsonObject body = publications().last().json().toObject();
    EXPECT_EQ(body.value("pubType"), "DESIGNATED");
    EXPECT_EQ(body.value("designatedTenants").toArray(), (QJsonArray{"12", "7"}));
}

// The ticks keep the order in which they were made. The server lists 12 before 7, yet 7 stays
// first because it was chosen first, and the joined names follow the same order.
TEST_F(HelpFormTest, ThePickerTicksByIdAndReturnsTheTicksInOrder)
{
    chooseProviders({7});
    TenantSelectionController& p = openPicker();
    EXPECT_EQ(p.tickedIds(), QStringList{QStringLiteral("7")}) << "a passed-in provider shows ticked by its id";
    p.toggle(12);
    p.toggle(99); // not listed
    EXPECT_EQ(p.tickedIds(), (QStringList{QStringLiteral("7"), QStringLiteral("12")}));
    p.confirm();
    ASSERT_TRUE(waitUntil([&] { return help->designatedTenants().size() == 2; }, 2s));
    EXPECT_EQ(help->designatedTenantNames(), "义工队, 街坊会");

    // Leaving without confirming keeps them; confirming with none empties them.
    openPicker();
    // Goes back without a result, which the form must not mistake for an empty choice.
    Router::instance().back();
    spin(30ms);
    EXPECT_EQ(help->designatedTenants().size(), 2);
    TenantSelectionController& again = openPicker();
    // Both toggles untick. The confirmed empty list is a real result and clears the form's
    // providers.
    again.toggle(7);
    again.toggle(12);
    again.confirm();
    ASSERT_TRUE(waitUntil([&] { return help->designatedTenants().isEmpty(); }, 2s));
}

TEST_F(HelpFormTest, ThePickerSearchesPagesAndSkipsTheTabsWithoutAList)
{
    // Each page holds one record whose id is ten times its number, giving 10, 20 and 30, so rows
    // of different pages never share an id.
    rest.on("GET", "/tenants", [](const RecordedRequest& r) {
        const int page = r.queryValue("pageNumber").value_or("0").toInt();
        return tenantPage({tenantJson(page * 10, QString("第%1页").arg(page))}, page, 3);
    });
    ModelCheck check(help->tenantList());
    openPicker();
    const auto searches = [&] { return rest.requestsTo("GET", "/tenants"); };
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().last().queryValue("subtype"), "GROUP");
    EXPECT_FALSE(searches().last().queryValue("tenantName")) << "an empty search sends no name";
    // Goes one step past the end on purpose: pages 2 and 3 are fetched, and the fourth round finds
    // the list ended and sends nothing. That makes three requests with the first.
    for (int page = 2; page <= 4; ++page) {
        help->tenantList()->fetchMore();
        waitUntil([&] { return !help->tenantList()->loadingMore(); });
    }
    EXPECT_EQ(searches().size(), 3) << "page 3 of 3 ends the list";
    EXPECT_EQ(help->tenants().size(), 3);
    EXPECT_TRUE(help->tenantList()->atEnd());

    // Typing makes one request, after the last keystroke, with the name as typed.
    rest.clearRequests();
    for (const QString& text : {QString("街"), QString("街坊"), QString(" 街坊 & 会")})
        help->setSearchText(text);
    // Still quiet 300 ms after the last keystroke, which shows that the search waits for a pause
    // in the typing.
    spin(300ms);
    EXPECT_TRUE(searches().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 1 && !help->tenantList()->loading(); }, 2s));
    // Gives a second request, for one of the earlier texts, time to show up.
    spin(100ms);
    EXPECT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().last().queryValue("tenantName"), " 街坊 & 会");
    EXPECT_EQ(searches().last().queryValue("pageNumber"), "1");

    rest.clearRequests();
    help->setTabIndex(2);
    ASSERT_TRUE(waitUntil([&] { return !help->tenantList()->loading(); }));
    EXPECT_EQ(searches().last().queryValue("subtype"), "ORGANIZATION");
    rest.clearRequests();
    // This tab has no list behind it: the rows of the previous tab must go, and no request may be
    // made to replace them.
    help->setTabIndex(3);
    spin(50ms);
    EXPECT_TRUE(help->tabComingSoon());
    EXPECT_TRUE(help->tenants().isEmpty());
    EXPECT_TRUE(searches().isEmpty());
}

TEST_F(HelpFormTest, AReloadDropsTheAnswerOfTheEarlierTab)
{
    // The GROUP answer takes 300 ms and the other none, so the answers arrive in the opposite
    // order to the requests.
    rest.on("GET", "/tenants", [](const RecordedRequest& r) {
        const bool group = r.queryValue("subtype") == "GROUP";
        return tenantPage({tenantJson(group ? 1 : 2, group ? "团体" : "商业")}, 1, 1)
            .after(group ? 300ms : 0ms);
    });
    ModelCheck check(help->tenantList());
    help->reloadTenants();
    help->setTabIndex(1);
    ASSERT_TRUE(waitUntil([&] { return !help->tenantList()->loading(); }, 2s));
    // Long enough for the late GROUP answer to arrive. Provider 2 must still be the one listed;
    // showing provider 1 would put the first tab's row under the second tab.
    spin(400ms);
    ASSERT_EQ(help->tenants().size(), 1);
    EXPECT_EQ(help->tenants().first().id, 2);
}

// A run of separators counts as one cut, so ", " gives no empty tag between a and b, and a text of
// separators alone gives no tags.
TEST_F(HelpFormTest, SplitsTagsAtCommasAndWhiteSpace)
{
    EXPECT_EQ(HelpController::splitTags("a, b，c  d"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(HelpController::splitTags("").isEmpty());
    EXPECT_TRUE(HelpController::splitTags(" ,，\t").isEmpty());
}

} // namespace
