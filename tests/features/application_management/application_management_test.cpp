// Staff and join applications against the loopback server, acting for
// organisation 34 as user 7: the staff tab's load, paging, grants, role
// details and resignation with their busy rows and refusals, and the join
// applications with their paging, busy rows and the group account's limit.
#include "features/application_management/application_management_controller.h"
#include "features/application_management/staff_management_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"
#include "support/list_state.h"
#include "support/model_check.h"
#include "support/scoped_locale.h"
#include "support/served_object_store.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Builds staff, role, position and join-application records, serves them in pages of 20 and works
// the application management page against them. A test installs its replies before it opens the
// page, and a reply registered later for the same request takes over from the earlier one, which
// is how single tests vary the common set. Actions are judged by three traces: the requests the
// server logged, the ids of the busy rows, and the snackbars. The counts of list requests tell a
// reload from a change made in place. The helpers wait for the list to be idle, so checks read
// finished rows.
QJsonObject role(qint64 id, const QString& name, const QString& code, const QString& description = {})
{
    QJsonObject r{{"id", id}, {"name", name}, {"code", code}, {"enabled", true}};
    if (!description.isEmpty()) r.insert("description", description);
    return r;
}

QJsonObject position(qint64 id, const QString& name)
{
    return {{"id", id}, {"tenantId", 34}, {"positionName", name}, {"builtin", false}, {"enabled", true}};
}

/// Staff record 500 + n for user 900 + n, "员工n"; the first is user 7 (the
/// current user), whose record claims a role and a position that are not theirs.
QJsonObject staffMember(int n)
{
    // Record 2 stands out: its identity is ADMIN, and it holds a role with id 0 beside role 61.
    // The other records hold role 61 alone. For n = 3 this gives record 503 for user 903.
    QJsonObject s{{"id", 500 + n},
                  {"tenantId", 34},
                  {"userId", n == 1 ? 7 : 900 + n},
                  {"nickname", u"员工%1"_s.arg(n)},
                  {"idType", n == 2 ? "ADMIN" : "STAFF"},
                  {"userRoles", n == 2 ? QJsonArray{role(0, "成员", "STAFF"), role(61, "其他角色", "OTHER")}
                                       : QJsonArray{role(61, "其他角色", "OTHER")}},
                  {"positions", QJsonArray{position(71, "其他岗位")}}};
    // The other records leave the key out, and the first one is expected to show no state label,
    // so a missing value has to count as enabled.
    if (n == 3) s.insert("enabled", false);
    return s;
}

/// A paged list of `count` records made by `make(n)` (n from 1), 20 a page.
Handler pages(int count, std::function<QJsonObject(int)> make, std::chrono::milliseconds delay = 0ms)
{
    // Everything is captured by value, because the handler goes on answering after this function
    // has returned.
    return [count, make, delay](const RecordedRequest& r) {
        // A request that names no page is answered with the first one.
        const int page = r.queryValue("pageNumber").value_or(u"1"_s).toInt();
        QJsonArray records;
        // For 25 records page 2 runs from index 20 to 24 and gives records 21 to 25. A page past
        // the end starts beyond the count and comes back empty.
        for (int i = (page - 1) * 20; i < std::min(count, page * 20); ++i)
            records.append(make(i + 1));
        // The number of pages is rounded up: 25 records make 2 pages, 20 make 1 and none make 0.
        return envelope(pageOf(records, page, 20, count, (count + 19) / 20)).after(delay);
    };
}

QJsonObject joinApplication(int n)
{
    QJsonObject user{{"userId", 800 + n}};
    // The first applicant has no nickname, which lets a test see the text for an unknown user. The
    // identity applied for alternates: STAFF for odd n and VOLUNTEER for even n, so application
    // 725 is for STAFF.
    if (n != 1) user.insert("userNickname", u"申请人%1"_s.arg(n));
    return {{"id", 700 + n},
            {"tenantId", 34},
            {"applyUser", user},
            {"applyIdType", n % 2 ? "STAFF" : "VOLUNTEER"},
            {"status", "PENDING"},
            {"createTime", "2026-03-04T09:05:00Z"},
            {"updateTime", "2026-03-04T09:05:00Z"}};
}

// Gives the tests the two controllers, the common replies and ways to reach a button inside a
// given row. The request counters and several expectations name organisation 34, so the account in
// use has to stay that organisation except where a test changes it on purpose.
class ApplicationManagementTest : public WorkActivityTest
{
protected:
    StaffManagementController& staff() const { return controllerOf<StaffManagementController>(); }
    ApplicationManagementController& applications() const { return controllerOf<ApplicationManagementController>(); }
    // Counts requests and not whole loads: a list of 25 that has been scrolled to its end counts
    // 2. Compare it with a value taken just before an action to see whether the action caused a
    // reload.
    int staffLoads() const { return int(server.requestsTo("GET", "/tenants/34/staffs").size()); }
    int applicationLoads() const { return int(server.requestsTo("GET", "/tenants/34/joinApplications").size()); }

