#include "oss_address.h"

#include "config/app_config.h"
#include "config/environment.h"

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

} // namespace nestvale::oss
