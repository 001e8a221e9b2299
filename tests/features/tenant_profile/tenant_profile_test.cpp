// The organisation profile and its editing against the loopback server: the
// tabs (stored, or the defaults with the categories), content tabs that page
// until they are full, the about and question tabs, opening items, joining,
// the editing gate, saving, and the failure states.
#include "features/auth/auth_fixture.h"
#include "features/custom_navigation/navigation_config.h"
#include "features/tenant_profile/tenant_profile_controller.h"
#include "features/tenant_profile/tenant_profile_edit_controller.h"
#include "models/activity/activity_model.h"
#include "route_names.h"
#include "services/database_service.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// All items carry the same times, so only the id tells them apart. The title joins type and id, as
// in "INFO 5".
QJsonObject content(qint64 id, const QString& type)
{
    return {{"id", id},
            {"createTime", "2026-05-01T10:00:00"},
            {"updateTime", "2026-05-01T10:00:00"},
            {"pubTime", "2026-05-01T10:00:00"},
            {"title", QStringLiteral("%1 %2").arg(type).arg(id)},
            {"contentType", type}};
}

/// 50 contents, newest first: every fifth an "INFO", the others activities.
QString typeOf(int id)
{
    // Ids 5, 10 and so on up to 50 make 10 INFO items and leave 40 activities. By server pages of
    // 20 that is 4 and 16, 4 and 16, then 2 and 8, which the paging test relies on.
    return id % 5 == 0 ? QStringLiteral("INFO") : QStringLiteral("ACTIVITY");
}

// Signs in a user and serves organisations, one category and 50 contents from stubs. Tests
// override a stub by registering the route again or by naming an exact path such as /tenants/36,
// which wins over the pattern.
class TenantProfileTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        server.on("GET", "/tenants/:id", [](const RecordedRequest& r) {
            // Section 2 of "/tenants/35" is "35", since the part before the leading slash counts
            // as section 0. The id is echoed into the name and summary, so a test can tell whose
            // record is shown.
            const QString id = r.path.section('/', 2, 2);
            return envelope(QJsonObject{{"id", id.toLongLong()},
                                        {"tenantName", "机构" + id},
                                        {"summary", "简介" + id},
                                        {"type", "PUBLIC"},
                                        {"subtype", id == "34" ? "GROUP" : "ENTERPRISE"},
                                        {"contactMobile", "5123 4567"},
                                        {"adName", "中西区"}});
        });
        server.on("GET", "/tenant/customContentCategories",
                  envelope(QJsonArray{QJsonObject{{"id", 8}, {"customCategory", "长者服务"}, {"order", 1}}}));
        server.on("GET", "/contents", [](const RecordedRequest& r) {
            const int page = r.queryValue("pageNumber").value_or("1").toInt();
            QJsonArray records;
            // Page 1 gives ids 1 to 20, page 2 gives 21 to 40 and page 3 stops at 50 with 10
            // items. From page 4 on the start lies past 50 and the page is empty.
            for (int id = (page - 1) * 20 + 1; id <= std::min(50, page * 20); ++id)
                records.append(content(id, r.queryValue("customContentCategoryId") ? "INFO" : typeOf(id)));
            // The handler ignores any type asked for, except that a category request gets INFO
            // items only. Sorting contents into tabs is therefore left to the app.
            return envelope(pageOf(records, page, 20));
        });
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        // Drops what launching and signing in asked for, so the tests count from zero.
        server.clearRequests();
    }

    // Looks the controller up on every call, so a test that closes and reopens the page gets the
    // current one. The result is dereferenced unchecked: call it only while a profile page is
    // open.
    TenantProfileController& profile() const
    {
        return *ServiceRegistry::instance().find<TenantProfileController>();
    }
    // A first load, a further page and a refresh each have their own flag, so all three must be
    // down. It is also true before any load has begun.
    bool contentsIdle() const
    {
        ListModelBase* list = profile().contents();
        return !list->loading() && !list->loadingMore() && !list->refreshing();
    }
    // The id travels in the QVariant with its type, which matters: qint64(35) is accepted, while
    // the string "34" is refused as invalid. The route and page are awaited first, because
    // profile() needs the controller to exist.
    void open(const QVariant& id)
    {
        ASSERT_TRUE(Router::instance().push(Routes::tenantProfile(), id));
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::tenantProfile() && page(); }, 3s));
        ASSERT_TRUE(waitUntil([&] { return !profile().isLoading() && contentsIdle(); }, 3s));
        settle();
    }
    QStringList tabIds() const
    {
        QStringList ids;
        for (const NavigationItem& t : profile().tabs())
            ids << t.id;
        return ids;
    }
    QList<RecordedRequest> contentRequests() const { return server.requestsTo("GET", "/contents"); }
    void selectTab(const QString& id)
    {
        // The position in tabIds() is the index the controller takes. An id that is not among the
        // tabs would give -1, so name only tabs the page has.
        profile().setCurrentTab(int(tabIds().indexOf(id)));
        ASSERT_TRUE(waitUntil([&] { return contentsIdle(); }, 3s));
        settle();
    }
};