    /// The organisation's roles and positions, and user 7's own.
    void serveStaffArea(int staffCount = 3, int positionCount = 2)
    {
        // Role 61 and position 71, which the staff records claim, are in none of the replies
        // below. That makes it visible when user 7's record shows the roles and positions fetched
        // for the user in place of its claimed ones.
        server.on("GET", "/tenants/:id/staffs", pages(staffCount, staffMember));
        server.on("GET", "/personal/tenant/roles",
                  envelope(pageOf({role(0, "成员", "STAFF"), role(51, "管理员", "ADMIN", "管理服务号的日常事务"),
                                   role(52, "社工", "SOCIAL")})));
        server.on("GET", "/personal/roles", envelope(pageOf({role(51, "管理员", "ADMIN")})));
        server.on("GET", "/tenant/positions",
                  pages(positionCount, [](int n) { return position(100 + n, u"岗位%1"_s.arg(n)); }));
        server.on("GET", "/personal/tenant/infos",
                  envelope(QJsonObject{{"positions", QJsonArray{position(101, "岗位1")}}}));
    }
    void openStaff()
    {
        open(Routes::applicationManagement());
        // An idle list alone could be one that has not begun to load, so a request must have been
        // seen too. On a second opening in the same test the count is already above zero, and only
        // the busy state is waited for.
        ASSERT_TRUE(waitUntil([&] { return !listBusy(staff().staffList()) && staffLoads() > 0; }, 3s));
        settle();
    }
    /// The applications tab, loaded.
    void showApplications()
    {
        tap("applicationsTab");
        // The same pair of conditions as for the staff. The replies for the join applications are
        // not part of serveStaffArea, so a test has to install them before it calls this.
        ASSERT_TRUE(waitUntil([&] { return !listBusy(applications().applications()) && applicationLoads() > 0; }, 3s));
        settle();
        // A failed load also ends the busy state, so the error is checked here; otherwise a test
        // would go on with an empty list and fail somewhere less telling.
        ASSERT_TRUE(applications().applications()->errorText().isEmpty())
            << applications().applications()->errorText().toStdString();
    }
    /// Acts for organisation 34 as one of another subtype than the sample's GROUP.
    void actForOrganisationOfSubtype(const QString& subtype)
    {
        actForPersonalAccount();
        server.on("GET", "/personal/user/tenants",
                  envelope(pageOf({QJsonObject{{"id", 34}, {"tenantName", "街坊会"}, {"subtype", subtype}}})));
        // The token runs out an hour from now, counted from the moment the reply is made, so it
        // stays valid however long ago the test was written.
        server.on("POST", "/switchId",
                  envelope(QJsonObject{{"token", jwt({{"jti", "tenant-34"},
                                                      {"id_type", "TENANT"},
                                                      {"user_id", 7},
                                                      {"exp", QDateTime::currentSecsSinceEpoch() + 3600}})}}));
        // The refresh has to follow the new reply and come before the search. The account given to
        // the switch is a copy from this list, so it carries the subtype the list had at that
        // moment.
        awaitTask(session().refreshAccounts());
        std::optional<Account> organisation;
        for (const Account& a : session().accounts())
            if (a.type == u"business" && a.accountId == u"34") organisation = a;
        ASSERT_TRUE(organisation.has_value());
        ASSERT_TRUE(awaitTask(session().switchAccount(*organisation)));
        // The switch may report success before the session's local account has the new subtype, so
        // the subtype itself is waited for before the page is opened.
        ASSERT_TRUE(waitUntil(
            [&] { return session().currentLocalAccount() && session().currentLocalAccount()->subtype == subtype; },
            3s));
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        // Removes the requests of the switch, so that the counters and the first logged request
        // belong to the page under test.
        server.clearRequests();
    }
    void scrollToEnd(const QString& list)
    {
        QQuickItem* view = findItem(item(list), "listView");
        ASSERT_NE(view, nullptr);
        // The last screenful starts at the content's height less the view's: 2000 in a view of 600
        // gives 1400. The content grows when another page arrives, so the tests scroll again after
        // that to reach the new end.
        view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
        settle();
    }
    // The button and label names repeat in each row, so the search starts at the row. A null
    // result means that the row or the item in it does not exist, for example because the list has
    // not created that row.
    QQuickItem* in(const QString& row, const QString& name) const
    {
        QQuickItem* r = item(row);
        return r ? findItem(r, name) : nullptr;
    }
    // An empty title stands for a dialog that is not there, so a comparison fails plainly instead
    // of using a null object.
    QString choiceDialogTitle() const
    {
        QObject* dialog = page() ? page()->findChild<QObject*>(u"staffChoiceDialog"_s) : nullptr;
        return dialog ? dialog->property("title").toString() : QString();
    }
    static void press(QQuickItem* button)
    {
        ASSERT_NE(button, nullptr);
        // Emits the button's signal without a pointer. This works for a button outside the view,
        // but it says nothing about whether the button is enabled or can be reached; the tests
        // check that separately.
        QMetaObject::invokeMethod(button, "clicked");
    }
};

/// With the object store under this test's server, so that a picture named
/// by its path loads.
class StaffPictureTest : public ApplicationManagementTest
{
protected:
    void SetUp() override
    {
        // Comes before the base class's set-up, so that the store is already being served when
        // that set-up runs.
        serveObjectStore(server, chatSocketUrl);
        ApplicationManagementTest::SetUp();
    }
};

