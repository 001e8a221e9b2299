// The platform operator's review of partner applications against the
// loopback server: the two lists with their quick decisions, the detail
// page's actions per status, the guard for other accounts, and decisions
// that wait for their reply.
#include "features/partner_review/partner_application_detail_controller.h"
#include "features/partner_review/partner_review_actions.h"
#include "features/partner_review/platform_partner_applications_controller.h"
#include "features/partner_review/platform_regional_partner_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "platform/i18n/translations.h"
#include "support/model_check.h"
#include "support/qml_warnings.h"
#include "route_names.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Each list path does double duty: handlers are registered under it and requestCount filters the
// recorded requests by it. The detail and decision paths are written out where they are used, so a
// changed endpoint has to be changed in those literals too.
const QString kInvestmentList = u"/platform/partners/joinApplications"_s;
const QString kRegionalList = u"/platform/franchises/applications"_s;

// Builds the JSON of one application as the server would send it. The applicant's id is derived as
// 200 plus the application's id, so application 2 was filed by user 202, which the row subtitle is
// checked against.
QJsonObject application(qint64 id, const QString& status, const QJsonObject& extra = {})
{
    QJsonObject out{
        {"id", id}, {"applyUserId", 200 + id}, {"type", "INVESTMENT"}, {"tenure", 5}, {"status", status}};
    // Extras go in after the defaults and insert replaces an existing key, so a test can override
    // a default as well as add fields: passing a type of REGIONAL leaves that in place of
    // INVESTMENT.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

/// One application in each status the review knows, and one it does not.
QJsonArray everyStatus()
{
    // Ids count up from 1 in the order of the statuses: PENDING is application 1, PRE_APPROVED 2,
    // and ARCHIVED, the status the review does not know, is 6. Tests address rows by these
    // numbers, so a status put in the middle shifts the rows after it.
    QJsonArray out;
    qint64 id = 1;
    for (const char* status :
         {"PENDING", "PRE_APPROVED", "SUPPLEMENT_MATERIALS", "APPROVED", "REJECTED", "ARCHIVED"})
        out.append(application(id++, QString::fromLatin1(status)));
    return out;
}

// Fixture for the review's pages. It supplies lookups by row and by button, ways to reach the
// detail page, and a gate that holds back the replies to decisions so that the state in between
// can be examined.
class PartnerReviewTest : public WorkActivityTest
{
protected:
    // The subtype is set in the constructor because GoogleTest runs that before SetUp, so it is in
    // place for any set-up that reads it. A test that needs a different account switches
    // afterwards.
    PartnerReviewTest() { organisationSubtype = u"PLATFORM"_s; }

    PartnerApplicationDetailController& detail() const
    {
        // Looked up anew on each call instead of being kept, since several tests close one detail
        // page and open another; a stored reference could outlast its page.
        return controllerOf<PartnerApplicationDetailController>();
    }
    int requestCount(const QByteArray& method, const QString& path) const
    {
        // Takes the path as it was requested, with the real id in it, not the ":id" pattern of the
        // handler. The count covers the whole test, so a second decision on the same application
        // is awaited as 2. The cast gives a plain int to compare with literals.
        return int(server.requestsTo(method, path).size());
    }
    QQuickItem* inRow(const QString& row, const QString& name) const
    {
        // Button names such as quick_REJECTED occur once per row, so the row is found first and
        // the search stays inside it. The result is null while the row does not exist; callers use
        // it without a check and therefore wait for the row beforehand.
        QQuickItem* r = item(row);
        return r ? findItem(r, name) : nullptr;
    }
    static void collectAll(QQuickItem* root, QList<QQuickItem*>& out)
    {
        // Walks the item tree depth first, a parent before its children and siblings in childItems
        // order; that gives the button lists their order. A null root adds nothing, and results
        // are appended without clearing the list.
        if (!root) return;
        out << root;
        for (QQuickItem* child : root->childItems())
            collectAll(child, out);
    }
    /// The quick decisions a row shows, in order.
    QStringList quickButtons(const QString& row) const
    {
        // Buttons are recognised by their name prefix and returned as their texts. isVisible also
        // takes hidden ancestors into account. A missing row gives an empty list just like a row
        // without buttons, so an expectation of "no buttons" means something only once the row is
        // known to be there.
        QList<QQuickItem*> all;
        collectAll(item(row), all);
        QStringList shown;
        for (QQuickItem* i : all)
            if (i->objectName().startsWith(u"quick_"_s) && i->isVisible())
                shown << i->property("text").toString();
        return shown;
    }
    /// The detail page's decision buttons, in order.
    QStringList decisionButtons() const
    {
        // Works like quickButtons, but below the reviewActions item. The result is empty as well
        // when that item is absent, as on a page that shows a status line in place of decisions.
        QList<QQuickItem*> all;
        collectAll(item("reviewActions"), all);
        QStringList shown;
        for (QQuickItem* i : all)
            if (i->objectName().startsWith(u"decision_"_s) && i->isVisible())
                shown << i->property("text").toString();
        return shown;
    }
    void openDetail(qint64 id, const QString& type)
    {
        // The type travels with the id because it selects the endpoint: INVESTMENT loads from the
        // partners path, REGIONAL from the franchises path.
        open(Routes::partnerApplicationFor(QString::number(id)), QVariantMap{{"id", id}, {"type", type}});
        // A failed ASSERT leaves this helper alone; the calling test carries on and will usually
        // fail at its next check.
        ASSERT_TRUE(waitUntil([&] { return !detail().isLoading(); }, 3s));
        settle();
    }
    /// The investment list and the detail serve application 5 in `status`,
    /// which a decision changes (its reply waits until the test opens
    /// `decided`); opens the list and taps the row.
    void openDetailFromList(QString& status)
    {
        // The handlers outlive this call, so they capture a pointer to the caller's string and not
        // the local reference. That string has to stay alive for as long as the server may still
        // answer requests.
        QString* shown = &status;
        server.on("GET", kInvestmentList,
                  [shown](const RecordedRequest&) { return envelope(pageOf({application(5, *shown)})); });
        server.on("GET", "/platform/partners/joinApplications/:id",
                  [shown](const RecordedRequest&) { return envelope(application(5, *shown)); });
        // The new status is stored when the request arrives; the gate delays the reply alone. A
        // fetch made in between would already see the new status. The gate is read from the
        // fixture at each request, so every decision is held by the gate current at that moment.
        server.on("POST", "/platform/partners/joinApplications/:id/approve",
                  [this, shown](const RecordedRequest& r) {
                      *shown = r.json().toObject().value("status").toString();
                      return envelope().heldBy(decided);
                  });
        // The list is opened first so that the detail page lies above it on the navigation stack,
        // which the tests about reloading the list depend on. The click merely starts the
        // navigation; callers wait for the detail themselves.
        open(Routes::partnerApplications());
        ASSERT_TRUE(waitUntil([&] { return isShown("application_5"); }, 3s));
        settle();
        click(item("rowTitle"));
    }
    Feedback::Request openRequest() const
    {
        // With nothing open this returns a default request instead of reading the front of an
        // empty container, so it can be polled inside waitUntil before a dialog appears.
        const auto open = Feedback::instance().openRequests();
        return open.empty() ? Feedback::Request{} : open.front();
    }

    /// The decisions' replies wait for it: the test says when a decision
    /// ends, not a delay that a busy machine may outlast. Each opening
    /// lets the replies held so far go, and a fresh gate holds the next.
    std::shared_ptr<ReplyGate> decided = std::make_shared<ReplyGate>();
    void letDecisionsEnd()
    {
        // The exchange finishes before open() runs, so the fresh gate is already in place when the
        // old replies go out. A decision sent in response to one of them is held by the new gate
        // and does not slip through the opened one.
        std::exchange(decided, std::make_shared<ReplyGate>())->open();
    }
};

TEST_F(PartnerReviewTest, TheHubsCardsOpenTheTwoReviewLists)
{
    // Both lists are served empty because the taps further down open them; here it matters where a
    // card leads, not what the list holds.
    server.on("GET", kInvestmentList, envelope(pageOf({})));
    server.on("GET", kRegionalList, envelope(pageOf({})));
    open(Routes::platformPartnerHub());
    EXPECT_EQ(textOf("hubCardTitle"), tr_(u"partner_type_investment"_s) + tr_(u"application_management"_s));
    // English puts a space between the two parts.
    Translations& translations = Translations::instance();
    // Translations is a single shared instance, so the language has to be put back or later checks
    // would meet English texts. The check in between is an EXPECT, which carries on after a
    // failure and so still reaches the restoring call.
    const AppLocale before(QLocale(translations.localeName()));
    translations.setCurrentLocale(AppLocale(QLocale(u"en_US"_s)));
    settle();
    EXPECT_EQ(textOf("hubCardTitle"), u"Investment Partner Application Management"_s);
    translations.setCurrentLocale(before);
    settle();
    // The cards are made again in the language's texts; a tap finds them
    // only once their column has laid them out.
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* card = findItem(page(), u"hubCard_investment"_s);
            return card && card->parentItem() && card->width() == card->parentItem()->width();
        },
        3s));
    tap("hubCard_investment");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::partnerApplications(); }, 3s));
    Router::instance().back();
    // The hub has to be current again before the next tap, which looks for its card on the page
    // being shown.
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::platformPartnerHub(); }, 3s));
    settle();
    tap("hubCard_regional");
    ASSERT_TRUE(waitUntil(
        [] { return Router::instance().currentRoute() == Routes::platformRegionalPartnerApplications(); }, 3s));
}

