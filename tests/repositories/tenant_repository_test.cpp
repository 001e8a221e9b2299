/*
 * Runs a tenant repository against canned replies and checks both sides of the exchange: the
 * request that was sent and the result or failure the caller gets. Table rows pair one repository
 * call with its expected method, path, query and body, then list replies with their outcomes.
 * Results are flattened to short strings so that pages, lists, single records and calls without a
 * result fit the same table. The fixture builds the repository on the API client and a fake
 * session. The second and third tests go on using that repository after their tables, changing
 * arguments or session state between calls, so their statement order matters.
 */
#include "repositories/tenant_repository.h"

#include "config/app_config.h"
#include "config/environment.h"

#include "exchange_table.h"
#include "fake_session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Members are destroyed in reverse order of declaration, so repo goes before session. Keep session
// declared first, because the callback given to repo returns a pointer to it.
class TenantRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the repository is built on *api, which this fixture does not create
        // itself.
        RepositoryTest::SetUp();
        // The repository receives a callback that hands out the session, not the session itself.
        // The lambda captures this, so it is valid for as long as the fixture lives. The
        // constructor also works without the callback, a case the last test covers.
        repo = std::make_unique<TenantRepository>(*api, [this]() -> SessionReader* { return &session; });
    }
    FakeSession session;
    // Held by pointer because a plain member would be constructed before SetUp has run.
    std::unique_ptr<TenantRepository> repo;
};

// Takes the storage address from the configuration of the current build environment, so the
// expected avatar addresses follow that configuration instead of repeating it.
QString ossBase()
{
    return AppConfig::getConfig(EnvironmentUtil::buildEnvironment()).ossBaseUrl();
}

// Puts six fields in a fixed order, with "-" for an optional that is empty, for example
// "42|组织|PUBLIC|ORGANIZATION|-|-". Summary, mobile number, area code and domain are not shown, so
// a test that cares about them has to check them separately.
QString describeTenant(const Tenant& t)
{
    // The id is printed as a whole number. The row with 1790000000000000123 depends on that: the
    // value is above 2^53, and a trip through a double would change its last digits.
    return QStringList{QString::number(t.id),   t.tenantName.value_or("-"), t.type.value_or("-"),
                       t.subtype.value_or("-"), t.avatarUri.value_or("-"),  t.roleName.value_or("-")}
        .join('|');
}

// Gives "甲,乙" for two tenants and an empty string for an empty list, so the rows that expect ""
// are checking for a list without entries.
const auto tenantNames = joinedBy<Tenant>([](const Tenant& t) { return t.tenantName.value_or("-"); });

// Leaves out type, avatar and role name. The reader shows the first two as "-", but the
// tenant-by-id row expects the role name 员工, which has to be derived from idType STAFF because no
// role name is sent.
QJsonObject tenantJson(qint64 id, const QString& name)
{
    return QJsonObject{{"id", id}, {"tenantName", name}, {"subtype", "GROUP"}, {"idType", "STAFF"}};
}

// Only the path varies. The other values must stay equal to the two JSON constants below, which
// spell out the same resource as it appears in a request body. The uuid is not set, and those
// constants accordingly have no uuid key.
ResourcePutRequest document(const QString& path)
{
    ResourcePutRequest r;
    r.name = "u.pdf";
    r.originalName = "证书.pdf";
    r.path = path;
    r.size = 1024;
    r.resourceType = "FILE";
    return r;
}

// Equals document("/docs/u.pdf") as sent. Bodies are compared as text, so the key order counts; it
// is the sending order, not the alphabetical order in which QJsonObject would write the keys.
const QByteArray kDocumentJson =
    R"({"name":"u.pdf","originalName":"证书.pdf","path":"/docs/u.pdf","size":1024,"resourceType":"FILE"})";
// Equals document("/avatars/a.png"). The file names still say PDF because the same helper builds
// it and just the path differs.
const QByteArray kAvatarJson =
    R"({"name":"u.pdf","originalName":"证书.pdf","path":"/avatars/a.png","size":1024,"resourceType":"FILE"})";