// Opens the same organisation three times: with nothing stored, with a readable entry, and with an
// unreadable one. The page is left in between, so that each opening builds its tabs anew.
TEST_F(TenantProfileTest, WithoutAStoredEntryTheDefaultTabsComeWithTheCategoriesAStoredOneStandsAlone)
{
    open(qint64(35));
    EXPECT_EQ(tabIds(), (QStringList{"info", "activity", "questionnaire", "help", "qa", "about", "custom_8"}));
    EXPECT_EQ(profile().tabs().last().name, "长者服务");
    EXPECT_EQ(server.requestsTo("GET", "/tenant/customContentCategories")[0].queryValue("tenantId"), "35");
    EXPECT_TRUE(isShown("profileTab_custom_8"));
    Router::instance().back();
    settle();

    // The first flag is the visibility: "info" has it false and must be missing from the tabs
    // below.
    const QList<NavigationItem> stored{{"about", "关于我们", true, false},
                                       {"info", "资讯", false, false},
                                       {"activity", "活动", true, false}};
    AppDatabase& db = *ServiceRegistry::instance().find<AppDatabase>();
    awaitTask(db.setKv(navigation_config::storageKey("35"), navigation_config::encode(stored)));
    server.clearRequests();
    open(qint64(35));
    EXPECT_EQ(tabIds(), (QStringList{"about", "activity"})) << "visible entries only, stored order, no categories";
    EXPECT_TRUE(isShown("aboutView"));
    // The stored order puts "about" first, so it is the tab the page starts on, and no content
    // list is needed.
    EXPECT_TRUE(contentRequests().isEmpty()) << "the about tab asks for nothing";
    EXPECT_EQ(textOf("profileTab_about"), "关于我们");
    Router::instance().back();
    settle();

    // An unreadable entry: the defaults.
    awaitTask(db.setKv(navigation_config::storageKey("35"), "[{\"id\":\"info\"}]"));
    open(qint64(35));
    // Seven is the six fixed tabs plus custom_8. Had the earlier stored entry still counted, there
    // would be two.
    EXPECT_EQ(tabIds().size(), 7);
}