TEST_F(PartnerReviewTest, EachReviewListShowsItsRowsWithTheQuickDecisionsOfTheirStatus)
{
    struct Case
    {
        QString route;
        QString list;
    };
    // The same checks run for both lists, so the two pages have to agree in row names, texts and
    // quick decisions; the trace names the route that failed.
    for (const Case& c : {Case{Routes::partnerApplications(), kInvestmentList},
                          Case{Routes::platformRegionalPartnerApplications(), kRegionalList}}) {
        SCOPED_TRACE(c.route.toStdString());
        server.on("GET", c.list, envelope(pageOf(everyStatus())));
        open(c.route);
        // The two pages have different controllers, so the page's property is read as the list
        // controller type they share. A null here means the page offers no such controller.
        auto* list = page()->property("controller").value<PartnerReviewListController*>();
        ASSERT_NE(list, nullptr);
        const ModelCheck check(list->applications());
        // Row 6 is the last one served, so once it shows, the rows before it can be examined
        // without further waiting.
        ASSERT_TRUE(waitUntil([&] { return isShown("application_6"); }, 3s));
        EXPECT_EQ(textOf("rowTitle"), u"申请ID: 1"_s);
        EXPECT_EQ(inRow("application_2", "rowSubtitle")->property("text").toString(),
                  u"申请人ID: 202 - 状态: PRE_APPROVED"_s);
        EXPECT_EQ(quickButtons("application_1"), (QStringList{u"补充资料"_s, u"预批准"_s, u"拒绝"_s}));
        EXPECT_EQ(quickButtons("application_2"), (QStringList{u"最终批准"_s, u"拒绝"_s}));
        // Two of these statuses are final, one waits for the applicant's materials and one is
        // unknown; none of them may offer a quick decision.
        for (const char* row : {"application_3", "application_4", "application_5", "application_6"})
            EXPECT_TRUE(quickButtons(QString::fromLatin1(row)).isEmpty()) << row;
        // One request, with no query keys at all.
        ASSERT_EQ(requestCount("GET", c.list), 1);
        EXPECT_TRUE(server.requestsTo("GET", c.list).first().queryItems().isEmpty());
        Router::instance().back();
        settle();
    }
}

