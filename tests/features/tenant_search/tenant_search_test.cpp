// The organisation search and the generic picker against the loopback
// server: tabs, the delayed search, paging to the total pages, latest-wins,
// joining, the guest's and the non-member's rows, and a failed load.
#include "features/auth/auth_fixture.h"
#include "features/tenant_search/generic_tenant_selection_controller.h"
#include "features/tenant_search/tenant_search_controller.h"
#include "route_names.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Builds one row as the server sends it. The type is "PUBLIC" whatever the subtype is, so a test
// can tell a filter sent as subtype from one sent as type. The summary is derived from the name:
// "街坊会" gives "街坊会的简介", which the picker test reads back from its row.
QJsonObject tenantJson(qint64 id, const QString& name, const QString& subtype = "ENTERPRISE")
{
    return {{"id", id}, {"tenantName", name}, {"summary", name + "的简介"}, {"subtype", subtype}, {"type", "PUBLIC"}};
}

// The page number and the total come from the caller and are not worked out from the records.
// Since the list ends by the total, passing 1, 1 makes a list that is complete after its first
// reply, however few rows it has.
Reply tenantPage(const QJsonArray& records, int pageNum, int totalPages)
{
    return envelope(QJsonObject{{"records", records}, {"pageNum", pageNum}, {"totalPages", totalPages}});
}

// Opens the real page over canned replies and reads three things: the requests the server
// recorded, the state of the list core, and the items on view. SetUp installs a default answer for
// /tenants; a test that needs other rows registers the route again before it opens the page, and
// the later registration is the one it relies on.
class TenantSearchTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        // Three full pages, named after the query.
        server.on("GET", "/tenants", [](const RecordedRequest& r) {
            // A missing parameter gets a visible fallback instead of failing: no page number
            // counts as page 1, and a missing subtype shows as "?" in the row's name.
            const int page = r.queryValue("pageNumber").value_or("1").toInt();
            const QString name = r.queryValue("tenantName").value_or("全部");
            const QString subtype = r.queryValue("subtype").value_or("?");
            QJsonArray records;
            // Ids are page * 100 + i, so page 1 holds 100 to 119 and page 3 holds 300 to 319 with
            // no id used twice. For 街坊 under GROUP the first row is named "街坊 GROUP 1-0".
            for (int i = 0; i < 20; ++i)
                records.append(tenantJson(page * 100 + i, QString("%1 %2 %3-%4").arg(name, subtype).arg(page).arg(i),
                                          subtype));
            return tenantPage(records, page, 3);
        });
        // Launched last, so that the routes above are in place before the dashboard can ask for
        // anything.
        launch(QStringLiteral("/dashboard"));
    }

    // Signs in through the session itself, without the login page, and then forgets the requests
    // made so far so that they cannot enter a test's counts. Call it before open(), or the page's
    // own requests are forgotten too.
    void signIn()
    {
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        server.clearRequests();
    }

    // Counts requests for further pages as well, which the view may send at moments a test does
    // not control. Use firstPages() to count how often a search was started.
    QList<RecordedRequest> searches() const { return server.requestsTo("GET", "/tenants"); }
    /// The requests that start a list: page 1 (the view asks for further pages by itself).
    QList<RecordedRequest> firstPages() const
    {
        QList<RecordedRequest> out;
        // The value is optional: a request without a page number does not equal "1" and is left
        // out.
        for (const RecordedRequest& r : searches())
            if (r.queryValue("pageNumber") == "1") out << r;
        return out;
    }
    // Looked up at each call because a test may close the page and open it again. The result is
    // dereferenced unchecked, so the page must be open.
    TenantSearchController& search() const { return *ServiceRegistry::instance().find<TenantSearchController>(); }
    TenantListCore& core() const { return *search().core(); }
    // Looks at the list's own flags only. It does not tell whether a delayed search is still
    // waiting to go out, so the tests pair it with a count of requests.
    bool idle() const { return !core().list()->loading() && !core().list()->loadingMore() && !core().list()->refreshing(); }

    // An ASSERT that fails here returns from open() only and the calling test runs on, with the
    // failure recorded. The argument is handed to the route; without one the page opens with no
    // keyword.
    void open(const QVariant& argument = {})
    {
        ASSERT_TRUE(Router::instance().push(Routes::tenantSearch(), argument));
        // Both are needed: the route's name alone does not show that there is a page item to look
        // into.
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::tenantSearch() && page(); }, 3s));
        ASSERT_TRUE(waitUntil([&] { return idle(); }, 3s));
        settle();
    }
};

