#pragma once

#include "config/environment.h"

#include <QString>

namespace nestvale {

/// The base addresses of one build environment, fixed for the run.
/// No address ends with "/"; REST paths begin with "/".
class AppConfig
{
public:
    AppConfig(QString apiBaseUrl, QString tenantApiBaseUrl, QString imWebSocketUrl, QString imApiBaseUrl,
              QString ossBaseUrl, QString ipGeolocationBaseUrl = {});

    /// The addresses of an environment, from the build's host settings.
    static AppConfig getConfig(Environment environment);

    const QString& apiBaseUrl() const { return _apiBaseUrl; }
    const QString& tenantApiBaseUrl() const { return _tenantApiBaseUrl; }
    const QString& imWebSocketUrl() const { return _imWebSocketUrl; }
    const QString& imApiBaseUrl() const { return _imApiBaseUrl; }
    const QString& ossBaseUrl() const { return _ossBaseUrl; }
    /// The public IP-geolocation service; the emulator build's is the
    /// development server's stand-in.
    const QString& ipGeolocationBaseUrl() const { return _ipGeolocationBaseUrl; }

    /// The operator's contact number (the same on every channel).
    static QString contactNumber();
    /// The platform's partner-service chat peer: user id, user name and
    /// display name, settings of the deployment.
    static QString partnerServiceId();
    static QString partnerServiceUsername();
    static QString partnerServiceNickname();
    /// Picture shown for an account without an avatar.
    static QString defaultAvatarUrl();

    bool operator==(const AppConfig&) const = default;

private:
    QString _apiBaseUrl;
    QString _tenantApiBaseUrl;
    QString _imWebSocketUrl;
    QString _imApiBaseUrl;
    QString _ossBaseUrl;
    QString _ipGeolocationBaseUrl;
};

} // namespace nestvale
