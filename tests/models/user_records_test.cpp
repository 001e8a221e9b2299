/*
 * Checks the user-related records against the JSON they are built from. The records differ in
 * strictness, and these tests mark where: some fields fall back to a placeholder or a default,
 * others throw ParseError on a wrong type, and a few are checked and then thrown away. UserProfile
 * is also followed back out through toJson, where the placeholders it took on reading can
 * reappear. Age is computed against a day passed in, so its results do not depend on the clock.
 */
#include "config/app_config.h"
#include "config/environment.h"
#include "models/blocked_user_model.h"
#include "models/customer_service_agent_model.h"
#include "models/support/parse_error.h"
#include "models/tenant_user_info.h"
#include "models/user_info.h"
#include "models/user_profile.h"
#include "models/verification_info.h"

#include "json_fixture.h"

#include <QJsonArray>

using namespace nestvale;
using nestvale::test::obj;
using nestvale::test::written;

namespace {

QString ossBase()
{
    // Expected avatar URLs are built from the configured base, not from a literal, so the test
    // holds for whichever environment the build selects.
    return AppConfig::getConfig(EnvironmentUtil::buildEnvironment()).ossBaseUrl();
}

TEST(UserProfileTest, MissingKeysTakeTheirDefaults)
{
    // A missing name becomes a display placeholder, while adName stays absent even though
    // countryOrRegion, which is fed from it, gets a default. The absent adName is thus the only
    // sign that no region was given.
    const UserProfile p = UserProfile::fromJson(obj(R"({"id": 5})"));
    EXPECT_EQ(p.id, 5);
    EXPECT_EQ(p.username, "未知");
    EXPECT_EQ(p.nickname, "未设置昵称");
    EXPECT_EQ(p.countryOrRegion, "中国大陆");
    EXPECT_FALSE(p.adName.has_value());
    EXPECT_FALSE(p.email.has_value());
    EXPECT_FALSE(p.birthday.has_value());
    EXPECT_EQ(p.gender, Gender::unknown);
    EXPECT_EQ(p.creditScore, 0);
    EXPECT_EQ(p.points, 0);
    EXPECT_FALSE(p.verified);

    // JSON null reads as missing.
    const UserProfile n = UserProfile::fromJson(obj(R"({"id": null, "username": null, "adName": null})"));
    EXPECT_EQ(n.id, 0);
    EXPECT_EQ(n.username, "未知");
    EXPECT_EQ(n.countryOrRegion, "中国大陆");
}

TEST(UserProfileTest, AdNameFeedsBothRegionFields)
{
    // One key fills two fields: countryOrRegion always has a text to show, and adName records what
    // was really sent.
    const UserProfile p = UserProfile::fromJson(obj(R"({"adName": "香港", "adCode": "AS156-810000"})"));
    EXPECT_EQ(p.countryOrRegion, "香港");
    EXPECT_EQ(p.adName, "香港");
    EXPECT_EQ(p.adCode, "AS156-810000");
}

TEST(UserProfileTest, IdsKeepAll64Bits)
{
    // Beyond 2^53 a double would round this to ...992.
    const UserProfile p = UserProfile::fromJson(obj(R"({"id": 9007199254740993})"));
    EXPECT_EQ(p.id, Q_INT64_C(9007199254740993));
}

TEST(UserProfileTest, ScoresAcceptNumbersAndTextsButOnlyWholeOnes)
{
    struct Case
    {
        const char* json;
        qint64 expected;
    };
    // Scores never throw here. Anything that is not a whole number becomes 0, so 12.5 is neither
    // cut to 12 nor refused, in contrast to id, where 5.5 fails the parse. Negative values pass
    // unchanged.
    const Case cases[] = {
        {R"({"creditScore": "120", "points": "120"})", 120},
        {R"({"creditScore": 120, "points": 120})", 120},
        {R"({"creditScore": "-3", "points": "-3"})", -3},
        {R"({"creditScore": "abc", "points": "abc"})", 0},
        {R"({"creditScore": 12.5, "points": 12.5})", 0},
        {R"({"creditScore": "12.5", "points": "12.5"})", 0},
        {R"({"creditScore": true, "points": true})", 0},
        {R"({})", 0},
    };
    for (const Case& c : cases) {
        const UserProfile p = UserProfile::fromJson(obj(c.json));
        EXPECT_EQ(p.creditScore, c.expected) << c.json;
        EXPECT_EQ(p.points, c.expected) << c.json;
    }
}

TEST(UserProfileTest, VerifiedFromEitherKeyAsBooleanOrText)
{
    // Either key is enough, and a false in verified does not hide a true in isVerified. Only the
    // boolean true or the exact text "true" counts; "TRUE", "yes" and 1 read as false without an
    // error.
    const std::pair<const char*, bool> cases[] = {
        {R"({"verified": "true"})", true},
        {R"({"verified": true})", true},
        {R"({"isVerified": true})", true},
        {R"({"isVerified": "true"})", true},
        {R"({"verified": "yes"})", false},
        {R"({"verified": "TRUE"})", false},
        {R"({"verified": false, "isVerified": true})", true},
        {R"({"verified": 1})", false},
        {R"({})", false},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(UserProfile::fromJson(obj(json)).verified, expected) << json;
}

TEST(UserProfileTest, GenderReadAndWritten)
{
    // Case does not matter for the two known values. Another text reads as unknown, but a number
    // in this key is a wrong type and fails, as a later test shows.
    const std::pair<const char*, Gender> cases[] = {
        {R"({"gender": "FEMALE"})", Gender::female},
        {R"({"gender": "Male"})", Gender::male},
        {R"({"gender": "other"})", Gender::unknown},
        {R"({})", Gender::unknown},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(UserProfile::fromJson(obj(json)).gender, expected) << json;

    // Two different texts exist for one value: toString gives "Gender.female", while toJson writes
    // "female". They are not interchangeable, and unknown is written as null.
    EXPECT_EQ(GenderUtil::toString(Gender::female), "Gender.female");
    UserProfile p = UserProfile::empty();
    EXPECT_TRUE(json::toQt(p.toJson())["gender"].isNull());
    p.gender = Gender::female;
    EXPECT_EQ(json::toQt(p.toJson())["gender"], "female");
}

TEST(UserProfileTest, BirthdayThatIsNotADateIsAbsentButAWrongTypeFails)
{
    // The first text has no date form at all; the second is well formed but names a day that
    // February does not have. Both give no birthday, and only a value that is not text throws.
    EXPECT_FALSE(UserProfile::fromJson(obj(R"({"birthday": "not a date"})")).birthday.has_value());
    EXPECT_FALSE(UserProfile::fromJson(obj(R"({"birthday": "1990-02-30"})")).birthday.has_value());
    EXPECT_THROW(UserProfile::fromJson(obj(R"({"birthday": 19900305})")), ParseError);

    const UserProfile utc = UserProfile::fromJson(obj(R"({"birthday": "1990-03-05T00:00:00Z"})"));
    ASSERT_TRUE(utc.birthday.has_value());
    // The Z suffix gives a UTC time and a plain date gives local time. Code that compares
    // birthdays as instants would see these two as different unless the machine runs on UTC.
    EXPECT_EQ(utc.birthday->timeSpec(), Qt::UTC);
    const UserProfile local = UserProfile::fromJson(obj(R"({"birthday": "1990-03-05"})"));
    ASSERT_TRUE(local.birthday.has_value());
    EXPECT_EQ(local.birthday->timeSpec(), Qt::LocalTime);
}

TEST(UserProfileTest, ToJsonWritesTheEditableFields)
{
    const UserProfile p = UserProfile::fromJson(obj(
        R"({"id": 1, "nickname": "阿明", "email": "a@b.c", "gender": "male",
            "birthday": "1990-03-05T00:00:00Z", "adName": "香港", "adCode": "AS156-810000", "mobile": "+852"})"));
    // id and mobile are read but not written, and the birthday loses its time of day.
    EXPECT_EQ(written(p.toJson()),
              R"({"nickname":"阿明","email":"a@b.c","gender":"male","birthday":"1990-03-05",)"
              R"("adName":"香港","adCode":"AS156-810000"})");

    // Defaults taken while reading are written back as if they were data: the nickname placeholder
    // goes out, and adName is filled from countryOrRegion although none was read. Fields without a
    // default go out as null instead of being left out.
    EXPECT_EQ(
        written(UserProfile::fromJson(obj(R"({})")).toJson()),
        R"({"nickname":"未设置昵称","email":null,"gender":null,"birthday":null,"adName":"中国大陆","adCode":null})");
}

TEST(UserProfileTest, WrongTypesFailTheParse)
{
    for (const char* json : {R"({"id": "5"})", R"({"id": 5.5})", R"({"username": 3})", R"({"email": false})",
                             R"({"gender": 1})", R"({"adName": 7})", R"({"avatarUri": {}})"}) {
        EXPECT_THROW(UserProfile::fromJson(obj(json)), ParseError) << json;
    }
    // An empty array is refused, not treated as an object without keys.
    EXPECT_THROW(UserProfile::fromJson(QJsonValue(QJsonArray{})), ParseError);
}

TEST(UserProfileTest, AgeCountsWholeYearsOnTheGivenDay)
{
    const QDate today(2024, 3, 10);
    // With today fixed at 2024-03-10, someone born on 2000-03-11 is one day short of 24 and gets
    // 23, while 2000-03-10 already counts as 24. A birth date in the future gives 0, not a
    // negative age.
    const std::pair<QDate, int> cases[] = {
        {QDate(2000, 3, 11), 23}, {QDate(2000, 3, 10), 24}, {QDate(2000, 2, 29), 24},
        {QDate(2000, 4, 1), 23},  {QDate(2030, 1, 1), 0},
    };
    for (const auto& [born, expected] : cases) {
        UserProfile p = UserProfile::empty();
        p.birthday = QDateTime(born, QTime(0, 0));
        EXPECT_EQ(p.age(today), expected) << born.toString(Qt::ISODate).toStdString();
    }
    EXPECT_FALSE(UserProfile::empty().age(today).has_value());
}

TEST(UserProfileTest, EmptyPlaceholderAndDateText)
{
    // empty() is not the same as parsing an empty object: the username is empty here but a
    // placeholder there, and the nickname is a loading text. The two must not be swapped.
    const UserProfile e = UserProfile::empty();
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.username, "");
    EXPECT_EQ(e.nickname, "加载中...");
    EXPECT_EQ(e.countryOrRegion, "中国大陆");
    EXPECT_EQ(toFormattedString(std::nullopt), "未设置");
    // The time of day is dropped without rounding, so 23:59 still shows the same day.
    EXPECT_EQ(toFormattedString(QDateTime(QDate(1990, 3, 5), QTime(23, 59))), "1990-03-05");
}

TEST(UserInfoTest, TextsAreLenientAndFlagsStrict)
{
    // A text field of the wrong type is treated as missing: nickname 42 becomes empty, and
    // avatarUri and status become absent. Flags and id get no such tolerance and throw below.
    const UserInfo info =
        UserInfo::fromJson(obj(R"({"id": 9, "nickname": 42, "avatarUri": 1, "status": []})"));
    EXPECT_EQ(info.id, 9);
    EXPECT_EQ(info.nickname, "");
    EXPECT_FALSE(info.avatarUri.has_value());
    EXPECT_FALSE(info.status.has_value());

    EXPECT_EQ(UserInfo::fromJson(obj(R"({"status": "PRE_DELETED"})")).status, "PRE_DELETED");
    EXPECT_EQ(UserInfo::fromJson(obj(R"({})")).id, 0);
    for (const char* json : {R"({"enabled": "true"})", R"({"verified": 1})", R"({"id": "9"})"})
        EXPECT_THROW(UserInfo::fromJson(obj(json)), ParseError) << json;
}

TEST(UserInfoTest, FullAvatarUrlJoinsBaseAndPathAsTheyStand)
{
    const QString base = ossBase();
    // The base and the path are joined without adding or removing a slash, so "a/b.png" is glued
    // straight onto the base. A full https address passes through untouched, and an empty path
    // gives no URL, just as an absent one does.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QString("/a/b.png"), base + "/a/b.png"},
        {QString("a/b.png"), base + "a/b.png"},
        {QString("https://cdn.example/x.png"), QString("https://cdn.example/x.png")},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [uri, expected] : cases) {
        UserInfo info;
        info.avatarUri = uri;
        EXPECT_EQ(info.fullAvatarUrl(), expected) << uri.value_or("<absent>").toStdString();
    }
}

TEST(VerificationInfoTest, DefaultsAndAMissingBirthdayStaysMissing)
{
    const VerificationInfo v = VerificationInfo::fromJson(obj(R"({})"));
    EXPECT_EQ(v.status, "NOT_VERIFIED");
    EXPECT_EQ(v.realName, "");
    // Never the time of parsing: "no birthday" must not show as today.
    EXPECT_FALSE(v.birthday.has_value());
    EXPECT_FALSE(VerificationInfo::fromJson(obj(R"({"birthday": "soon"})")).birthday.has_value());

    // The gender stays the text that was sent, in upper case, whereas UserProfile turns it into an
    // enum value.
    const VerificationInfo full = VerificationInfo::fromJson(obj(
        R"({"id": 3, "userId": 4, "realName": "陈大文", "gender": "MALE", "birthday": "1990-03-05",
            "idCardType": "HKID", "idCardNumber": "A123", "status": "VERIFIED",
            "idCardFrontImgUri": "/f.png", "idCardBackImgUri": "/b.png"})"));
    EXPECT_EQ(full.realName, "陈大文");
    EXPECT_EQ(full.gender, "MALE");
    EXPECT_EQ(full.birthday->date(), QDate(1990, 3, 5));
    EXPECT_EQ(full.status, "VERIFIED");
    EXPECT_EQ(full.idCardBackImgUri, "/b.png");

    for (const char* json : {R"({"id": "3"})", R"({"status": 1})", R"({"birthday": 1990})"})
        EXPECT_THROW(VerificationInfo::fromJson(obj(json)), ParseError) << json;
}

TEST(BlockedUserModelTest, BlockedPartyIsRequired)
{
    // blockedId must be present and must be an object; the plain number 7 is not accepted as an
    // id. The third input shows that the outer id is required as well.
    EXPECT_THROW(BlockedUserModel::fromJson(obj(R"({"id": 1})")), ParseError);
    EXPECT_THROW(BlockedUserModel::fromJson(obj(R"({"id": 1, "blockedId": 7})")), ParseError);
    EXPECT_THROW(BlockedUserModel::fromJson(obj(R"({"blockedId": {}})")), ParseError);
    EXPECT_THROW(BlockedUserModel::fromJson(obj(R"({"id": 1, "blockedId": {"userId": "7"}})")), ParseError);

    // An empty blockedId object is enough. The name then falls back to a placeholder, and the
    // avatar stays absent.
    const BlockedUserModel empty = BlockedUserModel::fromJson(obj(R"({"id": 1, "blockedId": {}})"));
    EXPECT_EQ(empty.userNickname, "未知用户");
    EXPECT_FALSE(empty.userAvatarUri.has_value());

    const BlockedUserModel m = BlockedUserModel::fromJson(obj(
        R"({"id": 8, "blockedId": {"userId": 7, "idType": "USER", "userNickname": "Kit", "userAvatarUri": "/k.png"}})"));
    EXPECT_EQ(m.id, 8);
    EXPECT_EQ(m.userNickname, "Kit");
    EXPECT_EQ(m.userAvatarUri, "/k.png");
}

TEST(TenantUserInfoTest, PositionsAreCheckedButNotKept)
{
    const TenantUserInfo info = TenantUserInfo::fromJson(obj(
        R"({"userId": 3, "username": "u", "tenantName": "T", "joinTime": "2024-01-01", "tenantId": 9,
            "positions": [{"id": 1, "positionName": "主任"}]})"));
    EXPECT_EQ(info.userId, 3);
    EXPECT_EQ(info.tenantName, "T");
    EXPECT_EQ(info.joinTime, "2024-01-01");
    EXPECT_FALSE(info.tenantAvatarUri.has_value());

    // A positions value that is not a list is ignored, but the entries of a real list are checked
    // one by one: each must be an object, and its builtin flag must be a boolean.
    EXPECT_NO_THROW(TenantUserInfo::fromJson(obj(R"({"positions": "none"})")));
    EXPECT_THROW(TenantUserInfo::fromJson(obj(R"({"positions": [1]})")), ParseError);
    EXPECT_THROW(TenantUserInfo::fromJson(obj(R"({"positions": [{"builtin": "no"}]})")), ParseError);
    EXPECT_THROW(TenantUserInfo::fromJson(obj(R"({"mobile": 5})")), ParseError);

    const TenantUserInfo empty = TenantUserInfo::fromJson(obj(R"({})"));
    EXPECT_EQ(empty.userId, 0);
    EXPECT_EQ(empty.username, "");
}

TEST(CustomerServiceAgentModelTest, DefaultsAndTypes)
{
    // A missing userId reads as 0, so 0 has to be taken as "no user given" and not as a real id.
    const CustomerServiceAgentModel a = CustomerServiceAgentModel::fromJson(obj(R"({"username": "x"})"));
    EXPECT_EQ(a.userId, 0);
    EXPECT_EQ(a.nickname, "未知昵称");
    EXPECT_THROW(CustomerServiceAgentModel::fromJson(obj(R"({"username": 1})")), ParseError);
    EXPECT_EQ(CustomerServiceAgentModel::fromJson(obj(R"({"userId": 4, "avatarUri": "/a"})")).avatarUri,
              "/a");
}

} // namespace
