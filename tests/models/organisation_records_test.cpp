/*
 * Checks the reading of organisation records: tenants and their pages, staff with roles and
 * positions, verifications, and applications to join or be certified. Several values can arrive
 * under more than one key or in more than one shape, so tables of JSON texts fix which source wins
 * and when the next one is tried. Others fix where a malformed part is skipped and where it
 * rejects the whole record with a ParseError. Staff, roles and positions are also written back,
 * with their exact text compared.
 */
#include "config/app_config.h"
#include "config/build_settings.h"
#include "config/environment.h"
#include "models/join_application_model.h"
#include "models/neighborhood_certification_application.h"
#include "models/permission_model.h"
#include "models/support/parse_error.h"
#include "models/tenant.h"
#include "models/tenant_page.h"
#include "models/tenant_staff.h"
#include "models/tenant_verification.h"

#include "json_fixture.h"

using namespace nestvale;
using nestvale::test::obj;
using nestvale::test::written;

namespace {

TEST(TenantTest, AvatarComesFromTheFirstKeyThatHasOne)
{
    // The order is avatarUri, then the uri inside avatarResource, then tenantAvatarUri. A null or
    // an avatarResource without a uri counts as having none, so the search goes on to the next
    // key.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"avatarUri": "/a.png", "avatarResource": {"uri": "/r.png"}, "tenantAvatarUri": "/t.png"})",
         "/a.png"},
        {R"({"avatarResource": {"uri": "/r.png"}, "tenantAvatarUri": "/t.png"})", "/r.png"},
        {R"({"avatarResource": {}, "tenantAvatarUri": "/t.png"})", "/t.png"},
        {R"({"tenantAvatarUri": "/t.png"})", "/t.png"},
        {R"({"avatarUri": null, "tenantAvatarUri": "/t.png"})", "/t.png"},
        {R"({})", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(Tenant::fromJson(obj(json)).avatarUri, expected) << json;

    // A wrong type is not the same as an absent value: it throws instead of passing the search on
    // to the next key.
    for (const char* json : {R"({"avatarUri": 3})", R"({"avatarResource": {"uri": 3}})",
                             R"({"avatarResource": "x"})", R"({"tenantAvatarUri": []})"})
        EXPECT_THROW(Tenant::fromJson(obj(json)), ParseError) << json;
}

TEST(TenantTest, DivisionArrivesAsTextOrAsObject)
{
    // From an object, adCode takes its code and adName takes fullName in preference to name, so
    // the result is "中国香港" and not "香港".
    const Tenant asObjects = Tenant::fromJson(
        obj(R"({"adCode": {"code": "AS156-810000"}, "adName": {"fullName": "中国香港", "name": "香港"}})"));
    EXPECT_EQ(asObjects.adCode, "AS156-810000");
    EXPECT_EQ(asObjects.adName, "中国香港");
    const Tenant asTexts = Tenant::fromJson(obj(R"({"adCode": "AS156", "adName": "中国"})"));
    EXPECT_EQ(asTexts.adCode, "AS156");
    EXPECT_EQ(asTexts.adName, "中国");
    // A number is neither of the two accepted shapes, and the text inside an object is checked as
    // well.
    EXPECT_THROW(Tenant::fromJson(obj(R"({"adCode": 156})")), ParseError);
    EXPECT_THROW(Tenant::fromJson(obj(R"({"adName": {"fullName": 1}})")), ParseError);
}

TEST(TenantTest, FieldsAndStrictness)
{
    // createTime has no time zone here and is kept as the text that came in. The id is odd and
    // above 2^53, so it would change if it passed through a double.
    const Tenant t = Tenant::fromJson(obj(
        R"({"id": 1790000000000000123, "createTime": "2024-01-01T00:00:00", "tenantName": "街坊会", "type": "COMMUNITY",
            "subtype": "GROUP", "adLevel": 3, "enabled": false, "address": "1 Road", "summary": "s"})"));
    EXPECT_EQ(t.id, Q_INT64_C(1790000000000000123));
    EXPECT_EQ(t.createTime, "2024-01-01T00:00:00");
    EXPECT_EQ(t.tenantName, "街坊会");
    EXPECT_EQ(t.subtype, "GROUP");
    EXPECT_EQ(t.adLevel, 3);
    EXPECT_EQ(t.enabled, false);
    EXPECT_FALSE(t.roleName.has_value());
    // Even an empty object is a valid tenant, with an id of 0; strictness applies only to keys
    // that are present.
    EXPECT_EQ(Tenant::fromJson(obj(R"({})")).id, 0);

    for (const char* json :
         {R"({"id": "1"})", R"({"adLevel": 2.5})", R"({"enabled": "true"})", R"({"summary": 1})"})
        EXPECT_THROW(Tenant::fromJson(obj(json)), ParseError) << json;
}

TEST(TenantTest, RoleNameDerivation)
{
    // userRoles comes before roles, and both before idType. The codes OWNER and SUPER_ADMIN give a
    // fixed title whatever the role's name says, so "Boss" is lost. Known idType and identity
    // codes are translated, while unknown ones such as GUEST pass through; case matters, as
    // "member" is left alone. roleName beats identity. A position may be text or an object, with
    // positionName before name, and an empty list or an unusable entry falls back to the top-level
    // positionName.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"userRoles": [{"code": "OWNER", "name": "Boss"}]})", "超级管理员"},
        {R"({"roles": [{"code": "SUPER_ADMIN", "name": "Boss"}]})", "超级管理员"},
        {R"({"roles": [{"code": "EDITOR", "name": "编辑"}], "idType": "STAFF"})", "编辑"},
        {R"({"userRoles": [{"code": "EDITOR", "name": "甲"}], "roles": [{"code": "OWNER"}]})", "甲"},
        {R"({"roles": [], "idType": "VOLUNTEER"})", "义工"},
        {R"({"idType": "ADMIN"})", "行政管理人员"},
        {R"({"idType": "member"})", "member"},
        {R"({"idType": "GUEST"})", "GUEST"},
        {R"({"roleName": "干事", "identity": "OWNER"})", "干事"},
        {R"({"identity": "MEMBER"})", "会员"},
        {R"({"positions": ["司库"]})", "司库"},
        {R"({"positions": [{"positionName": "主席", "name": "x"}]})", "主席"},
        {R"({"positions": [{"name": "秘书"}]})", "秘书"},
        {R"({"positions": [], "positionName": "社工"})", "社工"},
        {R"({"positions": [7], "positionName": "社工"})", "社工"},
        {R"({})", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(Tenant::fromJson(obj(json)).roleName, expected) << json;
    // A bad entry inside positions is passed over, but roleName itself must be text.
    EXPECT_THROW(Tenant::fromJson(obj(R"({"roleName": 5})")), ParseError);
}

TEST(TenantTest, FullAvatarUrl)
{
    // The expected addresses are built from the configuration of the current build, so the test
    // does not depend on which environment it was compiled for.
    const QString base = AppConfig::getConfig(EnvironmentUtil::buildEnvironment()).ossBaseUrl();
    const QString host = NESTVALE_TEST_BUCKET_HOST;
    // In the first row the slash between the bucket host and the path is missing and has to be put
    // in; the second already has it and must not get another. An address on another host is left
    // alone. An empty text and an absent one both give no address, not the bare base.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {"https://" + host + "avatars/a.png", "https://" + host + "/avatars/a.png"},
        {"https://" + host + "/avatars/a.png", "https://" + host + "/avatars/a.png"},
        {QString("https://cdn.example/a.png"), QString("https://cdn.example/a.png")},
        {QString("/avatars/a.png"), base + "/avatars/a.png"},
        {QString("avatars/a.png"), base + "avatars/a.png"},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [uri, expected] : cases) {
        // The field is set directly, which keeps the key search of fromJson out of this test.
        Tenant t;
        t.avatarUri = uri;
        EXPECT_EQ(t.fullAvatarUrl(), expected) << uri.value_or("<absent>").toStdString();
    }
}

TEST(TenantPageTest, PagingFields)
{
    // Without paging keys the page counts as number 1 of 0, so a test of pageNum against
    // totalPages finds nothing more to load.
    const TenantPage empty = TenantPage::fromJson(obj(R"({})"));
    EXPECT_TRUE(empty.records.isEmpty());
    EXPECT_EQ(empty.pageNum, 1);
    EXPECT_EQ(empty.totalPages, 0);

    // The records keep the order in which they were sent, here 2 before 1.
    const TenantPage page = TenantPage::fromJson(obj(
        R"({"records": [{"id": 2}, {"id": 1}], "pageNum": 2, "totalPages": 3, "pageSize": 20, "totalCount": 41})"));
    ASSERT_EQ(page.records.size(), 2);
    EXPECT_EQ(page.records[0].id, 2);
    EXPECT_EQ(page.pageNum, 2);
    EXPECT_EQ(page.totalPages, 3);

    // A single bad record rejects the whole page, unlike the bad role and position entries of a
    // staff member. pageSize is checked for its type as well.
    for (const char* json : {R"({"records": [1]})", R"({"records": {}})", R"({"pageSize": "20"})",
                             R"({"records": [{"id": "x"}]})"})
        EXPECT_THROW(TenantPage::fromJson(obj(json)), ParseError) << json;
}

TEST(TenantStaffTest, BadRoleAndPositionEntriesAreSkipped)
{
    // Role 2 has no name and "junk" is not an object, so one role is left of three; the position
    // with a text id is dropped too. The lists arrive as roles and userPositions but end up in
    // userRoles and positions. enabled and nickname are missing and take their defaults.
    const TenantStaff s = TenantStaff::fromJson(obj(
        R"({"id": 11, "tenantId": 2, "userId": 3,
            "roles": [{"id": 1, "name": "管理员", "code": "ADMIN", "enabled": true}, {"id": 2, "code": "X", "enabled": true}, "junk"],
            "userPositions": [{"id": 5, "positionName": "干事"}, {"id": "bad"}]})"));
    ASSERT_EQ(s.userRoles.size(), 1);
    EXPECT_EQ(s.userRoles[0].name, "管理员");
    ASSERT_EQ(s.positions.size(), 1);
    EXPECT_EQ(s.positions[0].positionName, "干事");
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.nickname, "未知员工");

