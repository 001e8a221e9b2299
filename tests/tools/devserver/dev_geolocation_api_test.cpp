// The development server's stand-in for the geolocation service, asked by
// the app's own client the way the home page asks it.
#include "dev_api.h"
#include "dev_geolocation_api.h"

#include "platform/geo/ip_geolocation_client.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/rest_server.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// Asks the development server for the place of three sample addresses through the app's
// geolocation client, and expects a city, a country alone and no answer at all.
TEST(DevGeolocationApiTest, SampleAddressesHaveAPlaceOthersNone)
{
    DevApi session{SampleData::standard(), TokenIssuer()};
    DevGeolocationApi area{session};
    RestServer server;
    area.install(server);
    LoopbackNetworkAccessManager network(server.port());
    // The client is given an https address on localhost, while the network manager it uses holds
    // the port the test server really listens on.
    IpGeolocationClient client(QStringLiteral("https://localhost/geo"), &network);
    auto locate = [&client](const char* ip) { return awaitTask(client.locate(ip, QStringLiteral("zh-CN"))); };

    const std::optional<GeoPlace> city = locate("203.0.113.11");
    ASSERT_TRUE(city.has_value());
    EXPECT_TRUE(city->city.has_value() && !city->city->isEmpty());
    // A place without a city is still a place, which is different from the nullopt expected for
    // the last address.
    EXPECT_EQ(locate("203.0.113.10"), (GeoPlace{std::nullopt, QStringLiteral("中国")}));
    EXPECT_EQ(locate("198.51.100.1"), std::nullopt);
}

} // namespace