// Compares how many server pages each kind of tab consumes. Tabs filtered by type go on asking
// while too few items match, and a category tab uses every item it receives.
TEST_F(TenantProfileTest, AContentTabPagesUntilItIsFullOrTheServerHasNoMore)
{
    open(qint64(35));
    ModelCheck check(profile().contents());
    // "info": 10 INFO items among 50 contents, on three server pages.
    EXPECT_EQ(contentRequests().size(), 3);
    EXPECT_EQ(contentRequests()[0].queryValue("tenantId"), "35");
    EXPECT_EQ(contentRequests()[0].queryValue("pubIdType"), "TENANT");
    // The parameter must be absent altogether, since the handler would answer a category request
    // with INFO items only.
    EXPECT_FALSE(contentRequests()[0].queryValue("customContentCategoryId"));
    EXPECT_EQ(profile().filteredContents().size(), 10);
    EXPECT_TRUE(std::all_of(profile().filteredContents().cbegin(), profile().filteredContents().cend(),
                            [](const FeedItem& i) { return i.contentType == "INFO"; }));
    EXPECT_TRUE(profile().contents()->atEnd());
    EXPECT_FALSE(isShown("emptyText"));

    // "activity": 40 items; its pages go on until the server has no more.
    server.clearRequests();
    selectTab("activity");
    // Server page 1 holds 16 activities, short of 20, so page 2 is fetched at once and brings the
    // list to 32.
    EXPECT_GE(profile().filteredContents().size(), 20) << "the first page fills from two server pages";
    // The limit of 5 requests ends the loop if the list never reports its end, so the test fails
    // on the counts below and does not hang.
    while (!profile().contents()->atEnd() && contentRequests().size() < 5) {
        profile().contents()->fetchMore();
        ASSERT_TRUE(waitUntil([&] { return contentsIdle(); }, 3s));
    }
    EXPECT_EQ(contentRequests().size(), 3);
    EXPECT_EQ(contentRequests().last().queryValue("pageNumber"), "3");
    // 16, 16 and 8 activities from the three pages.
    EXPECT_EQ(profile().filteredContents().size(), 40);
    EXPECT_TRUE(profile().contents()->atEnd());

    // A custom tab: its category, one server page at a time.
    server.clearRequests();
    selectTab("custom_8");
    // Without this the loop below would pass on an empty list of requests.
    ASSERT_FALSE(contentRequests().isEmpty());
    for (const RecordedRequest& r : contentRequests())
        EXPECT_EQ(r.queryValue("customContentCategoryId"), "8");
    // The view may have asked for page 2 on its own, so the expected size follows the number of
    // requests. This holds for pages 1 and 2 with 20 items each; page 3 would bring only 10.
    EXPECT_EQ(profile().filteredContents().size(), 20 * contentRequests().size());

    // The question tab: its notice, the shared list emptied, nothing asked.
    // The custom tab's view may still ask for its next page first.
    spin(300ms);
    ASSERT_TRUE(waitUntil([&] { return contentsIdle(); }, 3s));
    // Cleared only once the list is idle, so a late page of the custom tab is not blamed on the
    // question tab.
    server.clearRequests();
    selectTab("qa");
    EXPECT_TRUE(isShown("qaNotice"));
    EXPECT_TRUE(profile().filteredContents().isEmpty());
    EXPECT_TRUE(contentRequests().isEmpty());
}

// With no match on any page, an unbounded scan would never end. The limit is the controller's
// kScanPages, which is also what the test compares with.
TEST_F(TenantProfileTest, AContentTabScansAFewPagesAtMostAndStopsWhenItsTabIsLeft)
{
    // A server that never runs out, and has no "INFO" item on any page.
    server.on("GET", "/contents", [](const RecordedRequest& r) {
        const int page = r.queryValue("pageNumber").value_or("1").toInt();
        QJsonArray records;
        // Page 1 gets ids 100 to 119 and page 2 gets 200 to 219, so no id repeats across pages.
        for (int i = 0; i < 20; ++i)
            records.append(content(page * 100 + i, "ACTIVITY"));
        // The delay keeps each request pending for a while, so the tab switch further down falls
        // inside a running scan.
        return envelope(pageOf(records, page, 20)).after(50ms);
    });
    open(qint64(35));
    EXPECT_EQ(contentRequests().size(), TenantProfileController::kScanPages);
    EXPECT_TRUE(profile().filteredContents().isEmpty());
    EXPECT_TRUE(profile().contents()->atEnd()) << "the list ends after its bounded scan";
    EXPECT_TRUE(isShown("emptyText"));
    // Time for the view to ask again: an empty list that has reached its end must not start
    // another scan.
    spin(300ms);
    EXPECT_EQ(contentRequests().size(), TenantProfileController::kScanPages);

    // A scan left behind by a tab switch asks no more.
    server.clearRequests();
    profile().refreshCurrentTab();
    // The first request has arrived but its answer is held back for 50 ms, so the switch comes
    // before the scan can go on to page 2.
    ASSERT_TRUE(waitUntil([&] { return contentRequests().size() == 1; }, 3s));
    profile().setCurrentTab(int(tabIds().indexOf("about")));
    // Long enough for several more 50 ms answers, had the scan continued.
    spin(500ms);
    EXPECT_EQ(contentRequests().size(), 1);
    EXPECT_TRUE(isShown("aboutView"));
}