    // When both lists are present userRoles is used alone and the two are not merged. Positions
    // that are not a list read as empty.
    const TenantStaff preferred = TenantStaff::fromJson(obj(
        R"({"userRoles": [{"id": 1, "name": "甲", "code": "A", "enabled": true}],
            "roles": [{"id": 2, "name": "乙", "code": "B", "enabled": true}], "positions": "none"})"));
    ASSERT_EQ(preferred.userRoles.size(), 1);
    EXPECT_EQ(preferred.userRoles[0].name, "甲");
    EXPECT_TRUE(preferred.positions.isEmpty());

    // Skipping applies to list entries; a wrongly typed key of the staff record itself still
    // throws.
    EXPECT_THROW(TenantStaff::fromJson(obj(R"({"enabled": "yes"})")), ParseError);
}

TEST(TenantStaffTest, ToJsonRoundTripsAndTextForm)
{
    // The second role has no description and the record no avatar, so that the written form below
    // shows what happens to unset values.
    const TenantStaff s = TenantStaff::fromJson(obj(
        R"({"id": 11, "tenantId": 2, "userId": 3, "enabled": false, "nickname": "阿芳", "idType": "STAFF",
            "userRoles": [{"id": 1, "name": "甲", "code": "A", "enabled": true, "description": "d"},
                          {"id": 2, "name": "乙", "code": "B", "enabled": false}],
            "positions": [{"id": 5, "tenantId": 2, "positionName": "干事", "positionCode": "P1", "builtin": true, "enabled": false}]})"));
    EXPECT_EQ(TenantStaff::fromJson(json::toQt(s.toJson())), s);
    // Unset values are written as null and keep their key, and the keys follow a fixed order. Both
    // lists go out under userRoles and positions, whichever names they were read from.
    EXPECT_EQ(
        written(s.toJson()),
        R"({"id":11,"tenantId":2,"userId":3,"enabled":false,"nickname":"阿芳","avatarUri":null,)"
        R"("idType":"STAFF","userRoles":[{"id":1,"name":"甲","code":"A","description":"d","enabled":true},)"
        R"({"id":2,"name":"乙","code":"B","description":null,"enabled":false}],)"
        R"("positions":[{"id":5,"tenantId":2,"positionName":"干事","positionCode":"P1","builtin":true,)"
        R"("enabled":false}]})");
    // The text form shows roles and positions by name only and does not mention the avatar.
    EXPECT_EQ(s.toString(),
              "TenantStaff(id: 11, tenantId: 2, userId: 3, nickname: 阿芳, enabled: false, idType: STAFF, "
              "userRoles: [甲, 乙], positions: [干事])");
    // Built without JSON, so these are the defaults of the type itself: enabled, with the
    // placeholder nickname and an idType shown as null.
    TenantStaff bare;
    EXPECT_EQ(bare.toString(),
              "TenantStaff(id: 0, tenantId: 0, userId: 0, nickname: 未知员工, enabled: true, "
              "idType: null, userRoles: [], positions: [])");
}

