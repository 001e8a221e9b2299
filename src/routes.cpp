#include "routes.h"

#include "features/splash/splash_binding.h"
#include "features/splash/splash_controller.h"

namespace nestvale {

QUrl AppRoutes::page(const char* relativePath)
{
    return QUrl(QStringLiteral("qrc:/Nestvale/") + QString::fromUtf8(relativePath));
}

const std::vector<RouteDefinition>& AppRoutes::routes()
{
    static const std::vector<RouteDefinition> table{
        {QStringLiteral("/splash"), page("features/splash/SplashScreen.qml"), {SplashBinding::dependencies},
         Transition::Default, controllerProperty<SplashController>()},
        {QStringLiteral("/dashboard"), page("features/dashboard/DashboardScreen.qml"), {}, Transition::Default, {}},
    };
    return table;
}

} // namespace nestvale
