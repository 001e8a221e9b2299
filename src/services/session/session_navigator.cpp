/*
 * Turns three signals of the session into what the user sees: two clear the page stack for a
 * single page, the third shows a snackbar. This object is each connection's context, so they end
 * with it.
 */
#include "session_navigator.h"

#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

SessionNavigator::SessionNavigator(AuthService& session, QObject* parent)
    : QObject(parent)
{
    connect(&session, &AuthService::accountSwitched, this, [] { Router::instance().offAll(Routes::dashboard()); });
    connect(&session, &AuthService::signedOut, this, [] { Router::instance().offAll(Routes::selection()); });
    connect(&session, &AuthService::accountSwitchFailed, this, [] {
        Feedback::instance().showSnackbar(QStringLiteral("切换失败"), QStringLiteral("无法获取账户凭证，请稍后重试。"));
    });
}

} // namespace nestvale