TEST_F(TenantSearchTest, TheKeywordSearchesAtOnceAndAgainAfterTheDelayTabsKeepItAndPagesEndAtTheTotal)
{
    // Cleared before opening, so that index 0 below is the page's own first search.
    server.clearRequests();
    open(QVariantMap{{"keyword", "街坊"}});
    ModelCheck check(core().list());
    // On a loaded machine the delayed search may already have gone out too.
    ASSERT_GE(firstPages().size(), 1) << "at once with the keyword";
    EXPECT_EQ(firstPages()[0].queryValue("tenantName"), "街坊");
    EXPECT_EQ(firstPages()[0].queryValue("subtype"), "GROUP");
    // False means that the parameter is absent from the request, not that it is empty.
    EXPECT_FALSE(firstPages()[0].queryValue("type"));
    EXPECT_EQ(textOf("searchField"), "街坊");
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 2 && idle(); }, 2s))
        << "the field's change, 500 ms later";
    // Longer than the 500 ms delay, so a third search set off by the second would have shown
    // itself by now.
    spin(600ms);
    EXPECT_EQ(firstPages().size(), 2);
    EXPECT_TRUE(isShown("tenant_100"));

    // The view may fetch pages too, so the number of calls needed is not fixed. From page 1 two
    // more pages are due; the limit of 4 keeps a list that never ends from hanging the test.
    for (int i = 0; i < 4 && !core().list()->atEnd(); ++i) {
        core().list()->fetchMore();
        waitUntil([&] { return idle(); });
    }
    EXPECT_EQ(searches().last().queryValue("pageNumber"), "3");
    // Three pages of 20 rows each: nothing is lost or added twice when the test and the view both
    // ask for more.
    EXPECT_EQ(core().tenants().size(), 60);
    EXPECT_TRUE(core().list()->atEnd()) << "page 3 of 3 ends the list";
    // Taken at the end of the list, so any later request would be one past the last page.
    const qsizetype asked = searches().size();
    core().list()->fetchMore();
    spin(100ms);
    EXPECT_EQ(searches().size(), asked);
    QQuickItem* end = findItem(page(), "endText");
    ASSERT_NE(end, nullptr);
    scrollIntoView(end);
    EXPECT_EQ(end->property("text").toString(), "没有更多了");

    // A tab without a list asks nothing; the next list tab keeps the keyword.
    server.clearRequests();
    tap("tab_3");
    EXPECT_TRUE(isShown("comingSoon"));
    EXPECT_TRUE(searches().isEmpty());
    // The page opened on GROUP. ENTERPRISE below shows that the tapped tab's subtype is sent,
    // while the keyword comes through the tab in between that has no list.
    tap("tab_1");
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 1 && idle(); }, 2s));
    EXPECT_EQ(firstPages()[0].queryValue("subtype"), "ENTERPRISE");
    EXPECT_EQ(firstPages()[0].queryValue("tenantName"), "街坊");
    EXPECT_FALSE(isShown("comingSoon"));

    // Typing: one request, after the last keystroke; the tab stays.
    server.clearRequests();
    // The three texts are set without a wait between them, so each change falls within the delay
    // of the one before and only the last may be sent.
    for (const QString& text : {QString("义"), QString("义工"), QString("义工队")})
        core().setSearchText(text);
    // Shorter than the 500 ms delay: a request seen by now would have gone out on a keystroke.
    spin(300ms);
    EXPECT_TRUE(searches().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 1 && idle(); }, 2s));
    // Leaves room for a stray second request before the count is taken again.
    spin(100ms);
    EXPECT_EQ(firstPages().size(), 1);
    EXPECT_EQ(firstPages()[0].queryValue("tenantName"), "义工队");
    EXPECT_EQ(firstPages()[0].queryValue("subtype"), "ENTERPRISE");
}

TEST_F(TenantSearchTest, OnlyTheNewestKeywordsAnswerIsShownWhateverOrderTheRepliesCome)
{
    // Takes the place of the default answer. The row's id tells which keyword it belongs to: 1 for
    // 慢 and 2 for anything else, the search without a keyword on opening included.
    server.on("GET", "/tenants", [](const RecordedRequest& r) {
        const QString name = r.queryValue("tenantName").value_or("");
        // The earlier keyword answers last.
        return tenantPage({tenantJson(name == "慢" ? 1 : 2, name)}, 1, 1).after(name == "慢" ? 400ms : 0ms);
    });
    open();
    core().setSearchText("慢");
    // The first request is the one made on opening, so the second is for 慢. Waiting for it keeps
    // the delay from merging both keywords into one search; the third is then for 快.
    ASSERT_TRUE(waitUntil([&] { return searches().size() >= 2; }, 2s));
    core().setSearchText("快");
    ASSERT_TRUE(waitUntil([&] { return searches().size() >= 3; }, 2s));
    // Outlasts the 400 ms reply, so both answers have come before the list is read.
    spin(700ms);
    ASSERT_EQ(core().tenants().size(), 1);
    EXPECT_EQ(core().tenants()[0].id, 2);
}

