#include "repositories/partner_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class PartnerRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repo = std::make_unique<PartnerRepository>(*api);
    }
    std::unique_ptr<PartnerRepository> repo;
};

QJsonObject applicationJson(qint64 id, const QString& type, const QString& status)
{
    return QJsonObject{{"id", id}, {"applyUserId", 7}, {"type", type}, {"tenure", 3}, {"status", status}};
}

const auto applications = joinedBy<PartnerApplication>(
    [](const PartnerApplication& a) { return QString::number(a.id) + ":" + a.type + ":" + a.status; });

QString describe(const PartnerApplication& a)
{
    return applications({a}) + ":" +
           (a.resources ? QString::number(a.resources->size()) : QStringLiteral("-"));
}

ResourcePutRequest file(const QString& path)
{
    return ResourcePutRequest{"a.pdf", "计划.pdf", path, 9, "FILE", std::nullopt, std::nullopt};
}

const QByteArray kFileJson =
    R"({"name":"a.pdf","originalName":"计划.pdf","path":"/p/a.pdf","size":9,"resourceType":"FILE"})";

/// The answers of a list of partner applications under E "P".
QList<Answer> listAnswers(const QString& prefix, const QJsonObject& entry, const QString& summary)
{
    return {
        {envelope(pageOf({entry})), Outcome::ok(), summary},
        {envelope(), Outcome::ok(), ""},
        {businessError(1, "M"), Outcome::business(prefix + "M")},
        {Reply::empty(), Outcome::business(prefix + "未知错误")},
        {envelope(pageOf({QJsonObject{{"tenure", "3"}}})), Outcome::parse()},
        {envelope(QJsonArray{entry}), Outcome::parse()},
        {Reply::json(QJsonObject{{"message", "bad gateway"}}, 502), Outcome::api("bad gateway", 502)},
    };
}

QList<Answer> detailAnswers(const QString& prefix)
{
    QJsonObject withFiles = applicationJson(4, "REGIONAL", "PENDING");
    withFiles.insert("resources", QJsonArray{QJsonObject{{"uri", "/p/a.pdf"}}});
    return {
        {envelope(withFiles), Outcome::ok(), "4:REGIONAL:PENDING:1"},
        {envelope(applicationJson(4, "INVESTMENT", "APPROVED")), Outcome::ok(), "4:INVESTMENT:APPROVED:-"},
        // A success without an application is a payload that does not fit.
        {envelope(), Outcome::parse()},
        {envelope(QJsonArray{}), Outcome::parse()},
        {businessError(1, "M"), Outcome::business(prefix + "M")},
        {Reply::json(QJsonObject{{"message", "bad gateway"}}, 502), Outcome::api("bad gateway", 502)},
    };
}

