/*
 * Pins down how partner applications are read from JSON and how a new one is written to it. On the
 * reading side, literals pass through obj() into fromJson, and the outcome is either compared as a
 * whole record or expected to be a ParseError. On the writing side the output is compared byte for
 * byte, so the order of the keys is part of what the tests hold fixed.
 */
#include "models/partner/partner_application.h"
#include "models/partner/partner_application_request.h"
#include "models/support/parse_error.h"

#include "models/json_fixture.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

TEST(PartnerRecordsTest, ApplicationsTakeTheirDefaultsAndCheckWhatTheyDoNotKeep)
{
    const PartnerApplication bare = PartnerApplication::fromJson(obj(R"({"id": 4, "applyUserId": 7})"));
    // Absent type, tenure and status read as empty text or zero, while absent resources and
    // description stay nullopt. That keeps "no resources key" apart from the empty list checked
    // further down.
    EXPECT_EQ(bare, (PartnerApplication{4, 7, "", 0, "", std::nullopt, std::nullopt}));

    const PartnerApplication full = PartnerApplication::fromJson(
        obj(R"({"id": 4, "applyUserId": 7, "type": "REGIONAL", "tenure": 3, "status": "PENDING",
                "resources": [{"type": "FILE", "uri": "/p/plan.pdf"}], "description": "计划",
                "tenantId": 9, "applyTenantType": "COMMUNITY"})"));
    ASSERT_TRUE(full.resources);
    ASSERT_EQ(full.resources->size(), 1);
    EXPECT_EQ(full.resources->at(0).uri, "/p/plan.pdf");
    EXPECT_EQ(full.tenure, 3);
    EXPECT_EQ(full.description, "计划");
    EXPECT_TRUE(PartnerApplication::fromJson(obj(R"({"resources": []})")).resources->isEmpty());

    // Each input breaks a single key. tenantId and applyTenantType have no place in the record,
    // yet a wrong type there still fails, and one resource without a uri fails the whole
    // application.
    for (const char* bad :
         {R"({"tenure": "3"})", R"({"tenantId": "9"})", R"({"applyTenantType": 1})",
          R"({"resources": [{"type": "FILE"}]})", R"({"resources": {}})", R"({"status": 1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PartnerApplication::fromJson(obj(bad)), ParseError);
    }

    // Equality with just three values shows that tenure, type and resources are read but dropped.
    // The resource here has no type and still passes, since only its uri is required.
    EXPECT_EQ(RegionalPartnerApplication::fromJson(obj(R"({"id": 5, "applyUserId": 7, "status": "APPROVED",
        "tenure": 2, "type": "REGIONAL", "resources": [{"uri": "/a"}]})")),
              (RegionalPartnerApplication{5, 7, "APPROVED"}));
    EXPECT_EQ(RegionalPartnerApplication::fromJson(obj("{}")), RegionalPartnerApplication{});
    // Not kept, and still checked.
    for (const char* bad : {R"({"tenure": "2"})", R"({"description": 1})",
                            R"({"resources": [{"type": "FILE"}]})", R"({"tenantId": true})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(RegionalPartnerApplication::fromJson(obj(bad)), ParseError);
    }
}

TEST(PartnerRecordsTest, ARequestWritesTheReferenceOnlyWhenThereIsOne)
{
    PartnerApplicationRequest request{
        "INVESTMENT",
        3,
        {ResourcePutRequest{"a.pdf", "计划.pdf", "/p/a.pdf", 9, "FILE", std::nullopt, std::nullopt}},
        "描述",
        std::nullopt,
        "朋友介绍"};
    // Both expected texts share this prefix, so the comparison shows that reference, when set,
    // lands between description and sourceCategory, and that an unset one leaves no null behind.
    const QByteArray start =
        R"({"type":"INVESTMENT","tenure":3,"resources":[{"name":"a.pdf","originalName":"计划.pdf",)"
        R"("path":"/p/a.pdf","size":9,"resourceType":"FILE"}],"description":"描述",)";
    EXPECT_EQ(written(request.toJson()), start + R"("sourceCategory":"朋友介绍"})");
    request.reference = "阿明";
    EXPECT_EQ(written(request.toJson()), start + R"("reference":"阿明","sourceCategory":"朋友介绍"})");
}

} // namespace
