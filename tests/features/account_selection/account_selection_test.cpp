// The account switcher and the service-account chooser, driven through
// their items against the loopback server: cards and their rules on (id,
// type), switching, refreshing, signing out and the ways on.
#include "features/account_selection/account_selection_controller.h"
#include "features/auth/auth_fixture.h"
#include "route_names.h"
#include "support/pictures.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// The name goes into the token's jti claim, so a test can tell from a recorded request which
// account it was sent for. The expiry lies an hour ahead, which keeps the token valid for the
// whole test.
QString tenantToken(const QString& name)
{
    return jwt({{"jti", name},
                {"id_type", "TENANT"},
                {"user_id", 7},
                {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
}

/// The user 7 signed in, a member of the organisation 7 (the same id as
/// the user) and of the organisation 3.
class AccountSelectionTest : public AppPagesTest
{
protected:
    // The routes are set up before the launch and the sign-in, because the sign-in already loads
    // the accounts and asks for their tokens. Each test then starts signed in as the personal
    // account 7, with the switcher open on top of the dashboard.
    void SetUp() override
    {
        serveSignIn();
        // Every account has a picture on this server.
        server.on("GET", "/pictures/*", pngReply());
        server.on(
            "GET", "/personal/user/infos",
            envelope(QJsonObject{
                {"id", 7}, {"nickname", "阿明"}, {"status", "NORMAL"}, {"avatarUri", picture("user-7")}}));
        // The order counts: the cards and the session's account list both follow it, after the
        // personal account.
        serveTenants({{7, "街坊会", "会长"}, {3, "海滨义工队", "义工"}});
        // A token named after its kind and id ("tenant-7"); the ids in
        // `failingIds` get none, after `tokenDelay`.
        server.on("POST", "/switchId", [this](const RecordedRequest& r) {
            const QJsonObject body = r.json().toObject();
            const QString id = body.value("toId").toString();
            // Both members are read at each request, so a test can change them after SetUp. The
            // delay applies to refusals alone; a granted token comes back at once.
            if (failingIds.contains(id)) return businessError(403, "无权切换到该账户").after(tokenDelay);
            const bool tenant = body.value("toIdType").toString() == "TENANT";
            return envelope(
                QJsonObject{{"token", tenant ? tenantToken("tenant-" + id) : userToken("user-" + id)}});
        });
        server.on("GET", "/tenant/verifications", envelope(QJsonArray{}));
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        openSwitcher();
    }

    // May be called again within a test: the newer list takes the place of the older one for the
    // requests that follow.
    void serveTenants(const QList<std::tuple<int, QString, QString>>& tenants)
    {
        QJsonArray records;
        for (const auto& [id, name, role] : tenants)
            records.append(QJsonObject{{"id", id},
                                       {"tenantName", name},
                                       {"summary", name + "的简介"},
                                       {"subtype", "GROUP"},
                                       {"roleName", role},
                                       {"avatarUri", picture("tenant-" + QString::number(id))}});
        server.on("GET", "/personal/user/tenants", envelope(pageOf(records)));
    }

    QString picture(const QString& name) const { return server.baseUrl() + "/pictures/" + name + ".png"; }

    void openSwitcher()
    {
        Router::instance().push(Routes::accountSelection());
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/account-selection"; }, 3s));
        settle();
    }

    // The type is part of the name because the id alone is ambiguous here: personal_7 and
    // business_7 are two different cards.
    static QString cardName(const QString& type, const QString& id)
    {
        return "accountCard_" + type + "_" + id;
    }
    QQuickItem* card(const QString& type, const QString& id) const { return item(cardName(type, id)); }
    QString cardText(const QString& type, const QString& id, const QString& part) const
    {
        // A part that is not found reads as an empty text, so a comparison with real text fails
        // without a crash.
        QQuickItem* found = findItem(card(type, id), part);
        return found ? found->property("text").toString() : QString();
    }
    bool cardShows(const QString& type, const QString& id, const QString& part) const
    {
        QQuickItem* found = findItem(card(type, id), part);
        // False for a part that is hidden as well as for one that does not exist. Where a test
        // means that the part was not created, it uses findItem() directly.
        return found && found->isVisible();
    }
    /// The cards on the page, in order, as "type/id".
    QStringList cards() const
    {
        QStringList out;
        collectCards(page(), out);
        return out;
    }
    // Walks the item tree depth first and adds each card before going into its children, so the
    // list comes out in the order of the page.
    static void collectCards(QQuickItem* root, QStringList& out)
    {
        if (!root) return;
        if (root->objectName().startsWith("accountCard_"))
            out << root->objectName().mid(12).replace('_', '/');
        QList<QQuickItem*> children = root->childItems();
        // Child items need not be stored in the order they appear on screen, so siblings are
        // sorted from top to bottom. Their y values share one parent and can be compared directly.
        std::sort(children.begin(), children.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        for (QQuickItem* child : children)
            collectCards(child, out);
    }
    QString current() const
    {
        const auto account = session().currentLocalAccount();
        // Type and id together, in the same form that cards() uses, so the two can be compared by
        // eye.
        return account ? account->type + "/" + account->accountId : QStringLiteral("none");
    }

    QStringList failingIds;
    std::chrono::milliseconds tokenDelay{0};
};

TEST(AccountCardRules, CurrentByIdAndTypeAndTheLeadingRolesHighlighted)
{
    const Account personal{"7", "阿明", "", std::nullopt, "personal", "个人账户", std::nullopt, "个人"};
    // Only the type and the position change, so both accounts keep the id 7 and the type is what
    // must tell them apart.
    const Account sameId =
        personal.copyWith({.type = "business", .position = std::optional<QString>("会长")});
    EXPECT_TRUE(AccountSelectionController::isCurrentCard(personal, personal));
    EXPECT_FALSE(AccountSelectionController::isCurrentCard(sameId, personal));
    EXPECT_FALSE(AccountSelectionController::isCurrentCard(personal, sameId));
    // With no current account, no card may count as current.
    EXPECT_FALSE(AccountSelectionController::isCurrentCard(personal, std::nullopt));

    struct Case
    {
        const char* type;
        std::optional<QString> position;
        bool highlighted;
    };
    // Among organisations the leading roles are highlighted, while a plain member, an empty
    // position and a missing one are not. Neither personal row is highlighted, even with an
    // administrator's title, so the type counts as well as the role.
    const Case cases[] = {
        {"business", "会长", true},        {"business", "系统管理员", true}, {"business", "拥有者", true},
        {"business", "主理人", true},      {"business", "义工", false},      {"business", "", false},
        {"business", std::nullopt, false}, {"personal", "管理员", false},    {"personal", "个人", false},
    };
    for (const Case& c : cases) {
        const Account a = personal.copyWith({.type = QString(c.type), .position = c.position});
        EXPECT_EQ(AccountSelectionController::isBadgeHighlighted(a), c.highlighted)
            << c.type << " " << c.position.value_or("none").toStdString();
    }
}

TEST_F(AccountSelectionTest, CardsShowTheAccountsAndMarkTheCurrentOneByIdAndType)
{
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("選擇帳戶"));
    // The personal account comes first, then the organisations in the order the server listed
    // them, not sorted by id.
    EXPECT_EQ(cards(), (QStringList{"personal/7", "business/7", "business/3"}));

    // Only the personal card is current, though the organisation shares its id.
    EXPECT_TRUE(cardShows("personal", "7", "currentMark"));
    // The item must not exist at all, which is stricter than being hidden.
    EXPECT_FALSE(findItem(card("personal", "7"), "switchArrow"));
    for (const char* id : {"7", "3"}) {
        EXPECT_TRUE(cardShows("business", id, "switchArrow")) << id;
        EXPECT_FALSE(findItem(card("business", id), "currentMark")) << id;
    }

    EXPECT_EQ(cardText("personal", "7", "accountName"), QString::fromUtf8("阿明"));
    EXPECT_EQ(cardText("personal", "7", "accountSummary"), QString::fromUtf8("个人账户"));
    EXPECT_EQ(cardText("business", "7", "accountSummary"), QString::fromUtf8("街坊会的简介"));
    // The picture arrives from the loopback server, and once it is shown the default avatar has to
    // give way to it.
    EXPECT_TRUE(cardShows("business", "3", "accountAvatarPicture"));
    EXPECT_FALSE(cardShows("business", "3", "accountAvatarDefault"));

    QQuickItem* personalBadge = findItem(card("personal", "7"), "positionBadge");
    QQuickItem* leaderBadge = findItem(card("business", "7"), "positionBadge");
    QQuickItem* memberBadge = findItem(card("business", "3"), "positionBadge");
    // Stops here if a badge is missing, since the checks below use all three pointers.
    ASSERT_TRUE(personalBadge && leaderBadge && memberBadge);
    EXPECT_TRUE(personalBadge->isVisible() && leaderBadge->isVisible() && memberBadge->isVisible());
    EXPECT_FALSE(personalBadge->property("highlighted").toBool());
    // The role decides: 会长 in the organisation 7 is a leading one, 义工 in the organisation 3 is
    // not.
    EXPECT_TRUE(leaderBadge->property("highlighted").toBool());
    EXPECT_FALSE(memberBadge->property("highlighted").toBool());

    EXPECT_EQ(textOf("addAccountButton"), QString::fromUtf8("新增或登入新帳戶"));
    EXPECT_EQ(textOf("registerServiceAccountButton"), QString::fromUtf8("註冊服務號"));
    EXPECT_EQ(textOf("joinServiceAccountButton"), QString::fromUtf8("加入服務號"));
    EXPECT_EQ(textOf("logoutButton"), QString::fromUtf8("登出"));
}

TEST_F(AccountSelectionTest, TheCurrentCardDoesNothingAndTheOrganisationOfTheSameIdSwitches)
{
    // The sign-in has already sent requests to these paths; once they are dropped, whatever is
    // recorded comes after this point.
    server.clearRequests();
    tap(cardName("personal", "7"));
    // (The dashboard behind may still be loading: only a switch's requests count.)
    EXPECT_TRUE(server.requestsTo("POST", "/switchId").isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/tenant/verifications").isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/personal/tenant/infos").isEmpty());
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
    EXPECT_FALSE(isShown("switchSpinner"));
    EXPECT_EQ(Router::instance().currentRoute(), "/account-selection");

    // Its token came with the sign-in: the switch asks only for the verification.
    tap(cardName("business", "7"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s));
    // The switch leaves the dashboard as the only page, so there is no way back to a switcher
    // opened for the former account.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    EXPECT_EQ(current(), "business/7");
    EXPECT_TRUE(session().isTenant());
    // (The profile tab reloads for the new account beside it.)
    EXPECT_TRUE(server.requestsTo("POST", "/switchId").isEmpty());
    const QList<RecordedRequest> verifications = server.requestsTo("GET", "/tenant/verifications");
    ASSERT_EQ(verifications.size(), 1);
    // The verification request already carries the organisation's token, so the session's token
    // has to change before that request goes out.
    EXPECT_EQ(bearerName(verifications[0]), "tenant-7");

    // Back on the switcher, the organisation is the current card now.
    openSwitcher();
    EXPECT_TRUE(cardShows("business", "7", "currentMark"));
    EXPECT_TRUE(cardShows("personal", "7", "switchArrow"));
}

TEST_F(AccountSelectionTest, AnAccountWithoutTokenShowsTheSpinnerThenOnlyTheSessionsNotice)
{
    // The sign-in got no token for the organisation 3, nor does the switch.
    failingIds = {"3"};
    // SetUp's sign-in did get a token for the organisation 3. This refresh asks again while the
    // server refuses, which leaves the account without one.
    awaitTask(session().refreshAccounts());
    // Index 2 is the organisation 3, after the personal account and the organisation 7.
    ASSERT_FALSE(session().accounts()[2].token.has_value());
    // Drops whatever the refresh reported, so the exact comparison below sees the switch's notice
    // alone.
    Feedback::instance().clearHistory();
    // Set only after the refresh, which therefore ran at full speed. The 300 ms keep the switch
    // pending long enough to look at the spinner and click on its page.
    tokenDelay = 300ms;

    QQuickItem* other = card("business", "7");
    // Taken before the switch starts, because the card is no longer shown once the spinner has
    // replaced the list.
    const QPoint otherCentre = other->mapToScene(QPointF(other->width() / 2, other->height() / 2)).toPoint();
    server.clearRequests();
    tap(cardName("business", "3"));
    // Checked straight after the tap with no waiting, so the spinner has to appear at once and not
    // when the reply comes.
    EXPECT_TRUE(isShown("switchSpinner"));
    EXPECT_FALSE(isShown("accountList"));
    // Where the other card was, the spinner's page takes the tap.
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, otherCentre);
    ASSERT_TRUE(waitUntil([&] { return !isShown("switchSpinner"); }, 5s));
    settle();
    // Exactly one request, for the organisation 3: the failed switch is not repeated, and the
    // click in between asked for nothing.
    EXPECT_EQ(bodiesTo("POST", "/switchId"), (QList<QJsonObject>{{{"toId", "3"}, {"toIdType", "TENANT"}}}));
    // The organisation 7 has its token already, so a tap that got through to its card would have
    // shown up here as a verification.
    EXPECT_TRUE(server.requestsTo("GET", "/tenant/verifications").isEmpty());

    // One notice in the whole history, so the page adds none of its own to the session's.
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{"切换失败", "无法获取账户凭证，请稍后重试。"}}));
    EXPECT_EQ(current(), "personal/7");
    EXPECT_EQ(Router::instance().currentRoute(), "/account-selection");
    EXPECT_TRUE(isShown("accountList"));
    EXPECT_TRUE(cardShows("personal", "7", "currentMark"));
}

