#include "models/apply_user_model.h"

#include "models/support/parse_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

QJsonValue parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(ApplyUserModelTest, EveryKeyMayBeMissingButNoneMayHaveTheWrongType)
{
    struct Case
    {
        const char* json;
        bool parses;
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
            EXPECT_EQ(ApplyUserModel::fromJson(parse(c.json)), c.expected);
        } else {
            EXPECT_THROW(ApplyUserModel::fromJson(parse(c.json)), ParseError);
        }
    }
    EXPECT_THROW(ApplyUserModel::fromJson(QJsonValue("x")), ParseError);
    EXPECT_THROW(ApplyUserModel::fromJson(QJsonValue()), ParseError);
}

} // namespace
