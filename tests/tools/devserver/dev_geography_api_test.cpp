// The development server's region tree, read through the app's repository
// as the region picker reads it.
#include "dev_api.h"
#include "dev_geography_api.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/geography_repository.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// Walks the region tree from the districts down to the last level by asking for the children of
// one code at a time, always following the first child. The repository talks over HTTP to a server
// on which only the geography area is installed. It also checks both edges of the tree: an unknown
// code has no children, and the country code has exactly one, the top division.
TEST(DevGeographyApiTest, FiveLevelsUnderTheTopDivisionThenNothing)
{
    DevApi session{SampleData::standard(), TokenIssuer()};
    DevGeographyApi area{session};
    RestServer server;
    area.install(server);
    ApiClient client{AppConfig(server.baseUrl(), server.baseUrl(), QStringLiteral("wss://127.0.0.1:9"),
                               QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9"))};
    GeographyRepository geography{client};

    const QList<Region> districts = awaitTask(geography.getRegions());
    // Fatal, because the checks below index the second district.
    ASSERT_EQ(districts.size(), 3);
    EXPECT_EQ(districts[1].code, "AS156-810000-02");
    EXPECT_EQ(districts[1].name, QString::fromUtf8("灣仔區"));

    QString code = districts[1].code;
    // Level 2 is the first below a district. After the pass for level 5 the code names a level 5
    // region, so the request after the loop asks below the last level.
    for (int level = 2; level <= 5; ++level) {
        const QList<Region> children = awaitTask(geography.getChildrenForCode(code));
        ASSERT_FALSE(children.isEmpty()) << "level " << level;
        EXPECT_EQ(children.first().level, level);
        code = children.first().code;
    }
    EXPECT_TRUE(awaitTask(geography.getChildrenForCode(code)).isEmpty()) << "a block's floors are the last level";
    EXPECT_TRUE(awaitTask(geography.getChildrenForCode("AS156-999999")).isEmpty());
    const QList<Region> country = awaitTask(geography.getChildrenForCode("AS156"));
    ASSERT_EQ(country.size(), 1);
    EXPECT_EQ(country[0].code, GeographyRepository::kTopDivisionCode);
}

} // namespace
