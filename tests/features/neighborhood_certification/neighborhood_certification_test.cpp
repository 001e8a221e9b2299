// Neighbourhood certification against the loopback server: the resident's
// list and a request through the organisation picker, and the
// organisation's approval list with its paging, busy rows and guard.
#include "features/neighborhood_certification/certification_status.h"
#include "features/neighborhood_certification/neighborhood_certification_approval_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "models/tenant.h"
#include "route_names.h"
#include "support/list_state.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Plays both sides of a certification against the loopback server: the resident who sends a
// request and the organisation that decides on it. This function and applicantNamed build the
// records the server hands out, with extra fields laid over a common base. The fixture reaches the
// two controllers and reads row texts. Where a test needs the server to change its answer, a flag
// set by the POST handler switches what the next GET returns, and delays on the replies hold the
// states in between open long enough to be checked.
QJsonObject application(qint64 id, const QString& status, const QJsonObject& extra = {})
{
    QJsonObject out{{"id", id},
                    {"createTime", "2026-03-04T09:05:00Z"},
                    {"updateTime", "2026-03-04T09:05:00Z"},
                    {"certification", "NEIGHBOURHOOD"},
                    {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Meant as the `extra` of application(), which merges it into the record.
QJsonObject applicantNamed(const QString& nickname)
{
    return {{"applicant", QJsonObject{{"idType", "USER"}, {"userId", 200}, {"userNickname", nickname}}}};
}

class CertificationTest : public WorkActivityTest
{
protected:
    NeighborhoodCertificationController& requests() const
    {
        return controllerOf<NeighborhoodCertificationController>();
    }
    NeighborhoodCertificationApprovalController& approvals() const
    {
        return controllerOf<NeighborhoodCertificationApprovalController>();
    }
    // Counts from the start of the test, so callers keep an earlier count and compare against it.
    int approvalLoads() const
    {
        return int(server.requestsTo("GET", "/personal/idCertifications/applicationApprovals").size());
    }
    // Gives an empty string when the row or its label is not found, so the comparison fails and
    // nothing is dereferenced.
    QString rowText(const QString& row, const QString& label) const
    {
        QQuickItem* r = item(row);
        QQuickItem* l = r ? findItem(r, label) : nullptr;
        return l ? l->property("text").toString() : QString();
    }
};

TEST_F(CertificationTest, KnownStatusesHaveLabelsAndAnUnknownOneShowsItsKey)
{
    EXPECT_EQ(certificationStatusLabel(u"PENDING"_s), tr_(u"certification_status_pending"_s));
    EXPECT_EQ(certificationStatusLabel(u"APPROVED"_s), tr_(u"certification_status_approved"_s));
    EXPECT_EQ(certificationStatusLabel(u"REJECTED"_s), tr_(u"certification_status_rejected"_s));
    // A key without a translation comes back as itself, as the unknown status below shows. This
    // makes sure the comparisons above were made with real text and not with two equal keys.
    EXPECT_NE(tr_(u"certification_status_pending"_s), u"certification_status_pending"_s);
    EXPECT_EQ(certificationStatusLabel(u"WITHDRAWN"_s), u"certification_status_withdrawn"_s);
}

TEST_F(CertificationTest, TheResidentSeesEachApplicationAndRequestsOneThroughThePicker)
{
    actForPersonalAccount();
    // The first record names its certifier and has a known status; the second has neither, only
    // the id 35, so the two rows cover both the normal text and the fallback.
    server.on("GET", "/personal/idCertifications/applications",
              envelope(pageOf({application(1, "PENDING",
                                           {{"certifierId", 34},
                                            {"certifier", QJsonObject{{"idType", "TENANT"}, {"tenantName", "街坊会"}}}}),
                               application(2, "WITHDRAWN", {{"certifierId", 35}})})));
    server.on("POST", "/common/idCertifications/applications", envelope());
    server.on("GET", "/tenants", envelope(pageOf({})));
    open(Routes::neighborhoodCertification());
    ASSERT_TRUE(waitUntil([&] { return requests().applicationList().size() == 2 && !requests().isSending() && !listBusy(requests().applications()); }, 3s));
    settle();
    EXPECT_EQ(rowText("application_1", "certifierLine"), tr_(u"certifier"_s) + u": 街坊会"_s);
    EXPECT_EQ(rowText("application_1", "statusLine"), tr_(u"status"_s) + tr_(u"certification_status_pending"_s));
    // No name: the organisation's id; an unknown status: its key.
    EXPECT_EQ(rowText("application_2", "certifierLine"), tr_(u"certifier"_s) + u": 35"_s);
    EXPECT_EQ(rowText("application_2", "statusLine"), tr_(u"status"_s) + u"certification_status_withdrawn"_s);

    // Leaving the picker without choosing sends nothing.
    tap("addCertificationButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().message, tr_(u"select_joined_tenant_for_certification"_s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::genericTenantSelection(); }, 3s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::neighborhoodCertification(); }, 3s));
    // Gives a wrongly sent request time to reach the server before its absence is checked.
    spin(100ms);
    EXPECT_TRUE(server.requestsTo("POST", "/common/idCertifications/applications").isEmpty());

    // Choosing one sends it, even though a row for it is listed, and reloads.
    const int loads = int(server.requestsTo("GET", "/personal/idCertifications/applications").size());
    tap("addCertificationButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::genericTenantSelection(); }, 3s));
    // Only the id is set, as the request is built from it: certifierId 34 in the body below.
    Tenant chosen;
    chosen.id = 34;
    // The picker's result travels back as the value of the route, which is how the page learns of
    // the choice.
    Router::instance().back(QVariant::fromValue(chosen));
    // A list request beyond the earlier count shows that the reload has begun. It follows the
    // POST, so the body is on record by then.
    ASSERT_TRUE(waitUntil(
        [&] { return int(server.requestsTo("GET", "/personal/idCertifications/applications").size()) > loads; }, 3s));
    const QList<QJsonObject> sent{
        QJsonObject{{"certifierIdType", "TENANT"}, {"certifierId", 34}, {"certification", "NEIGHBOURHOOD"}}};
    EXPECT_EQ(bodiesTo("POST", "/common/idCertifications/applications"), sent);
    EXPECT_TRUE(snackbars().contains(tr_(u"success"_s) + "|" + tr_(u"request_sent"_s)));
}

TEST_F(CertificationTest, ARefusedRequestAndAFailedLoadSayWhatFailed)
{
    actForPersonalAccount();
    server.on("GET", "/personal/idCertifications/applications", businessError(500, "服务繁忙"));
    server.on("POST", "/common/idCertifications/applications", businessError(409, "已申请"));
    open(Routes::neighborhoodCertification());
    // The failure of the first load has to be on show before the request is made, so that the
    // second snackbar is known to come from the request.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().first(), tr_(u"error"_s) + "|" + tr_(u"error_fetching_my_applications"_s)
                                       + u": Exception: 获取我的认证申请列表失败: 服务繁忙"_s);
    // Calls the controller directly; the dialog and the picker have no part in this case.
    requests().requestCertification(u"34"_s);
    ASSERT_TRUE(waitUntil([&] { return snackbars().size() == 2 && !requests().isSending() && !listBusy(requests().applications()); }, 3s));
    EXPECT_EQ(snackbars().last(), tr_(u"error"_s) + "|" + tr_(u"error_sending_request"_s)
                                      + u": Exception: 请求邻里认证失败: 已申请"_s);
}

TEST_F(CertificationTest, TheReloadAfterARequestKeepsTheRowsOnViewUntilItsReplyReplacesThem)
{
    actForPersonalAccount();
    bool sent = false;
    // The handlers share `sent` by reference. Before the request the list has one row and answers
    // at once; afterwards it has two and answers 600 ms late, which leaves a window to look at the
    // page during the reload.
    server.on("GET", "/personal/idCertifications/applications", [&](const RecordedRequest&) {
        QJsonArray rows{application(1, "PENDING", {{"certifierId", 34}})};
        if (sent) rows.append(application(2, "PENDING", {{"certifierId", 35}}));
        return envelope(pageOf(rows)).after(sent ? 600ms : 0ms);
    });
    server.on("POST", "/common/idCertifications/applications", [&](const RecordedRequest&) {
        sent = true;
        return envelope();
    });
    open(Routes::neighborhoodCertification());
    ASSERT_TRUE(waitUntil([&] { return requests().applicationList().size() == 1 && !listBusy(requests().applications()); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return isShown("application_1"); }, 3s));

    requests().requestCertification(u"35"_s);
    // Both conditions together pick the moment after the POST has ended and before the reload's
    // reply arrives.
    ASSERT_TRUE(waitUntil([&] { return !requests().isSending() && listBusy(requests().applications()); }, 3s));
    settle();
    EXPECT_TRUE(isShown("application_1"));
    // The spinner belongs to a list with no rows yet; during a reload it would replace the rows
    // the user is reading.
    EXPECT_FALSE(isShown("firstPageSpinner"));
    ASSERT_TRUE(waitUntil([&] { return isShown("application_2"); }, 3s));
    EXPECT_TRUE(isShown("application_1"));
}

TEST_F(CertificationTest, ApprovalsPagePastTwentyAndADecisionKeepsItsRowBusyUntilTheReloadEnds)
{
    bool decided = false;
    server.on("GET", "/personal/idCertifications/applicationApprovals", [&](const RecordedRequest& r) {
        const int page = r.queryValue("pageNumber").value_or(u"1"_s).toInt();
        QJsonArray records;
        // Twenty-five applications in pages of twenty: page 1 has i = 0 to 19, ids 301 to 320, and
        // page 2 has i = 20 to 24, ids 321 to 325. The min() cuts the second page short.
        for (int i = (page - 1) * 20; i < std::min(25, page * 20); ++i) {
            const qint64 id = 301 + i;
            const QString status = decided && id == 325 ? u"APPROVED"_s : u"PENDING"_s;
            // The first record gets no applicant, which makes its row fall back to the unknown
            // user text checked below.
            records.append(application(id, status, i == 0 ? QJsonObject{} : applicantNamed(u"居民%1"_s.arg(i + 1))));
        }
        // Replies after the decision come 300 ms late, so the time between the start of the reload
        // and its end can be observed.
        return envelope(pageOf(records, page, 20, 25, 2)).after(decided ? 300ms : 0ms);
    });
    server.on("POST", "/common/idCertifications/applications/:id/approve", [&](const RecordedRequest&) {
        decided = true;
        return envelope().after(200ms);
    });
    open(Routes::neighborhoodCertificationApproval());
    const test::ModelCheck check(approvals().applications());
    ASSERT_TRUE(waitUntil([&] { return approvals().applicationList().size() == 20; }, 3s));
    settle();
    EXPECT_EQ(rowText("application_301", "reviewTitle"), tr_(u"applicant"_s) + ": " + tr_(u"unknown_user"_s));
    QQuickItem* view = item("listView");
    // Scrolls to the very bottom, which makes the view ask for the next page.
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    ASSERT_TRUE(waitUntil([&] { return approvals().applicationList().size() == 25; }, 3s));
    settle();
    // The content has grown by five rows, so the bottom has moved. A list view creates its rows as
    // they come near the visible part, and row 325 has to exist to be found.
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    settle();

    // The 25th, beyond the first page, can be decided.
    QQuickItem* row = item("application_325");
    ASSERT_NE(row, nullptr);
    QQuickItem* approve = findItem(row, "approveButton");
    QMetaObject::invokeMethod(approve, "clicked");
    settle();
    // The approval takes 200 ms to answer, so these three checks run while it is still under way.
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_FALSE(findItem(row, "rejectButton")->isEnabled());
    EXPECT_TRUE(findItem(row, "decisionSpinner")->isVisible());
    approvals().rejectRequest(u"325"_s); // a second decision while the first runs
    const int loads = approvalLoads();
    ASSERT_TRUE(waitUntil([&] { return approvalLoads() > loads; }, 3s));
    // The reload is on its way: the row is still busy.
    EXPECT_EQ(approvals().decisions()->busyIds(), QStringList{u"325"_s});
    ASSERT_TRUE(waitUntil([&] { return approvals().decisions()->busyIds().isEmpty(); }, 3s));
    // A rejection is posted to this same path as well, so the count of one also shows that the
    // second decision was not sent.
    EXPECT_EQ(server.requestsTo("POST", "/common/idCertifications/applications/325/approve").size(), 1);
    const QList<QJsonObject> decision{QJsonObject{{"status", "APPROVED"}}};
    EXPECT_EQ(bodiesTo("POST", "/common/idCertifications/applications/325/approve"), decision);
    EXPECT_TRUE(snackbars().contains(tr_(u"success"_s) + "|" + tr_(u"neighborhood_certification_approval"_s)));
    // The reload brought page 1 back; the decided one is no longer pending.
    ASSERT_TRUE(waitUntil([&] { return approvals().applicationList().size() == 20; }, 3s));
}

TEST_F(CertificationTest, ARefusedDecisionFreesItsRowAndReloadsNothing)
{
    server.on("GET", "/personal/idCertifications/applicationApprovals",
              envelope(pageOf({application(301, "PENDING", applicantNamed(u"居民1"_s)),
                               application(302, "REJECTED", applicantNamed(u"居民2"_s))}, 1, 20, 2, 1)));
    server.on("POST", "/common/idCertifications/applications/:id/approve", businessError(409, "已处理"));
    open(Routes::neighborhoodCertificationApproval());
    ASSERT_TRUE(waitUntil([&] { return approvals().applicationList().size() == 2; }, 3s));
    settle();
    // Row 302 is already rejected, so it must offer no approve button; a row that is not shown
    // passes too.
    EXPECT_FALSE(isShown("application_302") && findItem(item("application_302"), "approveButton")->isVisible());
    EXPECT_EQ(rowText("application_302", "reviewStatus"), tr_(u"status"_s) + tr_(u"certification_status_rejected"_s));
    approvals().rejectRequest(u"302"_s); // decided already: nothing is sent
    // Counted before the decision, to compare with once it has failed.
    const int loads = approvalLoads();
    QMetaObject::invokeMethod(findItem(item("application_301"), "rejectButton"), "clicked");
    // Waits for the row to be freed as well as for the snackbar, since the two need not happen in
    // the same turn.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty() && approvals().decisions()->busyIds().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars().last(), tr_(u"error"_s) + "|" + tr_(u"neighborhood_certification_rejection"_s)
                                      + u": Exception: 审批邻里认证申请失败: 已处理"_s);
    EXPECT_EQ(server.requestsTo("POST", "/common/idCertifications/applications/302/approve").size(), 0);
    // Time for a wrong reload to reach the server; only then does an unchanged count mean
    // anything.
    spin(100ms);
    EXPECT_EQ(approvalLoads(), loads);
    EXPECT_TRUE(findItem(item("application_301"), "rejectButton")->isEnabled());
}

TEST_F(CertificationTest, ApprovalWithAPersonalAccountShowsTheGuardAndAsksNothing)
{
    actForPersonalAccount();
    open(Routes::neighborhoodCertificationApproval());
    // The guard's text takes the place of the list as its error. No request goes out and no
    // snackbar repeats it.
    ASSERT_TRUE(waitUntil([&] { return !approvals().applications()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(approvals().applications()->errorText(), u"请先切换到服务号账号后再使用此功能"_s);
    EXPECT_EQ(approvalLoads(), 0);
    EXPECT_TRUE(snackbars().isEmpty());
}

} // namespace
