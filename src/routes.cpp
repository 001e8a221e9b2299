#include "routes.h"

#include "config/app_config.h"
#include "features/auth/auth_binding.h"
#include "features/auth/forgot_password_binding.h"
#include "features/auth/forgot_password_controller.h"
#include "features/auth/login_controller.h"
#include "features/auth/register_controller.h"
#include "features/splash/splash_binding.h"
#include "features/splash/splash_controller.h"
#include "features/terms/terms_binding.h"
#include "features/terms/terms_controller.h"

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
        {QStringLiteral("/selection"), page("features/auth/SelectionScreen.qml"), {AuthBinding::dependencies},
         Transition::Default, controllerProperty<LoginController>()},
        {QStringLiteral("/login"), page("features/auth/LoginScreen.qml"), {AuthBinding::dependencies},
         Transition::Default, controllerProperty<LoginController>()},
        {QStringLiteral("/register"), page("features/auth/RegisterScreen.qml"), {AuthBinding::dependencies},
         Transition::Default, controllerProperty<RegisterController>()},
        {QStringLiteral("/forgot-password"), page("features/auth/ForgotPasswordScreen.qml"),
         {ForgotPasswordBinding::dependencies}, Transition::Default, controllerProperty<ForgotPasswordController>()},
        {QStringLiteral("/terms"), page("features/terms/TermsScreen.qml"), {TermsBinding::dependencies},
         Transition::RightToLeft, controllerProperty<TermsController>()},
        // No binding: the page's only input is the build's contact number.
        {QStringLiteral("/contact-us"), page("features/contact_us/ContactUsScreen.qml"), {}, Transition::RightToLeft,
         [](ServiceRegistry&, const RouteContext&) {
             return QVariantMap{{QStringLiteral("contactNumber"), AppConfig::contactNumber()}};
         }},
    };
    return table;
}

} // namespace nestvale