TEST_F(TenantProfileTest, TheAboutTabShowsTheRecordAndWhatIsMissing)
{
    // The record has no summary, contact, type, subtype or region, so each line of the tab shows
    // its fallback.
    server.on("GET", "/tenants/36", envelope(QJsonObject{{"id", 36}, {"tenantName", "无名"}}));
    open(qint64(36));
    selectTab("about");
    EXPECT_EQ(textOf("aboutName"), "无名");
    EXPECT_EQ(textOf("about_summary"), "暂无简介");
    EXPECT_EQ(textOf("about_contact"), "暂无");
    // Type and subtype are joined by a slash, and with both missing only the separator remains.
    EXPECT_EQ(textOf("about_type"), " / ");
    EXPECT_EQ(textOf("about_region"), "暂无");
}

// Opening an item takes its content record first and then picks the page from that record's
// contentType. Items 5 and 10 are INFO in the list but ACTIVITY and HELP in their records, and the
// records decide.
TEST_F(TenantProfileTest, ItemsOpenTheirDetailsPagesAfterTheirContentDetail)
{
    open(qint64(35));
    // Two ids are in play: 5 is the content, 77 the activity behind it. The activity is then
    // fetched by 77 and handed to the details page.
    server.on("GET", "/contents/5", envelope(QJsonObject{
                                        {"id", 5}, {"createTime", "2026-05-01T10:00:00"},
                                        {"updateTime", "2026-05-01T10:00:00"}, {"pubTime", "2026-05-01T10:00:00"},
                                        {"contentType", "ACTIVITY"}, {"actualContentId", 77}}));
    server.on("GET", "/content/activities/77", envelope(QJsonObject{{"id", 77}, {"title", "手工坊"}}));
    profile().onFeedItemTap("5");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::activityDetail(); }, 3s));
    // Checked first because value() on a QVariant of an unrelated type returns a default object
    // and would hide the mismatch.
    ASSERT_EQ(Router::instance().arguments().metaType(), QMetaType::fromType<ActivityModel>());
    EXPECT_EQ(Router::instance().arguments().value<ActivityModel>().id, 77);
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s));

    server.on("GET", "/contents/10", envelope(QJsonObject{
                                         {"id", 10}, {"createTime", "2026-05-01T10:00:00"},
                                         {"updateTime", "2026-05-01T10:00:00"}, {"pubTime", "2026-05-01T10:00:00"},
                                         {"contentType", "HELP"}, {"actualContentId", 91}}));
    profile().onFeedItemTap("10");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpDetail(); }, 3s));
    // A help page is handed the content id 10, not the actual id 91, unlike the activity page.
    EXPECT_EQ(Router::instance().arguments().toMap().value("contentId").toLongLong(), 10);
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s));

    // The failure comes at the first step, so no details page can be chosen and the user gets a
    // snackbar instead.
    server.on("GET", "/contents/15", businessError(200, "已删除"));
    Feedback::instance().clearHistory();
    profile().onFeedItemTap("15");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 3s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().first, "错误");
    EXPECT_TRUE(Feedback::instance().snackbarHistory().last().second.startsWith("无法打开详情页: "));
    // The flag that marks an opening in progress must be lowered after a failure too.
    EXPECT_FALSE(profile().opening());
}

// Organisation 34 is a GROUP and offers membership alone. Organisation 35 is an ENTERPRISE and
// offers three ways, the first being STAFF. The same answer, index 0, therefore sends a different
// applyIdType each time.
TEST_F(TenantProfileTest, JoiningOffersAGroupMembershipOnly)
{
    server.on("POST", "/tenants/:id/joinApplications", envelope());
    open(qint64(34));
    EXPECT_TRUE(isShown("joinAction"));
    EXPECT_FALSE(isShown("editAction"));
    tap("joinAction");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    EXPECT_EQ(dialog().title, "選擇加入方式");
    EXPECT_EQ(dialog().entries, QStringList{"以會員身份申請"});
    Feedback::instance().answer(dialog().id, 0);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/tenants/34/joinApplications").isEmpty(); }, 2s));
    EXPECT_EQ(bodiesTo("POST", "/tenants/34/joinApplications")[0], (QJsonObject{{"applyIdType", "MEMBER"}}));
    // The dialog has to be gone before going back, so that the page and not the popup is left.
    waitForPopupsToClose();
    Router::instance().back();
    settle();

    // This exact path overrides the pattern registered above for organisation 35 only.
    server.on("POST", "/tenants/35/joinApplications", businessError(200, "名额已满"));
    open(qint64(35));
    Feedback::instance().clearHistory();
    tap("joinAction");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    EXPECT_EQ(dialog().entries.size(), 3);
    Feedback::instance().answer(dialog().id, 0);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().first, "失败");
    EXPECT_EQ(bodiesTo("POST", "/tenants/35/joinApplications")[0], (QJsonObject{{"applyIdType", "STAFF"}}));
}

