/*
 * Checks how regions and custom content categories are parsed from JSON. A region is a tree, read
 * by the same parser at each depth, and nearly everything in it may be missing, whereas a category
 * insists on its id and order. In both, a value of the wrong type is a ParseError and never a
 * default.
 */
#include "models/custom_content_category.h"
#include "models/region.h"
#include "models/support/parse_error.h"

#include "json_fixture.h"

using namespace nestvale;
using nestvale::test::obj;

namespace {

TEST(RegionTest, MissingNameAndCodeAreEmpty)
{
    // A null children key reads as an empty list, so callers can iterate without a check, but a
    // missing level stays absent and is not turned into 0.
    const Region r = Region::fromJson(obj(R"({"children": null})"));
    EXPECT_EQ(r.code, "");
    EXPECT_EQ(r.name, "");
    EXPECT_TRUE(r.children.isEmpty());
    EXPECT_FALSE(r.level.has_value());
}

TEST(RegionTest, ChildrenAreParsedRecursivelyInOrder)
{
    const Region r = Region::fromJson(obj(
        R"({"code": "AS156-810000", "name": "香港", "level": 2, "parentCode": "AS156", "nameHk": "香港", "enabled": true,
            "children": [{"code": "A", "name": "中西区", "districtCode": "d1", "children": [{"code": "A1"}]},
                         {"code": "B", "name": "湾仔"}]})"));
    EXPECT_EQ(r.level, 2);
    ASSERT_EQ(r.children.size(), 2);
    EXPECT_EQ(r.children[0].name, "中西区");
    EXPECT_EQ(r.children[0].districtCode, "d1");
    ASSERT_EQ(r.children[0].children.size(), 1);
    EXPECT_EQ(r.children[0].children[0].code, "A1");
    EXPECT_EQ(r.children[1].code, "B");
}

TEST(RegionTest, WrongTypesFail)
{
    // The bad child name shows that an error below the top fails the whole tree. Keys such as
    // nameEn are checked even though no test reads them back.
    for (const char* json : {R"({"level": "2"})", R"({"level": 1.5})", R"({"code": 810000})",
                             R"({"children": {}})", R"({"children": ["A"]})",
                             R"({"children": [{"name": 1}]})", R"({"enabled": "yes"})", R"({"nameEn": 3})"})
        EXPECT_THROW(Region::fromJson(obj(json)), ParseError) << json;
}

TEST(CustomContentCategoryTest, OrderIsRequiredAndNameDefaultsToEmpty)
{
    const CustomContentCategory c = CustomContentCategory::fromJson(obj(R"({"id": 3, "order": 1})"));
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.customCategory, "");
    // An order of 0 is a valid value, distinct from the missing order that fails below.
    EXPECT_EQ(CustomContentCategory::fromJson(obj(R"({"id": 3, "order": 0, "customCategory": "活动"})"))
                  .customCategory,
              "活动");
    for (const char* json : {R"({"id": 3})", R"({"order": 1})", R"({"id": 3, "order": "1"})",
                             R"({"id": 3, "order": 1, "customCategory": 5})"})
        EXPECT_THROW(CustomContentCategory::fromJson(obj(json)), ParseError) << json;
}

} // namespace
