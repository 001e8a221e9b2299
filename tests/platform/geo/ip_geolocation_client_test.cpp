// The IP-geolocation client: what it sends, to where, and what it makes of
// the answers.
#include "platform/geo/ip_geolocation_client.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/rest_server.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Accepted text comes back in normal form: "2001:DB8:0:0::1" becomes "2001:db8::1". Short and
// hexadecimal IPv4 spellings, surrounding blanks, zone names, prefixes and host names are refused,
// not repaired, so nothing but an address can end up in the request path.
TEST(IpGeolocationClient, OnlyPlainAddressesCount)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"2001:DB8:0:0::1", "2001:db8::1"},
        {"::ffff:203.0.113.7", "::ffff:203.0.113.7"},
        {"", std::nullopt},
        {" 203.0.113.7", std::nullopt},
        {"203.0.113", std::nullopt},
        {"10.1", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"203.0.113.7/24", std::nullopt},
        {"203.0.113.7?lang=en", std::nullopt},
        {"../admin", std::nullopt},
        {"fe80::1%eth0", std::nullopt},
        {"geo.example", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IpGeolocationClient::parseAddress(QString::fromUtf8(text)), expected) << text;
}

struct GeoFixture : ::testing::Test
{
    // Declared before the network manager, which needs the server's port when it is constructed.
    RestServer server;
    LoopbackNetworkAccessManager network{server.port()};

    // Runs one lookup to its end with a new client. The network manager takes the request to the
    // local server but records the URL that was asked for, so an https address can be used and
    // checked without leaving the machine.
    std::optional<GeoPlace> locate(const QString& base, const QString& ip)
    {
        IpGeolocationClient client(base, &network);
        return awaitTask(client.locate(ip, QStringLiteral("zh-CN")));
    }
};

TEST_F(GeoFixture, AsksOverHttpsWithTheAddressEncodedAndReadsCityAndCountry)
{
    // The base ends in a slash here and has none in the tests below; both must give a single slash
    // before "ip".
    server.on("GET", "/v1/ip/:ip", Reply::json(QJsonObject{{"city", "香港"}, {"country", "中国"}}));
    EXPECT_EQ(locate(QStringLiteral("https://geo.example/v1/"), QStringLiteral("2001:db8::1")),
              (GeoPlace{"香港", "中国"}));
    ASSERT_EQ(server.requestCount(), 1);
    // The address is one path segment, so each of the three colons in "2001:db8::1" arrives as
    // %3A.
    EXPECT_EQ(server.last().rawPath, "/v1/ip/2001%3Adb8%3A%3A1");
    EXPECT_EQ(server.last().queryValue("lang"), QStringLiteral("zh-CN"));
    EXPECT_FALSE(server.last().hasHeader("Authorization")) << "no key, no token";
    ASSERT_EQ(network.requestedUrls().size(), 1);
    EXPECT_EQ(network.requestedUrls().at(0).scheme(), "https");
    EXPECT_EQ(network.requestedUrls().at(0).host(), "geo.example");
}

TEST_F(GeoFixture, AnythingButAPlainAnswerIsNoPlace)
{
    // The 404 and 201 replies carry a readable city, so the status alone is what rules them out.
    // The last entry has no reply at all and must also end as no place, not as an exception.
    const std::pair<const char*, Reply> replies[] = {
        {"404", Reply::json(QJsonObject{{"city", "x"}}, 404)},
        {"201", Reply::json(QJsonObject{{"city", "x"}}, 201)},
        {"redirect", Reply::redirect("https://elsewhere.example/ip/1")},
        {"not JSON", Reply::text("香港")},
        {"a JSON list", Reply::json(QJsonArray{"香港"})},
        {"closed", Reply::closeConnection()},
    };
    for (const auto& [what, reply] : replies) {
        server.on("GET", "/ip/:ip", reply);
        EXPECT_EQ(locate(QStringLiteral("https://geo.example"), QStringLiteral("203.0.113.7")), std::nullopt)
            << what;
    }
    // Fields of another kind read as absent.
    server.on("GET", "/ip/:ip", Reply::json(QJsonObject{{"city", 5}, {"country", "中国"}}));
    // A city of the wrong type costs just the city: the country beside it is still returned.
    EXPECT_EQ(locate(QStringLiteral("https://geo.example"), QStringLiteral("203.0.113.7")),
              (GeoPlace{std::nullopt, "中国"}));
}

TEST_F(GeoFixture, NothingGoesOutForAnotherSchemeOrText)
{
    // The server would answer with a city, so an empty result below means that the client refused
    // to ask.
    server.on("GET", "/ip/:ip", Reply::json(QJsonObject{{"city", "香港"}}));
    EXPECT_EQ(locate(QStringLiteral("http://geo.example"), QStringLiteral("203.0.113.7")), std::nullopt);
    EXPECT_EQ(locate(QStringLiteral(""), QStringLiteral("203.0.113.7")), std::nullopt);
    EXPECT_EQ(locate(QStringLiteral("https://geo.example"), QStringLiteral("203.0.113.7/../../admin")),
              std::nullopt);
    // Both counts matter: the first shows that nothing arrived, the second that no request was
    // even handed to the network manager.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(network.requestedUrls().isEmpty());
}

} // namespace