// Covers an unusable id, then a server that refuses both the record and the contents. Each failure
// has its own text, apart from the one for an empty list.
TEST_F(TenantProfileTest, AFailedLoadShowsItsErrorNotNoData)
{
    // An id that is no integer.
    open(QStringLiteral("34"));
    EXPECT_TRUE(isShown("profileError"));
    EXPECT_EQ(textOf("profileError"), "无效的服务号ID");
    // No request can follow from an invalid id, so a spinner would turn forever.
    EXPECT_FALSE(isShown("profileSpinner"));
    Router::instance().back();
    settle();

    server.on("GET", "/tenants/35", businessError(500, "服务器忙"));
    server.on("GET", "/contents", businessError(500, "服务器忙"));
    open(qint64(35));
    EXPECT_FALSE(profile().hasTenant());
    EXPECT_TRUE(isShown("joinAction"));
    EXPECT_FALSE(profile().contents()->errorText().isEmpty());
    EXPECT_FALSE(isShown("emptyText")) << "a failed list is not an empty one";
    // The record's failure is reported on the about tab with a retry, while the content list keeps
    // its own error text.
    selectTab("about");
    EXPECT_TRUE(textOf("aboutMissingText").startsWith("加载服务号信息失败: "));
    EXPECT_TRUE(isShown("aboutRetry"));
}

TEST_F(TenantProfileTest, OnlineBookingOpensTheOrganisationsBookableStaff)
{
    // An empty staff list is enough, as only the organisation id in the request is checked.
    server.on("GET", "/appointments/personnel", envelope(QJsonObject{{"content", QJsonArray{}}}));
    open(qint64(35));
    tap("appointmentAction");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::appointmentPersonnel(); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/appointments/personnel").isEmpty(); }, 3s));
    EXPECT_EQ(server.requestsTo("GET", "/appointments/personnel")[0].queryValue("tenantId"), QStringLiteral("35"));
}

// --- editing -----------------------------------------------------------------------

class TenantProfileEditTest : public TenantProfileTest
{
protected:
    void SetUp() override
    {
        TenantProfileTest::SetUp();
        server.on("PATCH", "/personal/tenant/infos", envelope());
    }
    TenantProfileEditController& editor() const
    {
        return *ServiceRegistry::instance().find<TenantProfileEditController>();
    }
    // Goes through the page's own edit button, which is shown only on the current organisation's
    // profile once its record has loaded.
    void openEditor()
    {
        tap("editAction");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfileEdit(); }, 3s));
        settle();
    }
};

TEST_F(TenantProfileEditTest, OnlyTheCurrentOrganisationsOwnPageOffersEditing)
{
    ASSERT_TRUE(switchToSampleOrganisation());
    // Both edits change the current account's organisation: another
    // organisation's page offers joining only.
    open(qint64(35));
    EXPECT_FALSE(isShown("editAction"));
    EXPECT_TRUE(isShown("joinAction"));
    Router::instance().back();
    settle();
    open(qint64(34));
    EXPECT_TRUE(profile().isMyBusinessAccount());
    EXPECT_TRUE(isShown("editAction"));
    EXPECT_FALSE(isShown("joinAction"));
}

TEST_F(TenantProfileEditTest, TheOwnPageOffersJoiningUntilItsRecordIsIn)
{
    ASSERT_TRUE(switchToSampleOrganisation());
    // The record is held back for half a second to make the state before its arrival observable.
    server.on("GET", "/tenants/34",
              envelope(QJsonObject{{"id", 34}, {"tenantName", "机构34"}, {"subtype", "GROUP"}}).after(500ms));
    // Pushes the route directly, because open() would wait until loading is over and miss that
    // state.
    ASSERT_TRUE(Router::instance().push(Routes::tenantProfile(), qint64(34)));
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::tenantProfile() && page(); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return isShown("joinAction"); }, 3s));
    EXPECT_FALSE(isShown("editAction")) << "nothing to edit before the record is in";
    ASSERT_TRUE(waitUntil([&] { return profile().hasTenant(); }, 3s));
    settle();
    EXPECT_TRUE(isShown("editAction"));
    EXPECT_FALSE(isShown("joinAction"));
}

