/*
 * Feeds JSON objects to ApplyUserModel::fromJson and checks the record or the ParseError that
 * comes out. One table pairs replies with their outcome; a second test follows user ids to the
 * edge of 64 bits. Four fields are compared, while idType, tenantId and tenantAvatarUri are
 * checked for their type without showing in the expected record.
 */
#include "models/apply_user_model.h"

#include "models/support/parse_error.h"

#include "models/json_fixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;
using nestvale::test::obj;

namespace {

TEST(ApplyUserModelTest, EveryKeyMayBeMissingButNoneMayHaveTheWrongType)
{
    struct Case
    {
        const char* json;
        bool parses;
        // Ignored when `parses` is false; the failing rows fill it with {}.
        ApplyUserModel expected;
    };
    const Case cases[] = {
        {"{}", true, {}},
        {R"({"userId": 12, "userNickname": "阿明", "userAvatarUri": "/a/1.png", "tenantName": "社区中心",
             "idType": "TENANT", "tenantId": 3, "tenantAvatarUri": "/t.png"})",
         true, {12, "阿明", "/a/1.png", "社区中心"}},
        {R"({"userId": 12, "userNickname": null, "idType": null})", true, {12, {}, {}, {}}},
        {R"({"userId": 9007199254740993})", true, {9007199254740993LL, {}, {}, {}}},
        {R"({"idType": 1})", false, {}},
        {R"({"userId": "12"})", false, {}},
        {R"({"userId": 1.5})", false, {}},
        {R"({"userNickname": 5})", false, {}},
        {R"({"tenantId": "3"})", false, {}},
        {R"({"tenantAvatarUri": false})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.parses) {
            EXPECT_EQ(ApplyUserModel::fromJson(obj(c.json)), c.expected);
        } else {
            EXPECT_THROW(ApplyUserModel::fromJson(obj(c.json)), ParseError);
        }
    }
    // Keys may be missing, but the value itself must be an object: a string and a JSON null are
    // both refused.
    EXPECT_THROW(ApplyUserModel::fromJson(QJsonValue("x")), ParseError);
    EXPECT_THROW(ApplyUserModel::fromJson(QJsonValue()), ParseError);
}

TEST(ApplyUserModelTest, UserIdsBeyondTwoToThe53AreExact)
{
    // 2^53 + 1 has no double of its own: a reader going through double would
    // answer 2^53.
    const ApplyUserModel fromReply = ApplyUserModel::fromJson(obj(R"({"userId": 9007199254740993})"));
    ASSERT_TRUE(fromReply.userId.has_value());
    EXPECT_EQ(*fromReply.userId, 9007199254740993LL);
    EXPECT_NE(*fromReply.userId, 9007199254740992LL);

    // 2^63 - 1, the largest id a qint64 holds, must come through unchanged.
    EXPECT_EQ(ApplyUserModel::fromJson(obj(R"({"userId": 9223372036854775807})")).userId,
              std::optional<qint64>(9223372036854775807LL));
    // Here the id is put into the object as a qint64 in code, without passing through JSON text.
    EXPECT_EQ(ApplyUserModel::fromJson(QJsonObject{{"userId", qint64(9007199254740993LL)}}).userId,
              std::optional<qint64>(9007199254740993LL));
    // Beyond 64 bits it is no id.
    EXPECT_THROW(ApplyUserModel::fromJson(obj(R"({"userId": 9223372036854775808})")), ParseError);
}

} // namespace
