// The one rule for a record's picture or video address: web addresses as
// they are, other schemes never, paths under the object store's base.
#include "models/support/oss_address.h"

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

TEST(MediaAddress, WebAsItIsOtherSchemesNeverPathsUnderTheBase)
{
    const QString base = QStringLiteral("https://oss.example.org");
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"https://cdn.example.org/a.jpg", "https://cdn.example.org/a.jpg"},
        {"HTTP://cdn.example.org/a.jpg?x=1", "HTTP://cdn.example.org/a.jpg?x=1"},
        {"im/a.jpg", "https://oss.example.org/im/a.jpg"},
        {"/im/a.jpg", "https://oss.example.org/im/a.jpg"},          // one "/" between
        {"evil.example/a.jpg", "https://oss.example.org/evil.example/a.jpg"}, // never into the host
        {"//evil.example/a.jpg", "https://oss.example.org//evil.example/a.jpg"},
        {"httpdocs/a.jpg", "https://oss.example.org/httpdocs/a.jpg"}, // a path, though it starts so
        {"file:///home/u/a.jpg", ""},
        {"FILE:/home/u/a.jpg", ""},
        {"qrc:/icons/a.png", ""},
        {"data:image/png;base64,AAAA", ""},
        {"C:/Users/u/a.jpg", ""},
        {"javascript:alert(1)", ""},
        {"https:///a.jpg", ""}, // a web scheme without a host
        {"ftp://files.example.org/a.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(oss::mediaAddress(QString::fromUtf8(c.text), base), QString::fromUtf8(c.expected));
        // The address a server or peer gave follows the same rule under the build's base.
        const std::optional<QString> remote = oss::remoteAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(remote.has_value(), *c.expected != '\0');
    }
}

TEST(MediaAddress, EveryAddressTheServerSendsIsJoinedOneWay)
{
    // Lists once used these as sent and dropped the paths (activity covers,
    // sign-ups, a card's video): a path is made absolute wherever it shows.
    const QString base = QStringLiteral("https://oss.example.org");
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example.org/a.jpg", "https://cdn.example.org/a.jpg"},
        {"im/a.jpg", "https://oss.example.org/im/a.jpg"},
        {"/sample/video/107.avi", "https://oss.example.org/sample/video/107.avi"},
        {"file:///etc/passwd", ""},
        {"https:///a.jpg", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        const QString address = oss::mediaAddress(QString::fromUtf8(text), base);
        EXPECT_EQ(address, QString::fromUtf8(expected)) << text;
        EXPECT_TRUE(address.isEmpty() || oss::isWebAddress(address)) << "only web addresses come out: " << text;
    }
}

TEST(MediaAddress, AWebAddressIsHttpOrHttpsWithAHost)
{
    EXPECT_TRUE(oss::isWebAddress(QStringLiteral("https://a.example/x.png")));
    EXPECT_TRUE(oss::isWebAddress(QStringLiteral("http://10.0.0.1:8080/x.png")));
    EXPECT_FALSE(oss::isWebAddress(QStringLiteral("https://")));
    EXPECT_FALSE(oss::isWebAddress(QStringLiteral("wss://a.example/x")));
    EXPECT_FALSE(oss::isWebAddress(QStringLiteral("/x.png")));
    EXPECT_FALSE(oss::isWebAddress(QString()));
}

} // namespace