TEST_F(TenantProfileEditTest, ASummaryChangeSendsTheNameContactRegionCodeAndSummaryThenReloads)
{
    ASSERT_TRUE(switchToSampleOrganisation());
    open(qint64(34));
    openEditor();
    EXPECT_EQ(editor().tenantName(), "机构34");
    // Cleared after the first load, so a GET of the record seen later can only be the reload after
    // saving.
    server.clearRequests();
    editor().setSummary("新的简介");
    tap("saveButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s));
    ASSERT_EQ(bodiesTo("PATCH", "/personal/tenant/infos").size(), 1);
    // The whole body is compared, so an extra key fails too. The stubbed record has a region name
    // but no code, hence the empty adCode, and the unchanged name of the region is not sent.
    EXPECT_EQ(bodiesTo("PATCH", "/personal/tenant/infos")[0],
              (QJsonObject{{"tenantName", "机构34"}, {"contactMobile", "5123 4567"}, {"adCode", ""}, {"summary", "新的简介"}}));
    EXPECT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/tenants/34").isEmpty(); }, 3s)) << "the page reloads";
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(),
              qMakePair(QString("成功"), QString("服务号资料更新成功！")));
}

// The first save has no change to send, yet closes the page and reports success. The second stores
// a new name and then fails to refresh the accounts, which must not turn the save into an error.
TEST_F(TenantProfileEditTest, NothingChangedSendsNothingAndAStoredChangeIsSavedThoughTheRefreshFails)
{
    ASSERT_TRUE(switchToSampleOrganisation());
    open(qint64(34));
    openEditor();
    server.clearRequests();
    tap("saveButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s));
    EXPECT_TRUE(server.requestsTo("PATCH", "/personal/tenant/infos").isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/personal/user/tenants").isEmpty()) << "no refresh";
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().second, "服务号资料更新成功！");

    openEditor();
    server.on("GET", "/personal/user/tenants", businessError(500, "忙"));
    editor().setTenantName("街坊会（新）");
    // The first save left a success message, which would otherwise satisfy the check at the end.
    Feedback::instance().clearHistory();
    tap("saveButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s))
        << "the name is stored: the save is done even though the accounts could not follow";
    // One in total, since the save without changes sent none.
    EXPECT_EQ(bodiesTo("PATCH", "/personal/tenant/infos").size(), 1);
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().first, "成功");
}

TEST_F(TenantProfileEditTest, AnEmptyNameAndAnotherOrganisationsRecordAreRefused)
{
    ASSERT_TRUE(switchToSampleOrganisation());
    open(qint64(34));
    openEditor();
    server.clearRequests();
    // Blanks count as empty although the string has two characters.
    editor().setTenantName("  ");
    tap("saveButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(), qMakePair(QString("错误"), QString("服务号名称不能为空")));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::tenantProfileEdit());
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 3s));
    settle();

    // Handed another organisation's record, the page saves nothing.
    Tenant other;
    other.id = 35;
    other.tenantName = "别家";
    // Pushed directly, since another organisation's profile has no edit button to get here by.
    ASSERT_TRUE(Router::instance().push(Routes::tenantProfileEdit(), QVariant::fromValue(other)));
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::tenantProfileEdit() && page(); }, 3s));
    // tryFind is checked before editor() is used, because editor() dereferences its result
    // unchecked.
    ASSERT_NE(ServiceRegistry::instance().tryFind<TenantProfileEditController>(), nullptr);
    settle();
    // A real change is needed here: a save with nothing changed would succeed without sending
    // anything and prove nothing.
    editor().setSummary("改别人的");
    Feedback::instance().clearHistory();
    editor().saveChanges();
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().second, "只能编辑当前服务号的资料");
    // The log was last cleared before the blank name, so this covers both refusals.
    EXPECT_TRUE(server.requestsTo("PATCH", "/personal/tenant/infos").isEmpty());
}

} // namespace