// Failures fall into three kinds. A business failure carries a fixed prefix followed by the
// server's message, or by a fallback text when none came. A reply whose JSON has the wrong types
// or lacks a required key is a parse failure. An HTTP error status is an API failure with the
// server's message and the status code, without a prefix.
TEST_F(TenantRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // Without a server message the search repeats its own wording, once as prefix and once as
    // fallback. The same text is expected for code 0 when data is an array or absent, so success
    // needs an object there. An empty object is enough and reads as an empty page.
    const QString search = "获取服务号列表失败: ";
    // A complete record. The parse row for verifications sends an entry that has just id and
    // updateTime, which shows that the reader does not fill in everything that is left out.
    const QJsonObject verification{{"id", 1},
                                   {"createTime", "2024-05-01T08:30:00Z"},
                                   {"updateTime", "2024-05-02T08:30:00Z"},
                                   {"status", "VERIFIED"}};
    // A complete role. The personal roles row also sends one with just id and name and expects a
    // parse failure, so code and enabled cannot both be dropped.
    const QJsonObject role{{"id", 2}, {"name", "管理员"}, {"code", "ADMIN"}, {"enabled", true}};
    // The times are the plain letters "c" and "u", and the record is still read, so a value that
    // is not a date does not fail here. Dropping applyUser along with the times, status and tenant
    // id does, as the parse row shows.
    const QJsonObject joinApplication{{"id", 4},
                                      {"applyUser", QJsonObject{{"userNickname", "Ann"}}},
                                      {"applyIdType", "STAFF"},
                                      {"createTime", "c"},
                                      {"updateTime", "u"},
                                      {"status", "PENDING"},
                                      {"tenantId", 9}};
    const auto positionNames = joinedBy<Position>([](const Position& p) { return p.positionName; });
    // Serves both role rows. Those calls send the same enabled=true query and differ in path and
    // in failure prefix.
    const auto roleNames = joinedBy<RoleModel>([](const RoleModel& r) { return r.name; });

    // A row holds a name, the call, method, path, query, body, an optional content type and the
    // answers; {} stands for an empty query or body. The content type is given just for processing
    // an application, a PUT that carries its status in the query and has no body but is still
    // expected to name application/json.
    runRows({
        {"search, no filters",
         [&] {
             // A null search text, empty strings and nullopt are treated alike: none of them
             // reaches the query, which keeps just its three paging keys.
             return summarize(repo->getAllTenants(QString(), 1, {QString(""), std::nullopt, QString("")}),
                              [](const TenantPage& p) {
                                  // Page number and page count come before the names: 41 entries
                                  // at 20 a page make 3 pages, hence "1/3 甲,乙". For an empty
                                  // object the result is "1/0 ", and the trailing space belongs to
                                  // the expected text.
                                  return QString("%1/%2 ").arg(p.pageNum).arg(p.totalPages) +
                                         tenantNames(p.records);
                              });
         },
         "GET",
         "/tenants",
         "paginationNeeded=true&pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(pageOf({tenantJson(3, "甲"), tenantJson(4, "乙")}, 1, 20, 41, 3)), Outcome::ok(),
              "1/3 甲,乙"},
             {envelope(QJsonObject{}), Outcome::ok(), "1/0 "},
             {Reply::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}),
              Outcome::business(search + "获取服务号列表失败")},
             {Reply::json(QJsonObject{{"code", 0}}), Outcome::business(search + "获取服务号列表失败")},
             {businessError(1), Outcome::business(search + "获取服务号列表失败")},
             {businessError(1, "稍后再试"), Outcome::business(search + "稍后再试")},
             {envelope(pageOf({QJsonObject{{"id", "3"}}})), Outcome::parse()},
             {Reply::json(QJsonObject{{"message", "bad gateway"}}, 502), Outcome::api("bad gateway", 502)},
         }},
        {"search with filters, values encoded",
         [&] {
             // The search text is the first argument, but its key comes after type and subtype. It
             // is percent-encoded as UTF-8: 街 becomes %E8%A1%97, the space becomes %20, and the
             // ampersand becomes %26, without which it would end the value and start a new
             // parameter.
             return summarize(
                 repo->getAllTenants(QString("街&坊 a"), 2,
                                     {QString("COMMUNITY"), QString("GROUP"), QString("AS156-81")}),
                 [](const TenantPage& p) { return tenantNames(p.records); });
         },
         "GET",
         "/tenants",
         "paginationNeeded=true&pageNumber=2&pageSize=20&type=COMMUNITY&subtype=GROUP&tenantName=%E8%A1%97%"
         "26%E5%9D%8A%20a"
         "&adCodeContains=AS156-81",
         {},
         std::nullopt,
         {{envelope(pageOf({tenantJson(3, "甲")})), Outcome::ok(), "甲"}}},
        {"tenant by id",
         [&] { return summarize(repo->getTenantById(Q_INT64_C(1790000000000000123)), describeTenant); },
         "GET",
         "/tenants/1790000000000000123",
         {},
         {},
         std::nullopt,
         {
             {envelope(tenantJson(Q_INT64_C(1790000000000000123), "甲")), Outcome::ok(),
              "1790000000000000123|甲|-|GROUP|-|员工"},
             {envelope(), Outcome::parse()},
             {envelope("甲"), Outcome::parse()},
             {businessError(1, "不存在"), Outcome::business("获取服务号详情失败: 不存在")},
             {envelope(QJsonObject{{"id", 1.5}}), Outcome::parse()},
         }},
        {"my organisations",
         [&] { return summarize(repo->getTenants(), tenantNames); },
         "GET",
         "/personal/user/tenants",
         {},
         {},
         std::nullopt,
         {
             {envelope(pageOf({tenantJson(1, "甲"), tenantJson(2, "乙")})), Outcome::ok(), "甲,乙"},
             {envelope(), Outcome::ok(), ""},
             {envelope(QJsonObject{}), Outcome::ok(), ""},
             {businessError(1), Outcome::business("获取租户列表失败: 无法加载租户列表，请稍后重试。")},
             {Reply::empty(), Outcome::business("获取租户列表失败: 无法加载租户列表，请稍后重试。")},
             {envelope(pageOf({QJsonObject{{"tenantName", 1}}})), Outcome::parse()},
             {envelope(QJsonObject{{"records", "none"}}), Outcome::parse()},
         }},
        {"verification records",
         [&] {
             // This endpoint returns a bare array in data. A page object with records, which the
             // other list calls accept, is a parse failure here, while absent data is an empty
             // list.
             return summarize(repo->getVerifications(),
                              joinedBy<TenantVerification>([](const TenantVerification& v) {
                                  // Compares the enum's own text, so the server's VERIFIED has to
                                  // have been mapped to a status to give
                                  // "TenantVerificationStatus.verified".
                                  return TenantVerificationStatusUtil::toString(v.status);
                              }));
         },
         "GET",
         "/tenant/verifications",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{verification}), Outcome::ok(), "TenantVerificationStatus.verified"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "无权限"), Outcome::business("获取认证记录失败: 无权限")},
             {envelope(QJsonArray{QJsonObject{{"id", 1}, {"updateTime", "2024-05-02T08:30:00Z"}}}),
              Outcome::parse()},
             {envelope(pageOf({verification})), Outcome::parse()},
         }},
        {"positions",
         [&] { return summarize(repo->getPositions(), positionNames); },
         "GET",
         "/tenant/positions",
         "paginationNeeded=false&pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"id", 1}, {"positionName", "主任"}}})), Outcome::ok(), "主任"},
             {businessError(1, "M"), Outcome::business("获取岗位列表失败: M")},
             {envelope(pageOf({QJsonObject{{"builtin", "no"}}})), Outcome::parse()},
         }},
        {"positions, filtered",
         [&] { return summarize(repo->getPositions(false, true), positionNames); },
         "GET",
         "/tenant/positions",
         "paginationNeeded=false&pageNumber=1&pageSize=20&builtin=false&enabled=true",
         {},
         std::nullopt,
         {{envelope(pageOf({})), Outcome::ok(), ""}}},
        {"create position",
         [&] { return done(repo->createPosition("主任")); },
         "POST",
         "/tenant/positions",
         {},
         R"({"positionName":"主任"})",
         std::nullopt,
         noneShapeAnswers("创建岗位失败: ")},
        {"rename position",
         [&] { return done(repo->updatePosition(5, "副主任")); },
         "PATCH",
         "/tenant/positions/5",
         {},
         R"({"positionName":"副主任"})",
         std::nullopt,
         noneShapeAnswers("更新岗位失败: ")},
        {"delete position",
         [&] { return done(repo->deletePosition(5)); },
         "DELETE",
         "/tenant/positions/5",
         {},
         {},
         std::nullopt,
         noneShapeAnswers("删除岗位失败: ")},
        {"grant position",
         [&] { return done(repo->grantPositionToUser(7, 5)); },
         "POST",
         "/tenant/positions/grantPosition",
         {},
         R"({"userId":7,"tenantPositionId":5})",
         std::nullopt,
         noneShapeAnswers("授予岗位失败: ")},
        {"join applications",
         [&] {
             // The caller passes just the tenant id; the repository adds status=PENDING itself.
             // Printing the applicant's nickname with the applied type, as in "Ann:STAFF", shows
             // that the nested applyUser object was read.
             return summarize(repo->getJoinApplications(9), joinedBy<JoinApplicationModel>([](const auto& a) {
                                  return a.applyUser.userNickname.value_or("-") + ":" + a.applyIdType;
                              }));
         },
         "GET",
         "/tenants/9/joinApplications",
         "status=PENDING",
         {},
         std::nullopt,
         {
             {envelope(pageOf({joinApplication})), Outcome::ok(), "Ann:STAFF"},
             {businessError(1, "M"), Outcome::business("获取申请列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", 4}, {"applyIdType", "STAFF"}}})), Outcome::parse()},
         }},
        {"apply to join",
         [&] { return done(repo->applyToJoinTenant("VOLUNTEER", 9)); },
         "POST",
         "/tenants/9/joinApplications",
         {},
         R"({"applyIdType":"VOLUNTEER"})",
         std::nullopt,
         noneShapeAnswers("申请加入失败: ")},
        {"process application",
         [&] { return done(repo->processJoinApplication(4, "APPROVED", 9)); },
         "PUT",
         "/tenants/9/joinApplications/4/approvals",
         "status=APPROVED",
         {},
         QByteArray("application/json"),
         noneShapeAnswers("处理申请失败: ")},
        {"my personal roles",
         [&] { return summarize(repo->getMyPersonalRoles(), roleNames); },
         "GET",
         "/personal/roles",
         "enabled=true",
         {},
         std::nullopt,
         {
             {envelope(pageOf({role})), Outcome::ok(), "管理员"},
             {businessError(1, "M"), Outcome::business("获取我的角色列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", 2}, {"name", "x"}}})), Outcome::parse()},
         }},
        {"organisation roles",
         [&] { return summarize(repo->getRoles(), roleNames); },
         "GET",
         "/personal/tenant/roles",
         "enabled=true",
         {},
         std::nullopt,
         {
             {envelope(pageOf({role})), Outcome::ok(), "管理员"},
             {businessError(1, "M"), Outcome::business("获取角色列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", "2"}}})), Outcome::parse()},
         }},
        {"role permissions",
         [&] {
             // An absent description gets the default 无描述, but one of the wrong type fails the
             // read. The row sends an empty object for the first case and the number 1 for the
             // second.
             return summarize(
                 repo->getRolePermissions(3),
                 joinedBy<PermissionModel>([](const PermissionModel& p) { return p.description; }));
         },
         "GET",
         "/roles/3/permissions",
         "paginationNeeded=false",
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"description", "发布"}}, QJsonObject{}})), Outcome::ok(),
              "发布,无描述"},
             {businessError(1), Outcome::business("API Error: 未知错误")},
             {envelope(pageOf({QJsonObject{{"description", 1}}})), Outcome::parse()},
         }},
        {"staff",
         [&] {
             // A staff entry without a nickname is kept under the default 未知员工, as in "12:未知员工".
             // The id is stricter: the text "11" is not converted to a number and fails the read.
             return summarize(repo->getTenantStaffs(9), joinedBy<TenantStaff>([](const TenantStaff& s) {
                                  return QString::number(s.id) + ":" + s.nickname;
                              }));
         },
         "GET",
         "/tenants/9/staffs",
         "paginationNeeded=false",
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"id", 11}, {"nickname", "阿芳"}}, QJsonObject{{"id", 12}}})),
              Outcome::ok(), "11:阿芳,12:未知员工"},
             {businessError(1, "M"), Outcome::business("获取员工列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", "11"}}})), Outcome::parse()},
         }},
        {"own identity record",
         [&] { return summarize(repo->getPersonalTenantInfos(), compact); },
         "GET",
         "/personal/tenant/infos",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonObject{{"positions", QJsonArray{}}}), Outcome::ok(), R"({"positions":[]})"},
             {businessError(1, "M"), Outcome::business("获取当前租户身份信息失败: M")},
             {envelope(QJsonArray{}), Outcome::parse()},
             {envelope(), Outcome::parse()},
         }},
        {"update profile",
         [&] {
             // json::Object keeps the order in which keys are given. The expected body starts with
             // tenantName, while a QJsonObject would sort adCode ahead of it.
             return done(repo->updateTenantInfo(json::Object{{"tenantName", "新名"}, {"adCode", "AS156"}}));
         },
         "PATCH",
         "/personal/tenant/infos",
         {},
         R"({"tenantName":"新名","adCode":"AS156"})",
         std::nullopt,
         noneShapeAnswers("更新服务号资料失败: ")},
        {"resign staff",
         [&] { return done(repo->resignStaff(11)); },
         "DELETE",
         "/personal/tenant/staffs/11",
         {},
         {},
         std::nullopt,
         noneShapeAnswers("员工离职操作失败: ")},
        {"grant role",
         [&] { return done(repo->grantRoleToStaff(11, 2)); },
         "POST",
         "/personal/tenant/staffs/11/roles",
         {},
         R"({"roleId":2})",
         std::nullopt,
         noneShapeAnswers("授予角色失败: ")},
        {"submit verification",
         [&] { return done(repo->submitVerification("营业执照", {document("/docs/u.pdf")})); },
         "POST",
         "/tenant/verifications",
         {},
         R"({"description":"营业执照","resources":[)" + kDocumentJson + "]}",
         std::nullopt,
         noneShapeAnswers("提交认证申请失败: ")},
    });
}