TEST_F(AccountSelectionTest, RefreshShowsANewAccountAtOnceAndAFailureKeepsTheList)
{
    // Changes only what the server will answer; the page still shows the old three cards until F5
    // asks again.
    serveTenants({{7, "街坊会", "会长"}, {3, "海滨义工队", "义工"}, {5, "新团体", "创建者"}});
    QTest::keyClick(app->window(), Qt::Key_F5);
    // The history is empty up to here, so its first entry marks the end of the refresh.
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 5s));
    settle();
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{"成功", "账户列表已更新"}}));
    // The new organisation joins at the end and the other cards keep their places.
    EXPECT_EQ(cards(), (QStringList{"personal/7", "business/7", "business/3", "business/5"}));
    EXPECT_TRUE(cardShows("personal", "7", "currentMark"));

    // Without this the next wait would be satisfied by the success notice and return before the
    // second refresh had ended.
    Feedback::instance().clearHistory();
    // Fails the user's own data while the organisations would still be served: one failed part is
    // enough to fail the refresh as a whole.
    server.on("GET", "/personal/user/infos", businessError(500, "服务维护中"));
    QTest::keyClick(app->window(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 5s));
    EXPECT_EQ(
        Feedback::instance().snackbarHistory(),
        (QList<QPair<QString, QString>>{{"错误", "刷新失败: Exception: 获取用户信息失败: 服务维护中"}}));
    // The same four cards as before, so a failed refresh neither empties the list nor drops the
    // account just added.
    EXPECT_EQ(cards(), (QStringList{"personal/7", "business/7", "business/3", "business/5"}));
    EXPECT_EQ(Router::instance().currentRoute(), "/account-selection");
}

