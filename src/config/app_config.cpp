/*
 * Turns a build environment into a full set of base addresses by joining host names from the build
 * settings with schemes, ports and paths written here. The hosts are compile-time macros, so
 * another host needs a rebuild. The static getters at the end read the same settings and do not
 * depend on the environment.
 */
#include "app_config.h"

#include "config/build_settings.h"

namespace nestvale {

// The six parameters share one type, so two swapped arguments would still compile: every call must
// keep the declared order.
AppConfig::AppConfig(QString apiBaseUrl, QString tenantApiBaseUrl, QString imWebSocketUrl, QString imApiBaseUrl,
                     QString ossBaseUrl, QString ipGeolocationBaseUrl)
    : _apiBaseUrl(std::move(apiBaseUrl))
    , _tenantApiBaseUrl(std::move(tenantApiBaseUrl))
    , _imWebSocketUrl(std::move(imWebSocketUrl))
    , _imApiBaseUrl(std::move(imApiBaseUrl))
    , _ossBaseUrl(std::move(ossBaseUrl))
    , _ipGeolocationBaseUrl(std::move(ipGeolocationBaseUrl))
{
}

AppConfig AppConfig::getConfig(Environment environment)
{
    // Each host setting must be a string literal holding the bare host, because the scheme and the
    // port are added here.
    const QString testApi = QStringLiteral(NESTVALE_TEST_API_HOST);
    const QString testTenant = QStringLiteral(NESTVALE_TEST_TENANT_HOST);
    const QString testChat = QStringLiteral(NESTVALE_TEST_CHAT_HOST);
    const QString testBucket = QStringLiteral("https://") + QStringLiteral(NESTVALE_TEST_BUCKET_HOST);
    // A public service outside the system: one address for every environment.
    const QString geo = QStringLiteral("https://") + QStringLiteral(NESTVALE_GEO_HOST);
    switch (environment) {
    case Environment::dev:
    case Environment::staging:
        // The API listens on port 8001 and the tenant API on 8002; the chat socket and the chat
        // API share 8000 and differ by scheme and path.
        return AppConfig(QStringLiteral("https://%1:8001").arg(testApi), QStringLiteral("https://%1:8002").arg(testTenant),
                         QStringLiteral("wss://%1:8000/websocket").arg(testChat),
                         QStringLiteral("https://%1:8000").arg(testChat), testBucket, geo);
    case Environment::prod: {
        // No ports here, so https and wss both use their default, 443.
        const QString chat = QStringLiteral(NESTVALE_PROD_CHAT_HOST);
        return AppConfig(QStringLiteral("https://") + QStringLiteral(NESTVALE_PROD_API_HOST),
                         QStringLiteral("https://") + QStringLiteral(NESTVALE_PROD_TENANT_HOST),
                         QStringLiteral("wss://%1/websocket").arg(chat), QStringLiteral("https://") + chat,
                         QStringLiteral("https://") + QStringLiteral(NESTVALE_PROD_BUCKET_HOST), geo);
    }
    case Environment::emulator: {
        // One host plays every server except the bucket, which is the test one. The chat socket
        // has its own port, 8080, and no path.
        const QString host = QStringLiteral(NESTVALE_EMULATOR_HOST);
        const QString api = QStringLiteral("https://") + host;
        // The development server answers for the sample data's addresses.
        return AppConfig(api, api, QStringLiteral("wss://%1:8080").arg(host), QStringLiteral("https://%1:8081").arg(host),
                         testBucket, api + QStringLiteral("/geo"));
    }
    }
    // Reached only by a value outside the enum, as every enumerator returns above; the second call
    // then ends in the prod case.
    return getConfig(Environment::prod);
}

QString AppConfig::contactNumber()
{
    return QStringLiteral(NESTVALE_CONTACT_NUMBER);
}

QString AppConfig::partnerServiceId()
{
    return QStringLiteral(NESTVALE_PARTNER_SERVICE_ID);
}

QString AppConfig::partnerServiceUsername()
{
    return QStringLiteral(NESTVALE_PARTNER_SERVICE_USERNAME);
}

QString AppConfig::partnerServiceNickname()
{
    // Decoded from UTF-8 at run time, unlike its neighbours, so this setting must be a narrow
    // UTF-8 string.
    return QString::fromUtf8(NESTVALE_PARTNER_SERVICE_NICKNAME);
}

QString AppConfig::defaultAvatarUrl()
{
    return QStringLiteral(NESTVALE_DEFAULT_AVATAR_URL);
}

} // namespace nestvale