TEST_F(TenantSearchTest, TheJoinSheetOffersAGroupMembershipOnlyAndSendsTheChosenIdentity)
{
    // One row of each subtype, because the choice of identities depends on it: GROUP gets one
    // entry, ENTERPRISE gets three.
    server.on("GET", "/tenants", tenantPage({tenantJson(3, "街坊会", "GROUP"), tenantJson(4, "义工公司")}, 1, 1));
    server.on("POST", "/tenants/:id/joinApplications", envelope());
    signIn();
    open();

    tap("join_3");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    EXPECT_EQ(dialog().entries, QStringList{"以會員身份申請"});
    EXPECT_EQ(dialog().title, "申請以...身份加入 \u201c街坊会\u201d");
    // Answers by the entry's position in the sheet. Position 0 is the only one here and must
    // arrive at the server as MEMBER.
    Feedback::instance().answer(dialog().id, 0);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/tenants/3/joinApplications").isEmpty(); }, 2s));
    EXPECT_EQ(bodiesTo("POST", "/tenants/3/joinApplications")[0], (QJsonObject{{"applyIdType", "MEMBER"}}));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(), qMakePair(QString("成功"), QString("已发送加入申请")));
    // The next tap has to reach the page and not a sheet or snackbar that is still on its way out.
    waitForPopupsToClose();

    // Registered for the full path of organisation 4, so its application is refused where the
    // ":id" route above would have accepted it.
    server.on("POST", "/tenants/4/joinApplications", businessError(200, "已申请"));
    tap("join_4");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    EXPECT_EQ(dialog().entries, (QStringList{"以員工身份申請", "以義工身份申請", "以會員身份申請"}));
    // Position 1 of employee, volunteer and member is the volunteer. A position other than 0 shows
    // that the choice is sent and not a fixed identity.
    Feedback::instance().answer(dialog().id, 1);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/tenants/4/joinApplications").isEmpty(); }, 2s));
    EXPECT_EQ(bodiesTo("POST", "/tenants/4/joinApplications")[0], (QJsonObject{{"applyIdType", "VOLUNTEER"}}));
    // The history already holds the first application's message, so waiting for it to be non-empty
    // would pass at once. The newest title is what changes.
    ASSERT_TRUE(waitUntil([] { return Feedback::instance().snackbarHistory().last().first == "申请失败"; }, 2s));
    EXPECT_TRUE(Feedback::instance().snackbarHistory().last().second.contains("已申请"));
}

TEST_F(TenantSearchTest, ARowKeepsTheOrganisationOnlyForASignedInMember)
{
    server.on("GET", "/tenants", tenantPage({tenantJson(3, "街坊会", "GROUP"), tenantJson(4, "义工公司")}, 1, 1));
    server.on("GET", "/tenants/:id", envelope(tenantJson(3, "街坊会", "GROUP")));
    // Counts accounts of type "business" only, so others that the session holds do not enter the
    // comparison.
    const auto businessAccounts = [&] {
        QStringList ids;
        for (const Account& a : session().accounts())
            if (a.type == "business") ids << a.accountId;
        return ids;
    };

    // A guest: the profile opens, no account is made and nothing asks for one.
    open();
    tap("tenant_3");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 2s));
    EXPECT_EQ(Router::instance().arguments(), QVariant::fromValue(qint64(3)));
    // Nothing can be waited for when nothing should happen, so a late account or switch gets 200
    // ms to appear.
    spin(200ms);
    EXPECT_TRUE(session().accounts().isEmpty());
    EXPECT_TRUE(server.requestsTo("POST", "/switchId").isEmpty());
    Router::instance().back();
    settle();

    // Signed in: the member's organisation is kept, the other one is not.
    Router::instance().back();
    signIn();
    // This list decides membership: organisation 3 is in it and 4 is not. It is served before the
    // page opens.
    server.on("GET", "/personal/user/tenants", envelope(pageOf({tenantJson(3, "街坊会", "GROUP")})));
    open();
    // The non-member's row comes first, while the expected list is still empty. After organisation
    // 3 was kept, the check would have to tell the two apart.
    tap("tenant_4");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantProfile(); }, 2s));
    spin(300ms);
    EXPECT_TRUE(businessAccounts().isEmpty()) << "a non-member gets no account";
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::tenantSearch(); }, 2s));
    settle();
    tap("tenant_3");
    ASSERT_TRUE(waitUntil([&] { return businessAccounts() == QStringList{"3"}; }, 3s));
}