TEST_F(AccountSelectionTest, SignOutAsksFirstAndCancellingChangesNothing)
{
    tap("logoutButton");
    // The request that waits for an answer; nothing is signed out until answerDialog() gives one.
    Feedback::Request asked = dialog();
    EXPECT_EQ(asked.title, QString::fromUtf8("確認登出"));
    EXPECT_EQ(asked.message, QString::fromUtf8("你確定要登出當前所有已登入嘅帳戶嗎？"));
    EXPECT_EQ(asked.cancelText, QString::fromUtf8("取消"));
    EXPECT_EQ(asked.confirmText, QString::fromUtf8("確定登出"));
    EXPECT_TRUE(asked.dismissible);
    answerDialog(false);
    EXPECT_TRUE(session().isAuthenticated());
    // The personal account and both organisations are still there after cancelling.
    EXPECT_EQ(session().accounts().size(), 3);
    EXPECT_EQ(Router::instance().currentRoute(), "/account-selection");

    tap("logoutButton");
    answerDialog(true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 5s));
    // The entry page is alone on the stack, so going back cannot lead to a page of the ended
    // session.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
    EXPECT_FALSE(session().isAuthenticated());
    // Signing out removes every account, not just the current one, as the dialog's message says.
    EXPECT_TRUE(session().accounts().isEmpty());
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

