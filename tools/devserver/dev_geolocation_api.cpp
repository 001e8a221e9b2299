#include "dev_geolocation_api.h"

#include <QJsonObject>

namespace nestvale::devserver {

namespace {

const QString kSamplePrefix = QStringLiteral("203.0.113.");

// Names in simplified Chinese, as the app asks for them.
const QStringList kCities{QStringLiteral("香港"), QStringLiteral("深圳"), QStringLiteral("广州"),
                          QStringLiteral("澳门")};

} // namespace

DevGeolocationApi::DevGeolocationApi(DevApi& session) : _session(session) {}

void DevGeolocationApi::install(test::RestServer& server)
{
    _session.serve(server, "GET", QStringLiteral("/geo/ip/:ip"), this, &DevGeolocationApi::locate);
}

test::Reply DevGeolocationApi::locate(const test::RecordedRequest& request)
{
    const QString ip = request.params.value(QStringLiteral("ip"));
    bool ok = false;
    const int last = ip.startsWith(kSamplePrefix) ? ip.mid(kSamplePrefix.size()).toInt(&ok) : -1;
    if (!ok || last < 0 || last > 255)
        return test::Reply::json(QJsonObject{{"error", "unknown address"}}, 404);
    // Every fifth address has a country only, so that the fallback shows too.
    if (last % 5 == 0) return test::Reply::json(QJsonObject{{"country", "中国"}});
    return test::Reply::json(QJsonObject{{"city", kCities.at(last % kCities.size())}, {"country", "中国"}});
}

} // namespace nestvale::devserver