// Registration accepts two forms of success. For a bare whole number the repository takes it as
// the new id and builds the tenant from the arguments; for an object it reads the tenant from the
// reply and ignores what was sent. The three kinds of registration share these rules but differ in
// which optional keys they send and where.
TEST_F(TenantRepositoryTest, RegistrationsSendTheirBodiesAndYieldTheNewOrganisation)
{
    const QString base = ossBase();
    // The empty verificationResources is deliberate input: a group still sends it as [], whereas
    // an organisation leaves the key out when its list is empty.
    CreateGroupTenantArgs group{.adCode = "AS156-810000",
                                .avatarResource = document("/avatars/a.png"),
                                .contactMobile = "+85291234567",
                                .domain = "hk",
                                .resourceCa = "商业登记证",
                                .resourceType = "BR",
                                .summary = "街坊互助",
                                .tenantName = "街坊会",
                                .verificationResources = {}};
    // With neither avatar nor resources, the body ends right after adCode. The check after the
    // table adds a resource to see the optional key appear.
    CreateOrganizationTenantArgs organisation{.adCode = "AS156",
                                              .avatarResource = std::nullopt,
                                              .contactMobile = "1",
                                              .domain = "d",
                                              .summary = "s",
                                              .tenantName = "组织",
                                              .verificationResources = {}};
    // The district, resourceCa and avatar are unset and must be absent from the first body instead
    // of being sent as null. They are filled in after the table to check where each key goes.
    CreateBusinessTenantArgs business{.adCode = "AS156",
                                      .avatarResource = std::nullopt,
                                      .businessLicenseNumber = "BR-1",
                                      .city = "C",
                                      .contactMobile = "1",
                                      .continent = "AS",
                                      .country = "CN",
                                      .district = std::nullopt,
                                      .domain = "d",
                                      .enterpriseName = "公司",
                                      .province = "P",
                                      .resourceCa = std::nullopt,
                                      .resourceType = "BR",
                                      .summary = "s",
                                      .tenantName = "商号",
                                      .verificationResources = {document("/docs/u.pdf")}};

    // The avatar sits after the shared keys for a group, last but one for a business.
    const QByteArray groupBody =
        R"({"tenantName":"街坊会","contactMobile":"+85291234567","domain":"hk",)"
        R"("summary":"街坊互助","avatarResource":)" +
        kAvatarJson +
        R"(,"type":"PUBLIC","subtype":"GROUP","adCode":"AS156-810000",)"
        R"("resourceType":"BR","resourceCa":"商业登记证","verificationResources":[]})";
    // Left without its closing brace so that a test can append either "}" or the optional
    // verificationResources key first.
    const QByteArray organisationStart =
        R"({"tenantName":"组织","contactMobile":"1","domain":"d","summary":"s",)"
        R"("type":"PUBLIC","subtype":"ORGANIZATION","adCode":"AS156")";
    // Stops inside enterpriseDetail, after city, because an optional district belongs within that
    // nested object. Whatever is appended has to close enterpriseDetail before adding outer keys.
    const QByteArray businessStart =
        R"({"tenantName":"商号","contactMobile":"1","domain":"d","summary":"s","type":"PUBLIC",)"
        R"("subtype":"ENTERPRISE","adCode":"AS156","creatorAsSuperAdmin":true,)"
        R"("enterpriseDetail":{"enterpriseName":"公司","businessLicenseNumber":"BR-1","continent":"AS",)"
        R"("country":"CN","province":"P","city":"C")";
    // The leading brace closes enterpriseDetail for the case without a district; the last one
    // closes the whole body.
    const QByteArray businessEnd =
        R"(},"resourceType":"BR","verificationResources":[)" + kDocumentJson + "]}";

    // Builds the replies that the three registrations have in common. The callers supply what
    // differs: the failure prefix, the full message for a success in an unknown format, and the
    // description of the tenant built from the arguments.
    auto answers = [](const QString& failPrefix, const QString& unknown, const QString& localBuilt) {
        // The number 42 is an id, but the text "42", the fraction 4.5 and absent data count as an
        // unknown format and give that message without the prefix. An object is always read as a
        // tenant, so a bad id inside it is a parse failure instead. In the object case the type
        // shows as "-", since a missing field is not filled from the arguments.
        return QList<Answer>{
            {envelope(42), Outcome::ok(), localBuilt},
            {envelope(QJsonObject{
                 {"id", 43}, {"tenantName", "服务器名"}, {"subtype", "X"}, {"roles", QJsonArray{}}}),
             Outcome::ok(), "43|服务器名|-|X|-|-"},
            {envelope("42"), Outcome::business(unknown)},
            {envelope(4.5), Outcome::business(unknown)},
            {envelope(), Outcome::business(unknown)},
            {businessError(1, "名称重复"), Outcome::business(failPrefix + "名称重复")},
            {Reply::empty(), Outcome::business(failPrefix + "未知错误")},
            {envelope(QJsonObject{{"id", "43"}}), Outcome::parse()},
        };
    };
    // The rows hold the argument structs by reference. The edits to group, organisation and
    // business further down must therefore stay after this call, or the bodies expected here would
    // no longer match.
    runRows({
        {"group",
         [&] { return summarize(repo->createTenant(group), describeTenant); },
         "POST",
         "/tenants",
         {},
         groupBody,
         std::nullopt,
         answers("创建租户失败: ", "创建租户成功，但服务器返回了未知的数据格式。",
                 "42|街坊会|PUBLIC|GROUP|" + base + "/avatars/a.png|-")},
        {"organisation",
         [&] { return summarize(repo->createOrganizationTenant(organisation), describeTenant); },
         "POST",
         "/tenants",
         {},
         organisationStart + "}",
         std::nullopt,
         answers("创建组织号失败: ", "创建组织号成功，但服务器返回了未知的数据格式。",
                 "42|组织|PUBLIC|ORGANIZATION|-|-")},
        {"business",
         [&] { return summarize(repo->createBusinessTenant(business), describeTenant); },
         "POST",
         "/tenants",
         {},
         businessStart + businessEnd,
         std::nullopt,
         answers("创建商业服务号失败: ", "创建商业服务号成功，但服务器返回了未知的数据格式。",
                 "42|商号|PUBLIC|ENTERPRISE|-|-")},
    });

    // The locally built organisation keeps what was sent; its avatar address
    // is the same whether or not the path starts with "/".
    answerWith(envelope(42));
    // The arrow is valid because group was created with an avatar. Organisation and business start
    // without one, so the same edit on them would need a resource assigned first.
    group.avatarResource->path = "avatars/a.png";
    const Tenant built = awaitTask(repo->createTenant(group));
    EXPECT_EQ(built.avatarUri, base + "/avatars/a.png");
    // Summary, mobile number and area code are checked one by one because describeTenant does not
    // print them.
    EXPECT_EQ(built.summary, "街坊互助");
    EXPECT_EQ(built.contactMobile, "+85291234567");
    EXPECT_EQ(built.adCode, "AS156-810000");
    // The domain was sent as "hk" but is not copied into the tenant, so the local result is not a
    // full echo of the arguments.
    EXPECT_FALSE(built.domain.has_value());

    // No new reply is set for this call or the business one below; both still get the id 42 and
    // succeed, which leaves the sent body as the point of interest.
    organisation.verificationResources = {document("/docs/u.pdf")};
    awaitTask(repo->createOrganizationTenant(organisation));
    EXPECT_EQ(server.last().body, organisationStart + R"(,"verificationResources":[)" + kDocumentJson + "]}");
    // Fills the three optionals that were unset in the table. The district has to land inside
    // enterpriseDetail, the other two outside it.
    business.district = "D";
    business.resourceCa = "登记证";
    business.avatarResource = document("/avatars/a.png");
    awaitTask(repo->createBusinessTenant(business));
    // The text resumes where businessStart stopped: district, then the brace that closes
    // enterpriseDetail, then resourceType with resourceCa directly behind it.
    EXPECT_EQ(server.last().body, businessStart +
                                      R"(,"district":"D"},"resourceType":"BR","resourceCa":"登记证",)"
                                      R"("avatarResource":)" +
                                      kAvatarJson + R"(,"verificationResources":[)" + kDocumentJson + "]}");
}

