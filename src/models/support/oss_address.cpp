/*
 * Turns stored paths into loadable addresses under the base of the build's environment. The two
 * joined functions let through any text that starts with "http"; mediaAddress() parses the address
 * instead and drops other schemes, and remoteAddress() applies it to baseUrl() and checks the
 * outcome once more.
 */
#include "oss_address.h"

#include "config/app_config.h"
#include "config/environment.h"

#include <QRegularExpression>
#include <QUrl>

namespace nestvale::oss {

QString baseUrl()
{
    // Read from the configuration on the first call and kept for the life of the process.
    static const QString base = AppConfig::getConfig(EnvironmentUtil::buildEnvironment()).ossBaseUrl();
    return base;
}

std::optional<QString> joinedAsTheyStand(const std::optional<QString>& path)
{
    if (!path || path->isEmpty()) return std::nullopt;
    if (path->startsWith(QLatin1String("http"))) return *path;
    return baseUrl() + *path;
}

QString joinedWithSlash(const QString& path)
{
    if (path.startsWith(QLatin1String("http"))) return path;
    return baseUrl() + QLatin1Char('/') + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString pathUnder(const QString& path, const QString& base)
{
    // Joined with a "/" between: a path must not run into the base's host name.
    return base + QLatin1Char('/') + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

QString mediaAddress(const QString& text, const QString& base)
{
    if (text.isEmpty()) return {};
    if (isWebAddress(text)) return text;
    // "file:", "qrc:", "data:", "C:" ... are never joined to the base.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // Web addresses have already returned. A colon after a slash is no scheme, so "photos/a:b.png"
    // still counts as a path.
    if (scheme.match(text).hasMatch()) return {};
    return pathUnder(text, base);
}

std::optional<QString> remoteAddress(const std::optional<QString>& text)
{
    const QString address = mediaAddress(text.value_or(QString()), baseUrl());
    // Also catches the empty result for an absent text.
    if (!isWebAddress(address)) return std::nullopt;
    return address;
}

} // namespace nestvale::oss
