#include "auth_guard_service.h"

#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <QCoroTask>

namespace nestvale {

namespace {

QCoro::Task<> offerSignIn()
{
    // A tap beside the dialog must not dismiss it: the user chooses.
    const bool toSignIn = co_await Feedback::instance().confirm(
        QStringLiteral("需要登录"), QStringLiteral("此功能需要登录后才能使用，是否立即登录？"),
        QStringLiteral("取消"), QStringLiteral("前往登录"), /*dismissible=*/false);
    if (toSignIn) Router::instance().push(Routes::selection());
}

} // namespace

bool AuthGuardService::requireAuth()
{
    if (AuthService::currentToken()) return true;
    runDetached(offerSignIn(), QStringLiteral("The sign-in dialog"));
    return false;
}

} // namespace nestvale