// The token is chosen in steps: a published session token wins, otherwise the token the session
// holds for that tenant is used, and with neither the request goes out without an Authorization
// header.
TEST_F(TenantRepositoryTest, CustomerServicesUseTheOrganisationsTokenOnlyWithoutASessionToken)
{
    const auto nicknames = joinedBy<CustomerServiceAgentModel>([](const auto& a) { return a.nickname; });
    // Tokens are looked up by the tenant id as text. Tenant 9 has one and tenant 10 has none,
    // which the checks below rely on.
    session.tokens.insert("9", "org-token");
    // This call takes its failure text from msg, not from message as the other operations do. With
    // both present the result says M2; with just message it falls back to 未知错误.
    runRows({
        {"agents",
         [&] { return summarize(repo->getCustomerServices(9), nicknames); },
         "GET",
         "/tenant/customerServices",
         "tenantId=9",
         {},
         std::nullopt,
         {
             {envelope(
                  pageOf({QJsonObject{{"userId", 5}, {"nickname", "小美"}}, QJsonObject{{"userId", 6}}})),
              Outcome::ok(), "小美,未知昵称"},
             {envelope(), Outcome::ok(), ""},
             {Reply::json(QJsonObject{{"code", 1}, {"message", "M1"}, {"msg", "M2"}}),
              Outcome::business("获取客服列表失败: M2")},
             {businessError(1, "M1"), Outcome::business("获取客服列表失败: 未知错误")},
             {envelope(pageOf({QJsonObject{{"userId", "5"}}})), Outcome::parse()},
         }},
    });
    // Shows that the repository asked the session for tenant 9 and for the business kind of token.
    EXPECT_EQ(session.tokenRequests.first(), "9/business");
    EXPECT_EQ(server.last().header("Authorization"), "Bearer org-token");

    // A reply without data reads as an empty list, so the calls below finish without an exception
    // and their headers can be checked.
    answerWith(envelope());

    // The organisation's token is still in the fake session, so seeing session-token in the header
    // proves precedence and not mere availability.
    AuthService::publish(SessionSnapshot{QStringLiteral("session-token"), std::nullopt, true});
    awaitTask(repo->getCustomerServices(9));
    EXPECT_EQ(server.last().header("Authorization"), "Bearer session-token");

    // The published session lives outside the fixture's own members. Without this call it would
    // also supply the header for tenant 10, and the check for an absent header would fail.
    AuthService::clear();
    awaitTask(repo->getCustomerServices(10));
    EXPECT_FALSE(server.last().hasHeader("Authorization"));

    // Tenant 9 does have a token in the fake session, but this repository was given no callback
    // and cannot reach it.
    TenantRepository withoutSession(*api);
    awaitTask(withoutSession.getCustomerServices(9));
    EXPECT_FALSE(server.last().hasHeader("Authorization"));
}

} // namespace