TEST_F(PartnerReviewTest, ListsSayWhenTheyAreEmptyOrFailed)
{
    // The reply succeeds but carries an object without any list in it. The page has to treat that
    // as no applications and not as a failure.
    server.on("GET", kInvestmentList, envelope(QJsonObject{}));
    server.on("GET", kRegionalList, businessError(500, "服务繁忙"));
    open(Routes::partnerApplications());
    ASSERT_TRUE(waitUntil([&] { return isShown("emptyText"); }, 3s));
    EXPECT_EQ(textOf("emptyText"), u"暂无合伙人申请"_s);
    Router::instance().back();
    open(Routes::platformRegionalPartnerApplications());
    ASSERT_TRUE(waitUntil([&] { return isShown("listError"); }, 3s));
    // The failure text is wrapped twice: the inner message joins the action to the server's
    // reason, and the page puts the same action and "Exception: " in front of it. The server's own
    // words come last.
    EXPECT_EQ(textOf("listError"),
              u"获取区域合伙人申请列表失败: Exception: 获取区域合伙人申请列表失败: 服务繁忙"_s);
}

TEST_F(PartnerReviewTest, AQuickDecisionWaitsForItsReplyAndAFinalOneIsConfirmedFirst)
{
    QString status = u"PENDING"_s;
    // Application 1 follows the status variable that the decision handler changes, while
    // application 2 stays PENDING and serves as the row that must not be affected.
    server.on("GET", kInvestmentList, [&](const RecordedRequest&) {
        return envelope(pageOf({application(1, status), application(2, "PENDING")}));
    });
    server.on("POST", "/platform/partners/joinApplications/:id/approve", [&](const RecordedRequest& r) {
        status = r.json().toObject().value("status").toString();
        return envelope().heldBy(decided);
    });
    open(Routes::partnerApplications());
    // The list is fetched again after each decision.
    const ModelCheck check(controllerOf<PlatformPartnerApplicationsController>().applications());
    ASSERT_TRUE(waitUntil([&] { return isShown("application_1"); }, 3s));
    settle();

    // Pre-approval is not final: sent at once; the row's buttons wait for it.
    QQuickItem* preApprove = inRow("application_1", "quick_PRE_APPROVED");
    click(preApprove);
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    // Once the request has arrived, its held reply keeps the decision running, so the checks on
    // enabled buttons below do not race against its end.
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/1/approve") == 1; }, 3s));
    EXPECT_FALSE(inRow("application_1", "quick_REJECTED")->isEnabled());
    // Waiting is tracked per application: a decision on row 1 leaves row 2 usable.
    EXPECT_TRUE(inRow("application_2", "quick_REJECTED")->isEnabled());
    auto& list = controllerOf<PlatformPartnerApplicationsController>();
    // Called on the controller directly because the row's button is disabled by now. The body list
    // further down has to hold the pre-approval alone, which shows that this REJECTED was dropped
    // and not queued.
    list.approveApplication(u"1"_s, u"REJECTED"_s); // a second decision while the first runs
    letDecisionsEnd();
    ASSERT_TRUE(waitUntil([&] { return list.decisions()->busyIds().isEmpty(); }, 3s));
    EXPECT_EQ(bodiesTo("POST", "/platform/partners/joinApplications/1/approve"),
              (QList<QJsonObject>{QJsonObject{{"status", "PRE_APPROVED"}}}));
    EXPECT_TRUE(snackbars().contains(u"成功|操作成功"_s));
    // One fetch came from opening the page and one from the decision. The count is read right
    // after the id stops being busy, so the reload must have been requested by then.
    EXPECT_EQ(requestCount("GET", kInvestmentList), 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            return quickButtons("application_1") == QStringList{u"最终批准"_s, u"拒绝"_s};
        },
        3s));

    // The final approval asks first, with the keyboard on cancel (it cannot
    // be undone): cancelled, nothing is sent.
    click(inRow("application_1", "quick_APPROVED"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(openRequest().message, trParams(u"partner_review_final_decision"_s, {{u"id"_s, u"1"_s}}));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == u"dialogCancel"_s; }, 3s)) << focusedName().toStdString();
    answerDialog(false);
    // Leaves time for a wrongly sent request to arrive; without the pause the count would still be
    // 1 simply because nothing had had a chance to run.
    spin(100ms);
    EXPECT_EQ(requestCount("POST", "/platform/partners/joinApplications/1/approve"), 1);
    click(inRow("application_1", "quick_APPROVED"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    // The count includes the earlier pre-approval, so 2 means one final approval was sent.
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/1/approve") == 2; }, 3s));
    letDecisionsEnd();
    EXPECT_EQ(bodiesTo("POST", "/platform/partners/joinApplications/1/approve").last(),
              (QJsonObject{{"status", "APPROVED"}}));
    ASSERT_TRUE(waitUntil(
        [&] { return quickButtons("application_1").isEmpty() && list.decisions()->busyIds().isEmpty(); },
        3s));
}

TEST_F(PartnerReviewTest, ARefusedQuickDecisionSaysWhyAndReloadsNothing)
{
    server.on("GET", kRegionalList, envelope(pageOf({application(1, "PENDING")})));
    server.on("POST", "/platform/franchises/applications/:id/approve", businessError(409, "该申请已审核"));
    open(Routes::platformRegionalPartnerApplications());
    ASSERT_TRUE(waitUntil([&] { return isShown("application_1"); }, 3s));
    settle();
    click(inRow("application_1", "quick_SUPPLEMENT_MATERIALS"));
    // This reply is not held, so the snackbar marks the end of the decision. The last snackbar
    // carries the outcome as title, bar, then message.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"失败|Exception: 审批区域合伙人申请失败: 该申请已审核"_s);
    EXPECT_EQ(bodiesTo("POST", "/platform/franchises/applications/1/approve"),
              (QList<QJsonObject>{QJsonObject{{"status", "SUPPLEMENT_MATERIALS"}}}));
    // A reload would follow the refusal, so the count is read after a short pause; 1 is the fetch
    // that opened the page. The button must also be usable again for another try.
    spin(100ms);
    EXPECT_EQ(requestCount("GET", kRegionalList), 1);
    EXPECT_TRUE(inRow("application_1", "quick_SUPPLEMENT_MATERIALS")->isEnabled());
}

TEST_F(PartnerReviewTest, AnotherAccountOpeningTheReviewIsRefusedAndAsksNothing)
{
    // Replaces the platform account set up by the fixture, and has to come before the pages open,
    // since the guard is met while they load.
    actForPersonalAccount();
    open(Routes::partnerApplications());
    ASSERT_TRUE(waitUntil([&] { return isShown("listError"); }, 3s));
    EXPECT_EQ(textOf("listError"), u"请切换到平台运营账户后再审核合伙人申请"_s);
    Router::instance().back();
    open(Routes::partnerApplicationFor(u"1"_s), QVariantMap{{"id", 1}, {"type", "INVESTMENT"}});
    ASSERT_TRUE(waitUntil([&] { return !detail().isLoading(); }, 3s));
    EXPECT_EQ(detail().errorMessage(), u"请切换到平台运营账户后再审核合伙人申请"_s);
    // A decision from there is refused as well.
    detail().approveApplication(u"PRE_APPROVED"_s);
    spin(100ms);
    // Other parts of the application may talk to the loopback server too, so the check covers just
    // the paths under the platform prefix, over everything recorded in the test.
    for (const RecordedRequest& r : server.requests())
        EXPECT_FALSE(r.path.startsWith(u"/platform/"_s)) << r.path.toStdString();
}

TEST_F(PartnerReviewTest, TheDetailOffersTheActionsOfItsStatusInOrder)
{
    // The label matters only for statuses without buttons; the cases that have buttons leave it
    // empty and it is not read.
    struct Case
    {
        const char* status;
        QStringList buttons;
        QString label;
    };
    const std::vector<Case> cases{
        {"PENDING", {tr_(u"supplementary_materials"_s), tr_(u"partner_pre_approve"_s), tr_(u"reject"_s)}, {}},
        {"PRE_APPROVED", {tr_(u"final_approve"_s), tr_(u"reject"_s)}, {}},
        {"SUPPLEMENT_MATERIALS", {}, tr_(u"status_supplement_materials"_s)},
        {"APPROVED", {}, tr_(u"partner_status_approved"_s)},
        {"REJECTED", {}, tr_(u"partner_status_rejected"_s)},
        {"ARCHIVED", {}, tr_(u"unknown"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The same pattern is registered again on each pass with the next status, so the page has
        // to be closed and opened anew to fetch it.
        server.on("GET", "/platform/partners/joinApplications/:id", envelope(application(7, c.status)));
        openDetail(7, u"INVESTMENT"_s);
        EXPECT_EQ(decisionButtons(), c.buttons);
        // Buttons and status line exclude each other: an application that can still be decided
        // shows its decisions, any other shows where it stands.
        EXPECT_EQ(isShown("currentStatus"), c.buttons.isEmpty());
        if (c.buttons.isEmpty()) {
            EXPECT_EQ(textOf("currentStatus"), trParams(u"current_status_label"_s, {{u"status"_s, c.label}}));
        }
        Router::instance().back();
        settle();
    }
}

TEST_F(PartnerReviewTest, TheDetailShowsItsFieldsAndItsMaterialsFromTheObjectStore)
{
    // The four resources each stand for one case: a picture, a video, an entry without a type,
    // which becomes a FILE, and a picture whose file scheme must not be loaded.
    server.on(
        "GET", "/platform/franchises/applications/:id",
        envelope(application(
            8, "PENDING",
            {{"type", "REGIONAL"},
             {"description", "协助街坊会"},
             {"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "/partner/a.png"}},
                                      QJsonObject{{"type", "VIDEO"}, {"uri", "/partner/b.mp4"}},
                                      QJsonObject{{"uri", "/partner/c.pdf"}},
                                      QJsonObject{{"type", "IMAGE"}, {"uri", "file:///etc/x.png"}}}}})));
    // Nothing listens at the object store's address: its picture fails to load.
    std::optional<ToleratedQmlWarnings> unreachableStore(std::in_place);
    openDetail(8, u"REGIONAL"_s);
    EXPECT_EQ(textOf("typeLine"), trParams(u"type_label"_s, {{u"type"_s, tr_(u"regional_partner"_s)}}));
    // The count covers every resource, including the one whose address is refused.
    EXPECT_EQ(textOf("resourcesLine"), trParams(u"resources_label"_s, {{u"resources"_s, u"4"_s}}));
    EXPECT_EQ(textOf("descriptionLine"),
              trParams(u"description_label"_s, {{u"description"_s, u"协助街坊会"_s}}));
    EXPECT_TRUE(isShown("materialsHeading"));
    const QVariantList materials = detail().applicationMap().value("materials").toList();
    ASSERT_EQ(materials.size(), 4);
    // A path lies under the object store; another scheme is not loaded.
    EXPECT_EQ(materials[0].toMap().value("address").toString(), u"http://127.0.0.1:9/oss/partner/a.png"_s);
    EXPECT_EQ(materials[1].toMap().value("kind").toString(), u"VIDEO"_s);
    EXPECT_EQ(materials[2].toMap().value("kind").toString(), u"FILE"_s);
    EXPECT_TRUE(materials[3].toMap().value("address").toString().isEmpty());
    EXPECT_TRUE(isShown("materialFile"));
    EXPECT_TRUE(isShown("materialVideo"));
    // A business's documents stay out of the picture cache.
    ASSERT_NE(item("materialPicture"), nullptr);
    EXPECT_FALSE(item("materialPicture")->property("cacheable").toBool());
    // The order matters: the page with the failing picture goes first, then the warnings it left
    // are cleared, and the tolerance is lifted last.
    Router::instance().back();
    settle();
    clearQmlWarnings();
    unreachableStore.reset();

    // No resources and no description: "N/A", and no materials at all.
    server.on("GET", "/platform/partners/joinApplications/:id", envelope(application(9, "APPROVED")));
    openDetail(9, u"INVESTMENT"_s);
    EXPECT_EQ(textOf("resourcesLine"),
              trParams(u"resources_label"_s, {{u"resources"_s, tr_(u"not_available"_s)}}));
    EXPECT_EQ(textOf("descriptionLine"),
              trParams(u"description_label"_s, {{u"description"_s, tr_(u"not_available"_s)}}));
    EXPECT_FALSE(isShown("materialsHeading"));
}

TEST_F(PartnerReviewTest, ADetailOpenedByItsRouteAloneLoadsAndAnUnknownTypeSaysSo)
{
    // No list beneath has registered the repository.
    server.on("GET", "/platform/partners/joinApplications/:id", envelope(application(7, "PENDING")));
    openDetail(7, u"INVESTMENT"_s);
    EXPECT_TRUE(detail().hasApplication());
    EXPECT_EQ(textOf("idLine"), trParams(u"application_id_label"_s, {{u"id"_s, u"7"_s}}));
    Router::instance().back();
    settle();
    // The id is the same as before and only the type is unknown. The final count of 1 belongs to
    // the first opening, so this one must fail before asking the investment endpoint.
    openDetail(7, u"OTHER"_s);
    EXPECT_EQ(detail().errorMessage(), u"获取申请详情失败: Exception: Unknown application type"_s);
    EXPECT_EQ(requestCount("GET", "/platform/partners/joinApplications/7"), 1);
}

TEST_F(PartnerReviewTest, DetailDecisionsWaitForTheirReplyAskForFeedbackAndTheListReloadsAfterwards)
{
    QString status = u"PENDING"_s;
    openDetailFromList(status);
    ASSERT_TRUE(waitUntil(
        [&] { return Router::instance().currentRoute() == Routes::partnerApplicationFor(u"5"_s); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return !detail().isLoading() && isShown("reviewActions"); }, 3s));
    settle();

    // Pre-approval: the status alone, and the buttons wait for the reply.
    tap("decision_PRE_APPROVED");
    // Checked without waiting: the tap itself has to set the flag, or a quick second tap could
    // start another decision.
    EXPECT_TRUE(detail().deciding());
    EXPECT_FALSE(isEnabled("decision_REJECTED"));
    detail().approveApplication(u"PRE_APPROVED"_s); // a second tap while it runs
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/5/approve") == 1; }, 3s));
    letDecisionsEnd();
    // Two buttons are the set of PRE_APPROVED, final approval and rejection, where PENDING has
    // three. The page therefore shows the new status and not just the end of the wait.
    ASSERT_TRUE(waitUntil([&] { return !detail().deciding() && decisionButtons().size() == 2; }, 3s));
    EXPECT_EQ(bodiesTo("POST", "/platform/partners/joinApplications/5/approve"),
              (QList<QJsonObject>{QJsonObject{{"status", "PRE_APPROVED"}}}));

    // Rejection asks for a reason in one line that has the keyboard: an
    // empty one is refused with the same dialog left open, blanks are sent
    // as typed, Enter confirms.
    tap("decision_REJECTED");
    ASSERT_TRUE(waitUntil([&] { return openRequest().kind == Feedback::Kind::Prompt; }, 3s));
    EXPECT_EQ(openRequest().title, tr_(u"enter_rejection_reason"_s));
    // The request's id is remembered so that the later checks can tell the same dialog left open
    // from one that was closed and asked again.
    const int asked = openRequest().id;
    ASSERT_TRUE(waitUntil([&] { return overlayItem("promptField") && overlayItem("promptField")->hasActiveFocus(); },
                          3s));
    QQuickItem* field = overlayItem("promptField");
    EXPECT_TRUE(field->inherits("QQuickTextField")) << "a single-line field";
    tapOverlay("promptConfirm");
    ASSERT_TRUE(waitUntil(
        [&] { return snackbars().contains(tr_(u"tip"_s) + "|" + tr_(u"feedback_cannot_be_empty"_s)); }, 3s));
    // A dialog that closes wrongly might do so a moment after the message, so the id is compared
    // after a pause.
    spin(100ms);
    EXPECT_EQ(openRequest().id, asked) << "the dialog stays open";
    EXPECT_TRUE(field->isVisible());
    // A tap beside the dialog leaves it open too.
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    settle();
    EXPECT_EQ(openRequest().id, asked);
    EXPECT_EQ(requestCount("POST", "/platform/partners/joinApplications/5/approve"), 1);
    // Key events go to the item with the focus, and the click beside the dialog may have taken it
    // from the field. Two spaces and Enter then give a feedback of exactly two blanks, which
    // counts as filled in and is not trimmed.
    field->forceActiveFocus();
    QTest::keyClick(app->window(), Qt::Key_Space);
    QTest::keyClick(app->window(), Qt::Key_Space);
    QTest::keyClick(app->window(), Qt::Key_Return);
    waitForPopupsToClose();
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/5/approve") == 2; }, 3s));
    letDecisionsEnd();
    EXPECT_EQ(bodiesTo("POST", "/platform/partners/joinApplications/5/approve").last(),
              (QJsonObject{{"status", "REJECTED"}, {"feedback", "  "}}));
    ASSERT_TRUE(waitUntil([&] { return !detail().deciding() && isShown("currentStatus"); }, 3s));

    // Going back after a decision reloads the list beneath.
    const int loads = requestCount("GET", kInvestmentList);
    tap("backButton");
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", kInvestmentList) == loads + 1; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return quickButtons("application_5").isEmpty(); }, 3s));
}

TEST_F(PartnerReviewTest, ClosingTheDetailWhileADecisionRunsStillSaysItsOutcomeAndTheListReloads)
{
    // Starting from PRE_APPROVED makes the decision a final one, so a confirmation comes before
    // anything is sent.
    QString status = u"PRE_APPROVED"_s;
    openDetailFromList(status);
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == "partnerApplicationDetailScreen"; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return !detail().isLoading() && isShown("reviewActions"); }, 3s));
    settle();
    tap("decision_APPROVED");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == u"dialogCancel"_s; }, 3s)) << focusedName().toStdString();
    answerDialog(true);
    // The request has to reach the server before the page closes; otherwise the test would not
    // cover a decision that is already running.
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/5/approve") == 1; }, 3s));
    const int loads = requestCount("GET", kInvestmentList);
    tap("backButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::partnerApplications(); }, 3s));

    // The decision ends after the page went: its outcome shows, and the
    // list on show loads again; the closed detail asks for nothing.
    letDecisionsEnd();
    ASSERT_TRUE(waitUntil([&] { return snackbars().contains(u"成功|操作成功"_s); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", kInvestmentList) == loads + 1; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return quickButtons("application_5").isEmpty(); }, 3s));
    EXPECT_EQ(requestCount("GET", "/platform/partners/joinApplications/5"), 1);
}

TEST_F(PartnerReviewTest, ADecisionRefusedAfterTheDetailClosedSaysWhy)
{
    server.on("GET", "/platform/partners/joinApplications/:id", envelope(application(5, "PENDING")));
    // Unlike the handler in openDetailFromList, this one takes the gate once, at registration. The
    // single opening below releases it; a second decision here would not be held by the fresh
    // gate.
    server.on("POST", "/platform/partners/joinApplications/:id/approve",
              businessError(1, "申请已被处理").heldBy(decided));
    openDetail(5, u"INVESTMENT"_s);
    tap("decision_PRE_APPROVED");
    ASSERT_TRUE(waitUntil(
        [&] { return requestCount("POST", "/platform/partners/joinApplications/5/approve") == 1; }, 3s));
    // Leaves while the refusal is still held, so the message has to be shown by something that
    // outlives the page.
    Router::instance().back();
    letDecisionsEnd();
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), u"失败|Exception: 审批合伙人申请失败: 申请已被处理"_s);
}

// Checks the table of steps alone, without server or pages. A lookup gives null for a step that
// does not exist: PENDING cannot jump to APPROVED, and PRE_APPROVED does not lead to itself. An
// empty status offers no actions, like a final one.
TEST(PartnerReviewActionsTest, EveryStepLeadsOutOfPendingOrPreApprovedOnly)
{
    EXPECT_NE(partnerReviewAction(u"PENDING"_s, u"SUPPLEMENT_MATERIALS"_s), nullptr);
    EXPECT_EQ(partnerReviewAction(u"PENDING"_s, u"APPROVED"_s), nullptr);
    EXPECT_EQ(partnerReviewAction(u"PRE_APPROVED"_s, u"PRE_APPROVED"_s), nullptr);
    for (const char* status : {"SUPPLEMENT_MATERIALS", "APPROVED", "REJECTED", ""})
        EXPECT_TRUE(partnerReviewActions(QString::fromLatin1(status)).isEmpty()) << status;
}

} // namespace
