#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace nestvale {

/// Where an IP address is, as the geolocation service names it.
struct GeoPlace
{
    std::optional<QString> city;
    std::optional<QString> country;

    /// What a page shows: the city, else the country; none when neither is named.
    std::optional<QString> name() const
    {
        if (city && !city->isEmpty()) return city;
        if (country && !country->isEmpty()) return country;
        return std::nullopt;
    }

    bool operator==(const GeoPlace&) const = default;
};

/// The client of the public IP-geolocation service: GET
/// `<base>/ip/<address>?lang=<language>` answers {"city": ..., "country": ...}.
///
/// Only an https base is used, and only text that parses as an IP address
/// goes out, in its canonical form and percent-encoded; anything else is
/// answered with none before a request is made. The service needs no key.
/// It keeps no cache: its callers decide how often an address is asked.
class IpGeolocationClient
{
public:
    /// `network` outlives the client; null: the client keeps its own.
    explicit IpGeolocationClient(QString baseUrl, QNetworkAccessManager* network = nullptr,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~IpGeolocationClient();
    IpGeolocationClient(const IpGeolocationClient&) = delete;
    IpGeolocationClient& operator=(const IpGeolocationClient&) = delete;

    /// The place of `ip`; none when the text is no IP address, the base is
    /// not https, the exchange fails, the status is not 200 or the reply is
    /// no JSON object. Never throws.
    QCoro::Task<std::optional<GeoPlace>> locate(QString ip, QString language);

    /// The canonical text of an IPv4 or IPv6 address (dotted quad, or the
    /// compressed IPv6 form); none for any other text.
    static std::optional<QString> parseAddress(const QString& text);

private:
    QString _baseUrl;
    QNetworkAccessManager* _network;
    bool _ownsNetwork;
    std::chrono::milliseconds _timeout;
};

} // namespace nestvale
