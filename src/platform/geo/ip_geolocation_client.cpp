/*
 * Asks a web service for the city and country of an IP address, with one GET request per call.
 * locate() passes its input through parseAddress(), builds the URL from the trimmed base, awaits
 * the reply and reads two strings from its JSON object. Refused input and a failed exchange both
 * end in an empty optional, so a caller cannot tell them apart. The client's state is set in the
 * constructor, and it deletes the network manager only if it made it.
 */
#include "ip_geolocation_client.h"

#include "platform/http/reply_handle.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace nestvale {

IpGeolocationClient::IpGeolocationClient(QString baseUrl, QNetworkAccessManager* network,
                                         std::chrono::milliseconds timeout)
    : _baseUrl(std::move(baseUrl)), _network(network ? network : new QNetworkAccessManager),
      _ownsNetwork(network == nullptr), _timeout(timeout)
{
    // Strips every trailing slash, so "base//" becomes "base" and the "/ip/" that locate() appends
    // gives no double slash.
    while (_baseUrl.endsWith(u'/'))
        _baseUrl.chop(1);
}

IpGeolocationClient::~IpGeolocationClient()
{
    // Deferred to the event loop, so the manager is not destroyed in the middle of delivering a
    // signal.
    if (_ownsNetwork) _network->deleteLater();
}

std::optional<QString> IpGeolocationClient::parseAddress(const QString& text)
{
    // QHostAddress also takes shorthands ("10.1", "0x7f.1") and scope ids;
    // only the plain forms count as an address here.
    static const QRegularExpression ipv4(QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^[0-9A-Fa-f:.]+$)"));
    const bool looksV4 = ipv4.match(text).hasMatch();
    // The colon is required because the IPv6 pattern alone would also match "10.1" or "abc".
    if (!looksV4 && !(text.contains(u':') && ipv6.match(text).hasMatch())) return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(text)) return std::nullopt;
    if (looksV4 && address.protocol() != QAbstractSocket::IPv4Protocol) return std::nullopt;
    return address.toString();
}

QCoro::Task<std::optional<GeoPlace>> IpGeolocationClient::locate(QString ip, QString language)
{
    const std::optional<QString> address = parseAddress(ip);
    const QUrl base(_baseUrl);
    if (!address || !base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty())
        co_return std::nullopt;

    const QUrl url(_baseUrl + QStringLiteral("/ip/") +
                       QString::fromLatin1(QUrl::toPercentEncoding(*address)) + QStringLiteral("?lang=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(language)),
                   QUrl::StrictMode);
    if (!url.isValid()) co_return std::nullopt;

    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(_timeout.count()));
    // A redirect is not followed: anything but a 200 answers nothing.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* raw = _network->get(request);
    ReplyHandle reply(raw);
    co_await raw;
    if (!reply.get() || raw->error() != QNetworkReply::NoError ||
        raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(raw->readAll());
    if (!document.isObject()) co_return std::nullopt;
    const QJsonObject body = document.object();
    auto text = [&body](const char* key) -> std::optional<QString> {
        const QJsonValue value = body.value(QLatin1String(key));
        if (!value.isString()) return std::nullopt;
        return value.toString();
    };
    // A missing or non-string field becomes none, so an empty object still yields a GeoPlace, one
    // whose name() is none.
    co_return GeoPlace{text("city"), text("country")};
}

} // namespace nestvale