TEST(RoleModelTest, EveryKeyButDescriptionIsRequired)
{
    const RoleModel r = RoleModel::fromJson(obj(R"({"id": 1, "name": "n", "code": "c", "enabled": true})"));
    EXPECT_FALSE(r.description.has_value());
    EXPECT_EQ(RoleModel::fromJson(json::toQt(r.toJson())), r);
    // The id is 2^53 + 1, the first whole number a double cannot hold. Written by way of a double
    // it would end in 992 instead of 993.
    const RoleModel big{9007199254740993, "n", "c", "d", true};
    EXPECT_EQ(written(big.toJson()),
              R"({"id":9007199254740993,"name":"n","code":"c","description":"d","enabled":true})");
    // Each text lacks one required key, and the last shows that a null enabled is refused like a
    // missing one.
    for (const char* json :
         {R"({"name": "n", "code": "c", "enabled": true})", R"({"id": 1, "code": "c", "enabled": true})",
          R"({"id": 1, "name": "n", "enabled": true})", R"({"id": 1, "name": "n", "code": "c"})",
          R"({"id": 1, "name": "n", "code": "c", "enabled": null})"})
        EXPECT_THROW(RoleModel::fromJson(obj(json)), ParseError) << json;
}

TEST(PositionTest, DefaultsAndToJson)
{
    // Unlike a role, a position may leave out everything after its id. enabled then defaults to
    // true but builtin to false, and the defaults are written out in full.
    const Position p = Position::fromJson(obj(R"({"id": 4})"));
    EXPECT_FALSE(p.builtin);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.positionName, "");
    EXPECT_EQ(written(p.toJson()),
              R"({"id":4,"tenantId":0,"positionName":"","positionCode":"","builtin":false,"enabled":true})");
    EXPECT_EQ(PermissionModel::fromJson(obj(R"({})")).description, "无描述");
}

