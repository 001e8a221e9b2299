#include "oss_address.h"

#include "config/app_config.h"
#include "config/environment.h"

#include <QRegularExpression>
#include <QUrl>

namespace nestvale::oss {

QString baseUrl()
{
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

std::optional<QString> remoteAddress(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return std::nullopt;
    // "file:", "qrc:", "data:", "C:" ... are never joined to the base.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const bool absolute = scheme.match(*text).hasMatch();
    // Joined with a "/" between: a path must not run into the base's host name.
    const QString address = absolute ? *text : joinedWithSlash(*text);
    const QUrl url(address, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != u"http" && s != u"https") || url.host().isEmpty()) return std::nullopt;
    return address;
}

} // namespace nestvale::oss