TEST_F(PartnerRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    PartnerApplicationRequest request{"INVESTMENT",    3,         {file("/p/a.pdf")}, "描述",
                                      QString("阿明"), "朋友介绍"};
    const QJsonObject investment = applicationJson(4, "INVESTMENT", "PENDING");

    runRows({
        {"my investment applications",
         [&] { return summarize(repo->getMyInvestmentPartnerApplications(), applications); },
         "GET",
         "/personal/user/partners/applications",
         {},
         {},
         std::nullopt,
         listAnswers("获取我的投资合伙人申请列表失败: ", investment, "4:INVESTMENT:PENDING")},
        {"my regional applications",
         [&] { return summarize(repo->getMyFranchiseApplications(), applications); },
         "GET",
         "/personal/user/tenants/franchises/applications",
         {},
         {},
         std::nullopt,
         listAnswers("获取我的加盟申请列表失败: ", applicationJson(5, "REGIONAL", "APPROVED"),
                     "5:REGIONAL:APPROVED")},
        {"operator's list, unfiltered",
         [&] { return summarize(repo->getPlatformPartnerApplications(), applications); },
         "GET",
         "/platform/partners/joinApplications",
         {},
         {},
         std::nullopt,
         listAnswers("获取平台合伙人申请列表失败: ", investment, "4:INVESTMENT:PENDING")},
        {"operator's list, empty status counts as none",
         [&] {
             return summarize(repo->getPlatformPartnerApplications(QString(""), QString("INVESTMENT")),
                              applications);
         },
         "GET",
         "/platform/partners/joinApplications",
         "type=INVESTMENT",
         {},
         std::nullopt,
         {{envelope(pageOf({})), Outcome::ok(), ""}}},
        {"operator's list, both filters",
         [&] {
             return summarize(repo->getPlatformPartnerApplications(QString("REJECTED"), QString("")),
                              applications);
         },
         "GET",
         "/platform/partners/joinApplications",
         "status=REJECTED",
         {},
         std::nullopt,
         {{envelope(pageOf({})), Outcome::ok(), ""}}},
        {"operator's list, type then status",
         [&] {
             return summarize(repo->getPlatformPartnerApplications(QString("PENDING"), QString("REGIONAL")),
                              applications);
         },
         "GET",
         "/platform/partners/joinApplications",
         "type=REGIONAL&status=PENDING",
         {},
         std::nullopt,
         {{envelope(pageOf({})), Outcome::ok(), ""}}},
        {"operator's regional list",
         [&] {
             return summarize(repo->getRegionalPartnerApplications(),
                              joinedBy<RegionalPartnerApplication>(
                                  [](const auto& a) { return QString::number(a.id) + ":" + a.status; }));
         },
         "GET",
         "/platform/franchises/applications",
         {},
         {},
         std::nullopt,
         listAnswers("获取区域合伙人申请列表失败: ", applicationJson(5, "REGIONAL", "APPROVED"),
                     "5:APPROVED")},
        {"investment detail",
         [&] { return summarize(repo->getInvestmentPartnerApplicationDetail(4), describe); },
         "GET",
         "/platform/partners/joinApplications/4",
         {},
         {},
         std::nullopt,
         detailAnswers("获取投资合伙人申请详情失败: ")},
        {"regional detail",
         [&] { return summarize(repo->getRegionalPartnerApplicationDetail(4), describe); },
         "GET",
         "/platform/franchises/applications/4",
         {},
         {},
         std::nullopt,
         detailAnswers("获取区域合伙人申请详情失败: ")},
        {"review with feedback",
         [&] { return done(repo->approvePartnerApplication(4, "REJECTED", QString("材料不全"))); },
         "POST",
         "/platform/partners/joinApplications/4/approve",
         {},
         R"({"status":"REJECTED","feedback":"材料不全"})",
         std::nullopt,
         noneShapeAnswers("审批合伙人申请失败: ")},
        {"review, empty feedback left out",
         [&] { return done(repo->approvePartnerApplication(4, "APPROVED", QString(""))); },
         "POST",
         "/platform/partners/joinApplications/4/approve",
         {},
         R"({"status":"APPROVED"})",
         std::nullopt,
         {{envelope(), Outcome::ok(), "done"}}},
        {"regional review",
         [&] { return done(repo->approveRegionalPartnerApplication(5, "APPROVED")); },
         "POST",
         "/platform/franchises/applications/5/approve",
         {},
         R"({"status":"APPROVED"})",
         std::nullopt,
         noneShapeAnswers("审批区域合伙人申请失败: ")},
        {"apply",
         [&] { return done(repo->applyForPartner(request)); },
         "POST",
         "/api/partners/joinApplications",
         {},
         R"({"type":"INVESTMENT","tenure":3,"resources":[)" + kFileJson +
             R"(],"description":"描述","reference":"阿明","sourceCategory":"朋友介绍"})",
         std::nullopt,
         noneShapeAnswers("提交合伙人申请失败: ")},
        {"apply for a community",
         [&] { return done(repo->applyForRegionalPartner(Q_INT64_C(1790000000000000104), request)); },
         "POST",
         "/tenants/1790000000000000104/franchises/applications",
         {},
         R"({"resources":[)" + kFileJson + R"(],"tenure":3,"description":"描述"})",
         std::nullopt,
         noneShapeAnswers("提交区域合伙人申请失败: ")},
        {"investment materials",
         [&] { return done(repo->submitInvestmentSupplementaryMaterials(4, {file("/p/a.pdf")})); },
         "PATCH",
         "/api/partners/joinApplications/4/supplementMaterials",
         {},
         R"({"resources":[)" + kFileJson + "]}",
         std::nullopt,
         noneShapeAnswers("提交补充资料失败: ")},
        {"regional materials",
         [&] { return done(repo->submitRegionalSupplementaryMaterials(5, {})); },
         "PATCH",
         "/tenants/franchises/5/supplementMaterials",
         {},
         R"({"resources":[]})",
         std::nullopt,
         noneShapeAnswers("提交补充资料失败: ")},
    });
}

} // namespace