TEST(TenantVerificationTest, StatusAndStrictDates)
{
    // The %1 is replaced by a fragment that brings its own leading comma, so an empty fragment
    // still leaves valid JSON, just without a status.
    const char* base =
        R"({"id": 1, "createTime": "2024-05-01T08:30:00Z", "updateTime": "2024-05-02T08:30:00Z" %1})";
    // The status is matched without regard to case. A word that is not known, such as PENDING, and
    // a missing status both become unknown instead of raising an error.
    const std::pair<const char*, TenantVerificationStatus> cases[] = {
        {R"(, "status": "verified")", TenantVerificationStatus::verified},
        {R"(, "status": "REJECTED")", TenantVerificationStatus::rejected},
        {R"(, "status": "Verifying")", TenantVerificationStatus::verifying},
        {R"(, "status": "PENDING")", TenantVerificationStatus::unknown},
        {"", TenantVerificationStatus::unknown},
    };
    for (const auto& [extra, expected] : cases) {
        // The bytes need a name because constData points into them and is used twice below.
        const QByteArray json = QString::fromLatin1(base).arg(QString::fromLatin1(extra)).toUtf8();
        EXPECT_EQ(TenantVerification::fromJson(obj(json.constData())).status, expected) << json.constData();
    }
    const TenantVerification v = TenantVerification::fromJson(
        obj(R"({"id": 1, "createTime": "2024-05-01T08:30:00Z", "updateTime": "2024-05-02T08:30:00Z",
               "resources": [{"name": "a.pdf", "path": "/a.pdf", "size": 10, "resourceType": "FILE"}]})"));
    // Here the times are parsed into real dates, so the Z is honoured and the comparison is made
    // in UTC.
    EXPECT_EQ(v.createTime, QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(TenantVerificationStatusUtil::toString(TenantVerificationStatus::verified),
              "TenantVerificationStatus.verified");

    // Either date being unreadable, a missing id or createTime, or one bad resource rejects the
    // record. This is stricter than a process item, which drops bad resources and keeps the rest.
    for (
        const char* json : {
            R"({"id": 1, "createTime": "yesterday", "updateTime": "2024-05-02T08:30:00Z"})",
            R"({"id": 1, "updateTime": "2024-05-02T08:30:00Z"})",
            R"({"createTime": "2024-05-01T08:30:00Z", "updateTime": "2024-05-02T08:30:00Z"})",
            R"({"id": 1, "createTime": "2024-05-01T08:30:00Z", "updateTime": "later"})",
            R"({"id": 1, "createTime": "2024-05-01T08:30:00Z", "updateTime": "2024-05-02T08:30:00Z", "resources": [3]})",
            R"({"id": 1, "createTime": "2024-05-01T08:30:00Z", "updateTime": "2024-05-02T08:30:00Z", "resources": [{"size": "10"}]})",
        })
        EXPECT_THROW(TenantVerification::fromJson(obj(json)), ParseError) << json;
}

TEST(JoinApplicationModelTest, ApplicantIsRequired)
{
    // The times are just "t" and the record still parses, so they are taken as text and not read
    // as dates. An empty processor object is accepted as well.
    const char* complete =
        R"({"id": 5, "applyUser": {"userId": 3, "userNickname": "Ann"}, "applyIdType": "STAFF",
        "createTime": "t", "updateTime": "t", "status": "PENDING", "tenantId": 9, "processor": {}})";
    const JoinApplicationModel m = JoinApplicationModel::fromJson(obj(complete));
    EXPECT_EQ(m.id, 5);
    EXPECT_EQ(m.applyUser.userNickname, "Ann");
    EXPECT_EQ(m.applyIdType, "STAFF");

    // In turn: no applicant, an applicant that is text, no tenantId, and a processor whose idType
    // is a number. The optional processor is therefore still checked when it is present.
    for (
        const char* json : {
            R"({"id": 5, "applyIdType": "STAFF", "createTime": "t", "updateTime": "t", "status": "PENDING", "tenantId": 9})",
            R"({"id": 5, "applyUser": "Ann", "applyIdType": "STAFF", "createTime": "t", "updateTime": "t", "status": "PENDING", "tenantId": 9})",
            R"({"id": 5, "applyUser": {}, "applyIdType": "STAFF", "createTime": "t", "updateTime": "t", "status": "PENDING"})",
            R"({"id": 5, "applyUser": {}, "applyIdType": "STAFF", "createTime": "t", "updateTime": "t", "status": "PENDING", "tenantId": 9, "processor": {"idType": 1}})",
        })
        EXPECT_THROW(JoinApplicationModel::fromJson(obj(json)), ParseError) << json;
}

TEST(NeighborhoodCertificationApplicationTest, OptionalActors)
{
    // The certifier needs no more than a tenantName. updateTime is a single letter, which shows
    // that the times are not parsed here either.
    const auto a = NeighborhoodCertificationApplication::fromJson(obj(
        R"({"id": 1, "createTime": "2024-05-01T08:30:00", "updateTime": "u", "certification": "NEIGHBOURHOOD",
               "status": "PENDING", "certifierId": 77, "certifier": {"tenantName": "街坊会"}})"));
    EXPECT_EQ(a.createTime, "2024-05-01T08:30:00");
    EXPECT_EQ(a.certifierId, 77);
    ASSERT_TRUE(a.certifier.has_value());
    EXPECT_EQ(a.certifier->tenantName, "街坊会");
    // An applicant that was not sent stays unset, so callers must test for one before using it.
    EXPECT_FALSE(a.applicant.has_value());

    EXPECT_THROW(NeighborhoodCertificationApplication::fromJson(
                     obj(R"({"id": 1, "createTime": "c", "updateTime": "u", "status": "PENDING"})")),
                 ParseError);
}

} // namespace