TEST_F(TenantSearchTest, AFailedLoadShowsItsErrorNotAnEmptyResult)
{
    server.on("GET", "/tenants", businessError(200, "维护中"));
    open();
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    // The text is built in layers: the list's prefix, the exception's wording, and at the end the
    // server's own message.
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(),
              qMakePair(QString("错误"), QString("加载服务号列表失败: Exception: 获取服务号列表失败: 维护中")));
    EXPECT_FALSE(core().list()->errorText().isEmpty());
    settle();
    // The list has no rows after a failure either, so the empty text must depend on the error and
    // not on the row count alone.
    EXPECT_FALSE(isShown("emptyText"));
}

// --- the generic picker ---------------------------------------------------------------

TEST_F(TenantSearchTest, ThePickerFiltersBySubtypeAndHandsBackTheTappedOrganisation)
{
    // Ids pass 2^53, beyond what a number in QML holds exactly.
    constexpr qint64 bigId = 1790000000000000101;
    // Near 1.79e18 neighbouring doubles lie 256 apart and this id is odd, so one trip through a
    // double would change it. The small id beside it would come through unharmed.
    server.on("GET", "/tenants", tenantPage({tenantJson(3, "街坊会", "GROUP"), tenantJson(bigId, "大号", "GROUP")}, 1, 1));
    server.clearRequests();
    // A value no picker returns, so a result that was never written cannot pass for an empty one.
    QVariant result = QVariant(QStringLiteral("unset"));
    bool done = false;
    // The pointers are passed as parameters because a coroutine keeps copies of its parameters,
    // while captures would die with the temporary lambda at the first suspension. The two locals
    // must outlive the task, which is why each round waits for done.
    runDetached(
        [](QVariant* out, bool* finished) -> QCoro::Task<> {
            *out = co_await Router::instance().toNamed(Routes::genericTenantSelection());
            *finished = true;
        }(&result, &done),
        QStringLiteral("picker test"));
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::genericTenantSelection(); }, 2s));
    ASSERT_TRUE(waitUntil([&] { return isShown("tenant_3"); }, 3s));
    // Without a keyword, opening the picker costs a single search.
    ASSERT_EQ(searches().size(), 1);
    // The kinds are subtypes in the records: a type filter of "GROUP" would find nothing.
    EXPECT_EQ(searches()[0].queryValue("subtype"), "GROUP");
    EXPECT_FALSE(searches()[0].queryValue("type"));
    EXPECT_EQ(textOf("summary_3"), "街坊会的简介");
    EXPECT_FALSE(isShown("join_3"));
    tap("tenant_3");
    ASSERT_TRUE(waitUntil([&] { return done; }, 2s));
    // Checked first, because value<Tenant>() on a variant of another type quietly gives a default
    // Tenant.
    ASSERT_EQ(result.metaType(), QMetaType::fromType<Tenant>());
    EXPECT_EQ(result.value<Tenant>().id, 3);
    EXPECT_TRUE(session().accounts().isEmpty());

    // Must be reset before each round, or the wait for done would pass on the round before.
    done = false;
    runDetached(
        [](QVariant* out, bool* finished) -> QCoro::Task<> {
            *out = co_await Router::instance().toNamed(Routes::genericTenantSelection());
            *finished = true;
        }(&result, &done),
        QStringLiteral("picker test"));
    ASSERT_TRUE(waitUntil([&] { return isShown("tenant_" + QString::number(bigId)); }, 3s));
    tap("tenant_" + QString::number(bigId));
    ASSERT_TRUE(waitUntil([&] { return done; }, 2s));
    EXPECT_EQ(result.value<Tenant>().id, bigId);

    done = false;
    runDetached(
        [](QVariant* out, bool* finished) -> QCoro::Task<> {
            *out = co_await Router::instance().toNamed(Routes::genericTenantSelection());
            *finished = true;
        }(&result, &done),
        QStringLiteral("picker test"));
    // back() acts on the page on top, so the picker has to be there first.
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::genericTenantSelection(); }, 2s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return done; }, 2s));
    // The variant still held the big organisation from the round before, so being invalid now
    // shows that leaving wrote an empty result.
    EXPECT_FALSE(result.isValid());
}