TEST_F(AccountSelectionTest, TheWaysOnFromTheSwitcher)
{
    tap("registerServiceAccountButton");
    ASSERT_TRUE(
        waitUntil([] { return Router::instance().currentRoute() == "/service-account-selection"; }, 3s));
    // Lets the new page settle before anything on it is read or tapped; the same is done after
    // each change of page below.
    settle();
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("注册服务号"));
    EXPECT_EQ(textOf("groupRegistration"), QString::fromUtf8("注册团体服务号"));
    EXPECT_EQ(textOf("businessRegistration"), QString::fromUtf8("注册商业服务号"));
    EXPECT_EQ(textOf("organizationRegistration"), QString::fromUtf8("注册组织号"));
    // Each card opens its registration, which comes back to the chooser.
    const QList<std::pair<const char*, QString>> registrations{
        {"groupRegistration", "/group-account-register"},
        {"businessRegistration", "/business-account-register"},
        {"organizationRegistration", "/organization-register"}};
    // Each round ends on the chooser again, which the next tap needs. The expectations name the
    // card, so a failure shows which registration it belongs to.
    for (const auto& [kind, route] : registrations) {
        tap(kind);
        EXPECT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route; }, 3s)) << kind;
        settle();
        tap("backButton");
        EXPECT_TRUE(
            waitUntil([] { return Router::instance().currentRoute() == "/service-account-selection"; }, 3s));
        settle();
    }
    // Leaves the chooser itself, which was pushed on top of the switcher and so returns to it.
    tap("backButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/account-selection"; }, 3s));
    settle();

    // An organisation kept from elsewhere (the search) shows at once.
    Tenant opened;
    opened.id = 9;
    opened.tenantName = "远方的团体";
    opened.avatarUri = picture("tenant-9");
    // Replaces the fixture's reply for every id: the user is not a member of the organisation 9,
    // so no token can be had for it.
    server.on("POST", "/switchId", businessError(403, "非成员"));
    awaitTask(session().addNewTenantAccount(opened));
    settle();
    // The card appears although no token was granted and F5 was not pressed: the open page follows
    // the session's list. The new organisation goes to the end, as after a refresh.
    EXPECT_EQ(cards(), (QStringList{"personal/7", "business/7", "business/3", "business/9"}));

    // Adding an account leaves the entry page alone; the session stays.
    tap("addAccountButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 3s));
    // The same lone entry page as after signing out, but here the session goes on, as the two
    // checks below show.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
    EXPECT_TRUE(session().isAuthenticated());
    EXPECT_EQ(current(), "personal/7");
}

} // namespace