TEST_F(StaffPictureTest, StaffAndApplicantsAvatarPathsShowFromTheObjectStore)
{
    serveStaffArea();
    // Takes the place of the staff list that serveStaffArea has just installed. Record 2 gets
    // "/avatars/s2.png", which must be asked for as "/store/avatars/s2.png".
    server.on("GET", "/tenants/:id/staffs", pages(2, [](int n) {
                  QJsonObject s = staffMember(n);
                  s.insert("avatarUri", u"/avatars/s%1.png"_s.arg(n));
                  return s;
              }));
    server.on("GET", "/tenants/:id/joinApplications", pages(1, [](int n) {
                  QJsonObject a = joinApplication(n);
                  // The nested object is a copy, so it has to be put back after the change;
                  // inserting into it alone would leave the application as it was.
                  QJsonObject user = a["applyUser"].toObject();
                  // This path has no leading slash, unlike the staff avatars, and both forms must
                  // lead to the same place in the store.
                  user.insert("userAvatarUri", "avatars/a1.png");
                  a["applyUser"] = user;
                  return a;
              }));
    openStaff();
    QQuickItem* avatar = in("staff_502", "staffAvatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->property("source").toUrl(), QUrl(server.baseUrl() + "/store/avatars/s2.png"));
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/s2.png"));
    showApplications();
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/a1.png"));
}

TEST_F(ApplicationManagementTest, TheApplicationsLoadWhenTheirTabIsFirstShown)
{
    serveStaffArea();
    server.on("GET", "/tenants/:id/joinApplications", pages(3, joinApplication));
    openStaff();
    // Another tab is shown first, to make sure that leaving the staff tab is not in itself what
    // loads the applications.
    tap("memberTab");
    EXPECT_EQ(applicationLoads(), 0);
    showApplications();
    EXPECT_EQ(applicationLoads(), 1);
    // Shown again, the tab keeps what it loaded.
    tap("staffTab");
    tap("applicationsTab");
    settle();
    EXPECT_EQ(applicationLoads(), 1);
    EXPECT_EQ(applications().applicationList().size(), 3);
}

TEST_F(ApplicationManagementTest, TheStaffComeWithRolesAndPositionsAndTheUsersOwnRecordShowsTheirOwn)
{
    serveStaffArea();
    openStaff();
    ASSERT_EQ(staff().staffRecords().size(), 3);
    // The five requests, all asked for the organisation the account acts for.
    const RecordedRequest list = server.requestsTo("GET", "/tenants/34/staffs").value(0);
    // Reading the first entry with value() gives an empty request when nothing was logged, so a
    // missing request shows up as a failed comparison and not as a stop.
    EXPECT_EQ(list.queryValue("pageNumber"), u"1"_s);
    EXPECT_EQ(list.queryValue("pageSize"), u"20"_s);
    EXPECT_EQ(server.requestsTo("GET", "/personal/tenant/roles").value(0).queryValue("enabled"), u"true"_s);
    EXPECT_EQ(server.requestsTo("GET", "/personal/roles").value(0).queryValue("enabled"), u"true"_s);
    EXPECT_FALSE(server.requestsTo("GET", "/personal/tenant/infos").isEmpty());
    // The two positions fit on one page, so one request is enough; with 25 positions a later test
    // expects two.
    EXPECT_EQ(server.requestsTo("GET", "/tenant/positions").size(), 1);

    // User 7's record: the roles of "/personal/roles" and the positions of the identity map.
    const TenantStaff& own = staff().staffRecords()[0];
    // The record was served with role 61 and position 71. Finding 51 and 101 instead shows that
    // both were replaced, not added to.
    ASSERT_EQ(own.userRoles.size(), 1);
    EXPECT_EQ(own.userRoles[0].id, 51);
    ASSERT_EQ(own.positions.size(), 1);
    EXPECT_EQ(own.positions[0].id, 101);
    // Another user's record keeps the role it came with, so the replacement touches the user's own
    // row alone.
    EXPECT_EQ(staff().staffRecords()[2].userRoles[0].id, 61);

    EXPECT_EQ(in("staff_501", "staffName")->property("text").toString(), u"员工1"_s);
    EXPECT_EQ(in("staff_501", "staffUserId")->property("text").toString(), tr_(u"user_id"_s) + u"7"_s);
    for (const char* name : {"rolesButton", "positionsButton", "resignButton"})
        EXPECT_NE(in("staff_501", QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(in("staff_501", "staffState")->isVisible());
    EXPECT_NE(in("staff_501", "roleTag_51"), nullptr);
    EXPECT_TRUE(in("staff_501", "positionTag")->isVisible());
}

TEST_F(ApplicationManagementTest, RoleTagsAnswerWithTheRolesPermissionsOrTheBuiltInNote)
{
    serveStaffArea();
    server.on("GET", "/roles/61/permissions",
              envelope(pageOf({QJsonObject{{"description", "查看求助"}}, QJsonObject{{"description", "处理求助"}}})));
    openStaff();

    // A built-in identity (id 0): no chevron, and no request.
    QQuickItem* builtin = in("staff_502", "roleTag_0");
    ASSERT_NE(builtin, nullptr);
    EXPECT_FALSE(findItem(builtin, "roleTagChevron")->isVisible());
    EXPECT_TRUE(findItem(in("staff_502", "roleTag_61"), "roleTagChevron")->isVisible());
    // Asks the controller directly, because the tag is drawn without a chevron. The answer is a
    // note and not a dialog, and the exact list below also rules out a second message.
    staff().openRoleTag(u"0"_s, u"成员"_s);
    settle();
    EXPECT_EQ(snackbars(), QStringList{u"提示|此为系统内置身份，无详细权限信息"_s});
    EXPECT_EQ(Feedback::instance().snackbarPlace(), Feedback::SnackbarPlace::Bottom);

    struct Case
    {
        Reply reply;
        QString title;
        QString text;
    };
    // Two descriptions become two lines joined by a line break. A role without permissions opens
    // the dialog all the same, with a standing text in place of the list.
    const Case cases[] = {
        {envelope(pageOf({QJsonObject{{"description", "查看求助"}}, QJsonObject{{"description", "处理求助"}}})),
         u"权限: 其他角色"_s, u"查看求助\n处理求助"_s},
        {envelope(pageOf({})), u"权限: 其他角色"_s, u"暂无详细权限描述，此为系统基础角色，拥有默认的基础操作权限。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        server.on("GET", "/roles/61/permissions", c.reply);
        staff().openRoleTag(u"61"_s, u"其他角色"_s);
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
        EXPECT_EQ(dialog().title, c.title);
        EXPECT_EQ(dialog().message, c.text);
        EXPECT_EQ(dialog().confirmText, u"关闭"_s);
        EXPECT_TRUE(dialog().cancelText.isEmpty());
        // Closing the dialog empties the open requests, so that the next pass waits for its own
        // dialog and does not find this one.
        answerDialog(true);
    }
    // The permissions are asked for without paging, so a role with many of them still comes in one
    // reply.
    EXPECT_EQ(server.requestsTo("GET", "/roles/61/permissions").value(0).queryValue("paginationNeeded"), u"false"_s);
    EXPECT_EQ(server.requestsTo("GET", "/roles/0/permissions").size(), 0);

    // A refusal with a code and no message: the snackbar has to fall back on the text for an
    // unknown error.
    server.on("GET", "/roles/61/permissions", Reply::json(QJsonObject{{"code", 1}}));
    Feedback::instance().clearHistory();
    staff().openRoleTag(u"61"_s, u"其他角色"_s);
    ASSERT_TRUE(waitUntil([] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"错误|获取权限失败: Exception: API Error: 未知错误"_s);
}

TEST_F(ApplicationManagementTest, EightyPermissionsScrollInTheirDialogOpenedFromTheRoleTagByKeyboard)
{
    serveStaffArea();
    QJsonArray permissions;
    for (int i = 1; i <= 80; ++i)
        permissions.append(QJsonObject{{"description", u"权限 %1：查看、处理并回复本机构收到的求助"_s.arg(i)}});
    server.on("GET", "/roles/61/permissions", envelope(pageOf(permissions)));
    openStaff();
    // The tag takes the keyboard: Enter opens the role's permissions.
    QQuickItem* tag = in("staff_502", "roleTag_61");
    ASSERT_NE(tag, nullptr);
    // The focus is set as if by the Tab key, and the dialog is opened by the key press that
    // follows, with no pointer involved.
    tag->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"权限: 其他角色"_s);
    // Eighty lines are joined by 79 line breaks, so this count shows that no permission was
    // dropped.
    EXPECT_EQ(dialog().message.count(u'\n'), 79);
    expectDialogBodyScrolls();
    tapOverlay("dialogConfirm");
    waitForPopupsToClose();
}

TEST_F(ApplicationManagementTest, OnAShortWindowTheRoleDialogsTakeTheHeightThereIsForTheirBody)
{
    serveStaffArea();
    QJsonArray permissions;
    for (int i = 1; i <= 8; ++i)
        permissions.append(QJsonObject{{"description", u"权限 %1：查看并处理求助"_s.arg(i)}});
    server.on("GET", "/roles/61/permissions", envelope(pageOf(permissions)));
    // Gives an item's rectangle in window coordinates. The dialog's frame, body and button have
    // different parents, so their own positions could not be compared.
    const auto box = [](QQuickItem* i) { return i->mapRectToScene(i->boundingRect()); };
    // The dialog stands within the window, nearly as tall, and its body
    // takes what the title and the actions leave: more than a row, with
    // little between it and the actions.
    const auto expectBodyTakesTheHeight = [&](const QString& confirm, int height) {
        QQuickItem* action = nullptr;
        // The poll also stores the button it finds, since the dialog may still be opening. A
        // failed assertion in here leaves the lambda and not the test around it.
        ASSERT_TRUE(waitUntil([&] { return (action = shownItem(confirm)) != nullptr; }, 3s));
        spin(300ms); // the opening transition
        // The dialog of that action (another may still be closing).
        QQuickItem* dialog = action;
        while (dialog && !findItem(dialog, "dialogBody"))
            dialog = dialog->parentItem();
        ASSERT_NE(dialog, nullptr);
        QQuickItem* body = findItem(dialog, "dialogBody");
        QQuickItem* face = findItem(dialog, "dialogFace");
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(QRectF(QPointF(0, 0), app->window()->size()).contains(box(face))) << box(face).height();
        // The dialog may stay 8 pixels short of the window at the top and at the bottom. In a
        // window 230 high it must be at least 213.5 high, half a pixel being allowed for rounding.
        EXPECT_GE(box(face).height(), height - 2 * 8 - 0.5);
        EXPECT_GE(body->height(), 56) << "a row and more";
        EXPECT_GT(body->property("contentHeight").toReal(), body->height()) << "the rest scrolls";
        // Together with the next line this keeps the button below the body by 0 to 16 pixels, so
        // it neither overlaps the text nor leaves room the body could have used.
        EXPECT_LE(box(action).top() - box(body).bottom(), 16);
        EXPECT_GE(box(action).top(), box(body).bottom());
        EXPECT_TRUE(box(face).contains(box(action)));
    };
    // Both dialogs are measured at both heights, first the page's own choice dialog and then the
    // shared one. The page is left at the end of a pass, so the next one opens it after the window
    // has its new size.
    for (const int height : {230, 200}) {
        SCOPED_TRACE(height);
        app->window()->resize(420, height);
        openStaff();
        press(in("staff_502", "rolesButton"));
        expectBodyTakesTheHeight(u"staffChoiceClose"_s, height);
        tapOverlay("staffChoiceClose");
        waitForPopupsToClose();

        staff().openRoleTag(u"61"_s, u"其他角色"_s);
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
        expectBodyTakesTheHeight(u"dialogConfirm"_s, height);
        tapOverlay("dialogConfirm");
        waitForPopupsToClose();
        Router::instance().back();
        settle();
    }
}

TEST_F(ApplicationManagementTest, TheThreeTabsShowWholeWhereTheyFitAndScrollOnlyWhereTheyDoNot)
{
    serveStaffArea();
    struct Case
    {
        const char* locale;
        int width;
        bool fit;
    };
    // English on a phone needs more than the window: its bar scrolls there.
    for (const Case c : {Case{"en_US", 1280, true}, Case{"en_US", 1920, true}, Case{"zh_HK", 420, true},
                         Case{"en_US", 420, false}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.width));
        const QStringList parts = QString::fromLatin1(c.locale).split(u'_');
        // Lives for one pass of the loop. It is set before the page opens, so the tabs get their
        // texts and widths in the language of the case.
        const ScopedLocale locale(AppLocale(parts[0], parts[1]));
        app->window()->resize(c.width, 900);
        openStaff();
        ASSERT_TRUE(waitForFrame());
        QQuickItem* bar = item("tabs");
        ASSERT_NE(bar, nullptr);
        auto* view = bar->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(view, nullptr);
        const QRectF shown = bar->mapRectToScene(bar->boundingRect());
        EXPECT_LE(shown.right(), c.width);
        qreal texts = 0;
        for (const char* name : {"staffTab", "memberTab", "applicationsTab"}) {
            QQuickItem* tab = item(name);
            ASSERT_NE(tab, nullptr);
            // Never narrower than its text.
            EXPECT_GE(tab->width(), tab->implicitWidth() - 0.5) << name;
            // The sum of the widths serves the failure message alone, to show how far the texts
            // miss the room there is.
            texts += tab->implicitWidth();
            if (c.fit) {
                const QRectF box = tab->mapRectToScene(tab->boundingRect());
                EXPECT_GE(box.left(), shown.left() - 0.5) << name;
                EXPECT_LE(box.right(), shown.right() + 0.5) << name << " is whole on view";
            }
        }
        // Compares two truth values: the content is wider than the view exactly when the case says
        // it does not fit. A bar that scrolls without need fails just as one that cuts its tabs
        // off.
        EXPECT_EQ(view->property("contentWidth").toReal() > view->width() + 0.5, !c.fit)
            << "texts " << texts << " in " << view->width();
        if (c.fit) {
            EXPECT_EQ(view->property("contentX").toReal(), 0);
        }
        Router::instance().back();
        settle();
    }
}

TEST_F(ApplicationManagementTest, TheRoleDialogTicksHeldRolesAndTheIdentityGrantsByTickingOnlyAndKeepsTheRowBusy)
{
    serveStaffArea();
    // The delay keeps the grant running while the busy row and the second grant are checked.
    server.on("POST", "/personal/tenant/staffs/:id/roles", envelope().after(200ms));
    openStaff();
    // Record 502's identity "ADMIN" is the code of role 51: ticked without holding it.
    press(in("staff_502", "rolesButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("choice_51") != nullptr; }, 3s));
    EXPECT_EQ(choiceDialogTitle(), u"配置权限: 员工2"_s);
    EXPECT_TRUE(shownItem("choice_51")->property("checked").toBool());
    EXPECT_FALSE(shownItem("choice_52")->property("checked").toBool());
    EXPECT_TRUE(waitUntil([&] { return shownItem("choice_0")->hasActiveFocus(); }, 3s))
        << "the first choice (成员) has the keyboard";
    QTest::keyClick(app->window(), Qt::Key_Down);
    EXPECT_TRUE(waitUntil([&] { return shownItem("choice_51")->hasActiveFocus(); }, 3s)) << "Down steps on";
    QTest::keyClick(app->window(), Qt::Key_Up);
    EXPECT_TRUE(waitUntil([&] { return shownItem("choice_0")->hasActiveFocus(); }, 3s)) << "Up steps back";

    // Unticking sends nothing and leaves the box ticked.
    QQuickItem* held = shownItem("choice_51");
    // Setting the property does not by itself emit the signal that follows a user's click, so both
    // steps are needed to act like one. The property comes first, because the handler may read the
    // new state.
    held->setProperty("checked", false);
    QMetaObject::invokeMethod(held, "toggled");
    settle();
    EXPECT_TRUE(snackbars().contains(u"提示|移除权限功能暂未开放"_s));
    // The test had just set the box to unticked, so a ticked box here means that the page put it
    // back.
    EXPECT_TRUE(held->property("checked").toBool());
    EXPECT_TRUE(server.requestsTo("POST", "/personal/tenant/staffs/502/roles").isEmpty());

    // Ticking closes the dialog and grants to the staff record.
    QQuickItem* other = shownItem("choice_52");
    other->setProperty("checked", true);
    QMetaObject::invokeMethod(other, "toggled");
    waitForPopupsToClose();
    EXPECT_EQ(staff().busyIds(), QStringList{u"502"_s});
    EXPECT_FALSE(in("staff_502", "rolesButton")->isEnabled());
    EXPECT_TRUE(in("staff_502", "staffSpinner")->isVisible());
    // The row is busy, so this call has to be dropped. The comparison of all the bodies further
    // down would show a second one.
    staff().grantRole(502, 52); // a second grant while the first runs
    // Taken while the grant is still unanswered, so a higher count means the reload that follows
    // it.
    const int loads = staffLoads();
    ASSERT_TRUE(waitUntil([&] { return staffLoads() > loads; }, 3s));
    // The reload is on its way: the row is still busy.
    EXPECT_EQ(staff().busyIds(), QStringList{u"502"_s});
    ASSERT_TRUE(waitUntil([&] { return staff().busyIds().isEmpty() && !listBusy(staff().staffList()); }, 3s));
    const QList<QJsonObject> grant{QJsonObject{{"roleId", 52}}};
    // The whole list of bodies is compared, which checks the content and also that exactly one
    // grant was sent.
    EXPECT_EQ(bodiesTo("POST", "/personal/tenant/staffs/502/roles"), grant);
    EXPECT_TRUE(snackbars().contains(u"成功|权限授予成功"_s));
}

TEST_F(ApplicationManagementTest, AGrantWhoseIdsDoNotReadSendsNothing)
{
    serveStaffArea();
    server.on("POST", "/personal/tenant/staffs/:id/roles", envelope());
    // Both grants would be accepted here, so an id that slipped through would show as a logged
    // request or a busy row and not be hidden by a refusal.
    server.on("POST", "/tenant/positions/grantPosition", envelope());
    openStaff();
    struct Case
    {
        QString staffId;
        QString choiceId;
    };
    // Each pair has one id that is not a plain whole number: empty, with a decimal part, with a
    // letter behind it, a word, or with a space in front. The other id of the pair reads well, so
    // the bad one alone must stop the grant.
    for (const Case& c : {Case{u"502"_s, u""_s}, Case{u"502"_s, u"52.0"_s}, Case{u"502"_s, u"-1x"_s},
                          Case{u"abc"_s, u"52"_s}, Case{u" 502"_s, u"101"_s}}) {
        SCOPED_TRACE((c.staffId + u" / "_s + c.choiceId).toStdString());
        EXPECT_FALSE(staff().changeRole(c.staffId, c.choiceId, true));
        EXPECT_FALSE(staff().changePosition(c.staffId, c.choiceId, true));
    }
    staff().showRolePermissions(u"5x"_s, u"社工"_s);
    spin(100ms);
    EXPECT_TRUE(staff().busyIds().isEmpty());
    // The log still holds the requests that opened the page, so it is searched for anything but a
    // read, and for a read of permissions, instead of being expected empty.
    for (const RecordedRequest& r : server.requests())
        EXPECT_TRUE(r.method == "GET" && !r.path.endsWith(u"/permissions"_s))
            << r.method.toStdString() << " " << r.path.toStdString();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
}

TEST_F(ApplicationManagementTest, PositionsPastTwentyCanBeGrantedToTheUserAndARefusalIsShown)
{
    serveStaffArea(3, 25);
    server.on("POST", "/tenant/positions/grantPosition", businessError(409, "已有该岗位"));
    openStaff();
    const test::ModelCheck check(staff().staffList());
    ASSERT_EQ(staff().positionList().size(), 25);
    EXPECT_EQ(server.requestsTo("GET", "/tenant/positions").size(), 2);

    press(in("staff_503", "positionsButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("choiceList") != nullptr; }, 3s));
    // A list view creates its rows near the visible part, so the last choice exists only after the
    // scroll.
    QMetaObject::invokeMethod(shownItem("choiceList"), "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] { return shownItem("choice_125") != nullptr; }, 3s));
    EXPECT_EQ(choiceDialogTitle(), u"配置岗位: 员工3"_s);
    QQuickItem* last = shownItem("choice_125");
    // Position n has the id 100 + n, so 125 is the last of the 25 and stands on the second page.
    last->setProperty("checked", true);
    QMetaObject::invokeMethod(last, "toggled");
    waitForPopupsToClose();
    ASSERT_TRUE(waitUntil([&] { return staff().busyIds().isEmpty() && !snackbars().isEmpty(); }, 3s));
    // The position goes to the user, not to the staff record.
    const QList<QJsonObject> grant{QJsonObject{{"userId", 903}, {"tenantPositionId", 125}}};
    EXPECT_EQ(bodiesTo("POST", "/tenant/positions/grantPosition"), grant);
    EXPECT_EQ(snackbars().last(), u"错误|授予岗位失败: Exception: 授予岗位失败: 已有该岗位"_s);
    // A refused grant changes nothing on the server, and the list is not fetched again; the one
    // request is that of the opening.
    EXPECT_EQ(staffLoads(), 1);
}

TEST_F(ApplicationManagementTest, StaffPastTwentyCanResignAndTheRecordLeavesWithoutAReload)
{
    serveStaffArea(25);
    // Slower than the dialog's closing.
    server.on("DELETE", "/personal/tenant/staffs/:id", envelope().after(800ms));
    openStaff();
    // The next page comes once the end is near (at once when 20 rows fit).
    scrollToEnd("staffList");
    ASSERT_TRUE(waitUntil([&] { return staff().staffRecords().size() == 25; }, 3s));
    // The second logged request is the one for the next page; the first belongs to the opening.
    EXPECT_EQ(server.requestsTo("GET", "/tenants/34/staffs").value(1).queryValue("pageNumber"), u"2"_s);
    // The later pages come without the roles and positions again.
    EXPECT_EQ(server.requestsTo("GET", "/personal/tenant/roles").size(), 1);
    // The five new rows made the content longer, so the end has moved and row 525 needs another
    // scroll to exist.
    scrollToEnd("staffList");

    press(in("staff_525", "resignButton"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, tr_(u"confirm_resignation"_s));
    EXPECT_EQ(dialog().message, trParams(u"confirm_resignation_message"_s, {{u"name"_s, u"员工25"_s}}));
    EXPECT_EQ(dialog().tone, Feedback::ConfirmTone::Destructive);
    answerDialog(true);
    // The row becomes busy after the confirmation and not when the button is pressed, so this
    // follows the answer to the dialog.
    ASSERT_TRUE(waitUntil([&] { return staff().busyIds() == QStringList{u"525"_s}; }, 3s));
    staff().resign(525); // a second resignation while the first runs
    ASSERT_TRUE(waitUntil([&] { return staff().staffRecords().size() == 24; }, 3s));
    // One request although two resignations were called for: the second found the row busy and
    // went no further.
    EXPECT_EQ(server.requestsTo("DELETE", "/personal/tenant/staffs/525").size(), 1);
    EXPECT_TRUE(snackbars().contains(u"成功|操作成功"_s)) << snackbars().join(u", "_s).toStdString();
    EXPECT_TRUE(staff().busyIds().isEmpty());
    // The two requests are the two pages read earlier. The record was taken out of the list in
    // place, with no reload after the deletion.
    EXPECT_EQ(staffLoads(), 2);
}

TEST_F(ApplicationManagementTest, FailedLoadsAndRefusalsSayWhatFailed)
{
    serveStaffArea();
    server.on("DELETE", "/personal/tenant/staffs/:id", businessError(403, "不能让负责人离职"));
    server.on("POST", "/personal/tenant/staffs/:id/roles", businessError(403, "无权授予"));
    // The positions alone may fail: the list still comes, with no position to offer.
    server.on("GET", "/tenant/positions", businessError(500, "服务繁忙"));
    openStaff();
    ASSERT_EQ(staff().staffRecords().size(), 3);
    press(in("staff_501", "positionsButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("noChoices") != nullptr; }, 3s));
    EXPECT_EQ(shownItem("noChoices")->property("text").toString(), u"无可用岗位"_s);
    tapOverlay("staffChoiceClose");
    waitForPopupsToClose();

    staff().grantRole(501, 52);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty() && staff().busyIds().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"错误|授予权限失败: Exception: 授予角色失败: 无权授予"_s);
    staff().resign(501);
    // The history was not cleared after the refused grant, so the second message brings it to two.
    // Waiting for a non-empty history would have ended at once on the first message.
    ASSERT_TRUE(waitUntil([&] { return snackbars().size() == 2 && staff().busyIds().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"错误|操作失败: Exception: 员工离职操作失败: 不能让负责人离职"_s);
    EXPECT_EQ(staff().staffRecords().size(), 3);
    // Neither refusal led to a reload, so the count is still that of the opening.
    EXPECT_EQ(staffLoads(), 1);

    // Any other request failing fails the whole load.
    server.on("GET", "/personal/roles", businessError(500, "服务繁忙"));
    staff().fetchData();
    ASSERT_TRUE(waitUntil([&] { return !staff().staffList()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(staff().staffList()->errorText(), u"加载数据失败: Exception: 获取我的角色列表失败: 服务繁忙"_s);
}

TEST_F(ApplicationManagementTest, APersonalAccountIsToldOnBothTabsAndAsksNothing)
{
    actForPersonalAccount();
    open(Routes::applicationManagement());
    // Waits for the error and not for a request, because a personal account is turned away before
    // anything is sent. openStaff could not be used here, as it waits for a request to the staff
    // list.
    ASSERT_TRUE(waitUntil([&] { return !staff().staffList()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(staff().staffList()->errorText(), u"加载数据失败: Exception: 当前用户不是服务号，无法管理员工"_s);
    EXPECT_FALSE(staff().canManage());
    tap("memberTab");
    EXPECT_EQ(textOf("memberListPlaceholder"), tr_(u"feature_wip"_s));
    tap("applicationsTab");
    ASSERT_TRUE(waitUntil([&] { return !applications().applications()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(applications().applications()->errorText(), u"Exception: 当前用户不是服务号，无法管理申请。"_s);
    // Called past the page, which offers no row to decide on, to show that the controller itself
    // sends nothing for a personal account.
    applications().processApplication(u"701"_s, false);
    settle();
    for (const RecordedRequest& r : server.requests())
        EXPECT_FALSE(r.path.startsWith(u"/tenants/"_s)) << r.path.toStdString();
}

TEST_F(ApplicationManagementTest, ApplicationsPastTwentyCanBeDecidedAndARowStaysBusyUntilTheReloadEnds)
{
    // The sample organisation is a group, and a group cannot approve. Another subtype is needed
    // before the approval can be tried at all.
    actForOrganisationOfSubtype(u"ORGANIZATION"_s);
    serveStaffArea();
    server.on("GET", "/tenants/:id/joinApplications", pages(25, joinApplication));
    server.on("PUT", "/tenants/:id/joinApplications/:app/approvals", [&](const RecordedRequest&) {
        // The list changes at the moment the decision arrives, so the reload that follows finds 24
        // records, without 725. Its 300 ms keep the row busy long enough to be seen after the
        // decision has been answered.
        server.on("GET", "/tenants/:id/joinApplications", pages(24, joinApplication, 300ms));
        return envelope().after(200ms);
    });
    openStaff();
    showApplications();
    ASSERT_EQ(applications().applicationList().size(), 20);
    const RecordedRequest first = server.requestsTo("GET", "/tenants/34/joinApplications").value(0);
    EXPECT_EQ(first.queryValue("status"), u"PENDING"_s);
    // Application 701 is the one served without a nickname, so its row shows the text for an
    // unknown user.
    EXPECT_EQ(in("application_701", "applicantName")->property("text").toString(), tr_(u"unknown_user"_s));
    EXPECT_EQ(in("application_702", "applyIdTypeLine")->property("text").toString(),
              tr_(u"apply_to_join"_s) + u"VOLUNTEER"_s);
    scrollToEnd("applicationList");
    ASSERT_TRUE(waitUntil([&] { return applications().applicationList().size() == 25; }, 3s));
    scrollToEnd("applicationList");

    QQuickItem* approve = in("application_725", "approveButton");
    ASSERT_NE(approve, nullptr);
    EXPECT_TRUE(approve->isEnabled());
    EXPECT_TRUE(approve->property("tipText").toString().isEmpty());
    press(approve);
    settle();
    EXPECT_FALSE(in("application_725", "approveButton")->isEnabled());
    EXPECT_FALSE(in("application_725", "rejectButton")->isEnabled());
    EXPECT_TRUE(in("application_725", "decisionSpinner")->isVisible());
    applications().processApplication(u"725"_s, false); // a second decision while the first runs
    // Counted after two pages were read and before the decision is answered, so the next list
    // request is the reload.
    const int loads = applicationLoads();
    ASSERT_TRUE(waitUntil([&] { return applicationLoads() > loads; }, 3s));
    // The success is told at once; the row stays busy until the reload ends.
    EXPECT_TRUE(snackbars().contains(u"操作成功|申请已处理"_s));
    EXPECT_EQ(Feedback::instance().snackbarPlace(), Feedback::SnackbarPlace::Bottom);
    // The 200 ms of the decision are over and the 300 ms of the reload are running. Freeing the
    // row here would allow a second decision on an application that is already settled.
    EXPECT_EQ(applications().decisions()->busyIds(), QStringList{u"725"_s});
    ASSERT_TRUE(waitUntil([&] { return applications().decisions()->busyIds().isEmpty(); }, 3s));
    const auto decisions = server.requestsTo("PUT", "/tenants/34/joinApplications/725/approvals");
    // The rejection sent while the approval ran must not be among the requests, so one decision is
    // expected, and its status is APPROVED.
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_EQ(decisions[0].queryValue("status"), u"APPROVED"_s);
    EXPECT_TRUE(decisions[0].body.isEmpty());
}

TEST_F(ApplicationManagementTest, AGroupAccountMayRejectButNotApproveAndARefusalIsShown)
{
    // The sample organisation is a group.
    serveStaffArea();
    server.on("GET", "/tenants/:id/joinApplications", pages(2, joinApplication));
    server.on("PUT", "/tenants/:id/joinApplications/:app/approvals", businessError(409, "申请已处理"));
    openStaff();
    showApplications();
    ASSERT_TRUE(applications().isGroupAccount());
    QQuickItem* approve = in("application_701", "approveButton");
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_EQ(approve->property("tipText").toString(), tr_(u"group_account_no_employees_tooltip"_s));
    // Skips the disabled button and asks the controller directly, which has to refuse on its own
    // and not rely on the page.
    applications().processApplication(u"701"_s, true);
    settle();
    EXPECT_TRUE(server.requestsTo("PUT", "/tenants/34/joinApplications/701/approvals").isEmpty());

    const int loads = applicationLoads();
    press(in("application_701", "rejectButton"));
    // Both conditions are needed: the message shows that the refusal came back, and the empty busy
    // list shows that the row can be used again.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty() && applications().decisions()->busyIds().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"操作失败|Exception: 处理申请失败: 申请已处理"_s);
    EXPECT_EQ(server.requestsTo("PUT", "/tenants/34/joinApplications/701/approvals").value(0).queryValue("status"),
              u"REJECTED"_s);
    // A reload after the refusal would need a moment to arrive, so the count is compared after a
    // short pause.
    spin(100ms);
    EXPECT_EQ(applicationLoads(), loads);
}

} // namespace
