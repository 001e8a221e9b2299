/*
 * Pins down the fixed tables of the configuration: how a name selects an environment, which
 * addresses that environment yields, and which operation code each upload type sends. The address
 * test first applies rules common to the environments, such as scheme and shared chat host, then
 * checks the ports and paths in which they differ. Nothing here touches the network; URLs are only
 * taken apart with QUrl.
 */
#include "config/app_config.h"
#include "config/environment.h"
#include "config/upload_biz_type.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

TEST(EnvironmentTest, FromStringMatchesNamesExactly)
{
    // The last three rows show the fallback: a name in other case, an empty one or one with a
    // leading space is neither folded nor trimmed, and gives dev.
    const std::vector<std::pair<QString, Environment>> cases{
        {"prod", Environment::prod},       {"staging", Environment::staging}, {"emulator", Environment::emulator},
        {"dev", Environment::dev},         {"PROD", Environment::dev},        {"", Environment::dev},
        {" prod", Environment::dev},
    };
    for (const auto& [text, env] : cases)
        EXPECT_EQ(EnvironmentUtil::fromString(text), env) << text.toStdString();
    EXPECT_EQ(EnvironmentUtil::toString(Environment::prod), "Environment.prod");
}

TEST(AppConfigTest, AddressesPerEnvironment)
{
    // Staging equals dev as a whole, which is why the loop below can leave it out.
    EXPECT_EQ(AppConfig::getConfig(Environment::dev), AppConfig::getConfig(Environment::staging));
    for (Environment env : {Environment::dev, Environment::prod, Environment::emulator}) {
        const AppConfig c = AppConfig::getConfig(env);
        for (const QString& url : {c.apiBaseUrl(), c.tenantApiBaseUrl(), c.imWebSocketUrl(), c.imApiBaseUrl(),
                                   c.ossBaseUrl(), c.ipGeolocationBaseUrl()}) {
            // Without a slash at the end, a path that begins with one can be appended without
            // doubling it.
            EXPECT_FALSE(url.endsWith('/')) << url.toStdString();
        }
        EXPECT_TRUE(c.apiBaseUrl().startsWith("https://"));
        EXPECT_TRUE(c.ipGeolocationBaseUrl().startsWith("https://"));
        EXPECT_TRUE(c.imWebSocketUrl().startsWith("wss://"));
        // The chat socket and the chat HTTP base share one host.
        EXPECT_EQ(QUrl(c.imWebSocketUrl()).host(), QUrl(c.imApiBaseUrl()).host());
    }
    const AppConfig dev = AppConfig::getConfig(Environment::dev);
    EXPECT_EQ(QUrl(dev.apiBaseUrl()).port(), 8001);
    EXPECT_EQ(QUrl(dev.tenantApiBaseUrl()).port(), 8002);
    EXPECT_EQ(QUrl(dev.imWebSocketUrl()).port(), 8000);
    EXPECT_EQ(QUrl(dev.imWebSocketUrl()).path(), "/websocket");
    EXPECT_EQ(QUrl(dev.imApiBaseUrl()).port(), 8000);

    const AppConfig prod = AppConfig::getConfig(Environment::prod);
    // QUrl gives -1 when the address names no port, so production relies on the default of its
    // scheme.
    EXPECT_EQ(QUrl(prod.apiBaseUrl()).port(), -1);
    EXPECT_EQ(QUrl(prod.imWebSocketUrl()).path(), "/websocket");

    const AppConfig emu = AppConfig::getConfig(Environment::emulator);
    EXPECT_EQ(emu.apiBaseUrl(), emu.tenantApiBaseUrl());
    EXPECT_EQ(QUrl(emu.imWebSocketUrl()).port(), 8080);
    // Unlike dev and prod, the emulator's socket sits at the root, and its chat HTTP base has a
    // port of its own on the same host.
    EXPECT_EQ(QUrl(emu.imWebSocketUrl()).path(), "");
    EXPECT_EQ(QUrl(emu.imApiBaseUrl()).port(), 8081);
    EXPECT_EQ(emu.ossBaseUrl(), dev.ossBaseUrl());
}

TEST(UploadBizTypeTest, CodesAndTextForms)
{
    EXPECT_EQ(UploadBizTypeUtil::ossOperation(UploadBizType::helpPublish),
              UploadBizTypeUtil::ossOperation(UploadBizType::helpProcess));
    EXPECT_EQ(UploadBizTypeUtil::ossOperation(UploadBizType::partnerApplication), "PARTNER_APPLY_PUT");
    EXPECT_EQ(UploadBizTypeUtil::toString(UploadBizType::imResource), "UploadBizType.imResource");
    QSet<QString> codes;
    // Casting the counter works only while the enumerators run from 0 without gaps and
    // partnerApplication stays last. The two help types share a code, so the set is smaller than
    // the number of types.
    for (int i = 0; i <= int(UploadBizType::partnerApplication); ++i)
        codes.insert(UploadBizTypeUtil::ossOperation(UploadBizType(i)));
    EXPECT_EQ(codes.size(), 8);
}

} // namespace