TEST_F(TenantSearchTest, TheSearchFieldHasTheKeyboardWhenEitherListOpens)
{
    open();
    QQuickItem* field = item("searchField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 2s));
    // Sent to the window and not to the field, so the text lands wherever the focus really is. No
    // single key stands for these characters, hence the unknown key that carries them as text.
    QTest::sendKeyEvent(QTest::Click, app->window(), Qt::Key_unknown, QStringLiteral("街坊"), Qt::NoModifier);
    EXPECT_EQ(core().searchText(), "街坊") << "typing goes into the field";
    Router::instance().back();
    settle();

    // Pushed by hand, since open() knows the search page only.
    ASSERT_TRUE(Router::instance().push(Routes::genericTenantSelection()));
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::genericTenantSelection() && page(); },
                          3s));
    settle();
    QQuickItem* pickerField = item("searchField");
    ASSERT_NE(pickerField, nullptr);
    EXPECT_TRUE(waitUntil([&] { return pickerField->hasActiveFocus(); }, 2s));
}

TEST_F(TenantSearchTest, TheSearchBoxStandsClearOfTheBarsEndWithItsTextInTheMiddle)
{
    struct Case
    {
        QString route;
        int width;
    };
    for (const Case& c : {Case{Routes::tenantSearch(), 420}, Case{Routes::tenantSearch(), 1920},
                          Case{Routes::genericTenantSelection(), 420}}) {
        SCOPED_TRACE(c.route.toStdString() + " " + std::to_string(c.width));
        // Resized before the push, so the page is laid out at this width from the start.
        app->window()->resize(c.width, 900);
        ASSERT_TRUE(Router::instance().push(c.route));
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == c.route && page(); }, 3s));
        ASSERT_TRUE(waitForFrame());
        QQuickItem* box = item("searchBox");
        QQuickItem* field = item("searchField");
        ASSERT_TRUE(box && field);
        const QRectF outer = box->mapRectToScene(box->boundingRect());
        // The column's end: the window's on a phone, the centred column's on a wide window.
        const qreal end = c.width - std::max<qreal>(0, (c.width - 720) / 2.0);
        EXPECT_LE(outer.right(), end - 8) << "a margin at the bar's end";
        // The field within the box, its line of text (and the placeholder
        // with it) and the icon before it in the middle of the box.
        // (A text item's bounding rect is its text's: the item's own box here.)
        const QRectF input = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        EXPECT_TRUE(outer.contains(input)) << input.y() << "+" << input.height() << " in " << outer.y() << "+"
                                           << outer.height();
        // The field is empty and has no text to measure, so the cursor stands for its line. Its
        // rectangle is in the field's coordinates and has to be mapped before it is compared with
        // the box.
        const QRectF cursor = field->property("cursorRectangle").toRectF();
        EXPECT_NEAR(field->mapToScene(cursor.center()).y(), outer.center().y(), 1.0);
        QQuickItem* icon = item("searchIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_NEAR(icon->mapRectToScene(icon->boundingRect()).center().y(), outer.center().y(), 1.0);
        // Each case gets a page of its own.
        Router::instance().back();
        settle();
    }
}

TEST_F(TenantSearchTest, OnAWideWindowTheKindTabsShareTheColumnAsOnAPhone)
{
    // Each tab is the column's width over 3.5: on a phone and on a wide
    // window alike, three tabs and half of the fourth are on view.
    for (const int width : {420, 1920}) {
        SCOPED_TRACE(width);
        app->window()->resize(width, 900);
        open();
        QQuickItem* bar = item("tabBar");
        QQuickItem* first = item("tab_0");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(first, nullptr);
        // At 420 the column is the window and a tab is 120 wide; at 1920 the column stays at 720
        // and a tab is about 205.7.
        const qreal column = std::min<qreal>(width, 720);
        EXPECT_NEAR(first->width(), column / 3.5, 1.0);
        QQuickItem* third = item("tab_2");
        ASSERT_NE(third, nullptr);
        // Measured in the bar's coordinates: three tabs of 120 end at 360 within 420. The half
        // pixel allows for rounding.
        const QRectF box = third->mapRectToItem(bar, third->boundingRect());
        EXPECT_LE(box.right(), bar->width() + 0.5) << "the third tab is whole on view";
        Router::instance().back();
        settle();
    }
}

} // namespace
