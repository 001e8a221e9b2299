/*
 * Signs a user in by passing an account, a channel name and an encoded secret to AuthService, then
 * acts on the outcome. The login type and the account input type together choose these values. If
 * a restore is offered, a detached dialog can lead on to cancelDeactivation(), which on success
 * starts the session from the token AuthService holds.
 */
#include "login_controller.h"

#include "features/auth/account_rules.h"
#include "platform/async/cancel_token.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/jwt/jwt_payload.h"
#include "repositories/auth_repository.h"
#include "services/auth_service.h"

namespace nestvale {

LoginController::LoginController(AuthRepository& authRepository, AuthService& authService, QObject* parent)
    : AccountFormController(authRepository, parent)
    , _authService(authService)
{
}

void LoginController::setLoginType(LoginType type)
{
    // The signal is sent only for a real change, but the messages below are cleared even when the
    // same type is chosen again.
    if (_loginType != type) {
        _loginType = type;
        emit loginTypeChanged();
    }
    clearMessages();
}

void LoginController::setAccountInputType(AccountInputType type)
{
    if (_accountInputType != type) {
        _accountInputType = type;
        emit accountInputTypeChanged();
    }
    clearMessages();
}

QString LoginController::account() const
{
    // Text typed into the input that is not selected is kept and ignored.
    return _accountInputType == AccountInputType::Phone ? AccountRules::phoneAccount(countryCode(), phone())
                                                        : email();
}

// --- sign-in -----------------------------------------------------------------------

void LoginController::login()
{
    runAction(QStringLiteral("Sign-in"), [this](Live live) { return doLogin(live); }, ActionOptions::clearing());
}

QCoro::Task<> LoginController::doLogin(Live live)
{
    const bool byPhone = accountInputType() == AccountInputType::Phone;
    const bool byPassword = loginType() == LoginType::Password;
    // The two choices give four channels. An e-mail address with a one-time code gives
    // "CAPTCHA_EMAIL", and the secret is then the code: "123456" is encoded as "MTIzNDU2".
    const QString channel = byPassword ? (byPhone ? QStringLiteral("MOBILE") : QStringLiteral("EMAIL"))
                                       : (byPhone ? QStringLiteral("CAPTCHA_MOBILE") : QStringLiteral("CAPTCHA_EMAIL"));
    const QString secret = AccountRules::encodeSecret(byPassword ? password() : captcha());

    const SignInResult result = co_await live(_authService.signIn(account(), channel, secret, &cancelToken()));
    switch (result.outcome) {
    case SignInResult::Outcome::Failed:
        // Thrown instead of set as a message here, so the failure reaches the action started in
        // login().
        throw ActionFailure(result.failureText);
    case SignInResult::Outcome::RestoreOffered:
        // Not awaited: the page is idle again while the dialog is open.
        runDetached(offerRestore(live), QStringLiteral("Account restore"));
        break;
    case SignInResult::Outcome::SignedIn:
        break;
    }
}

QCoro::Task<> LoginController::offerRestore(Live live)
{
    // Declining sends nothing to the server, so the deletion stays pending.
    const bool restore = co_await live(Feedback::instance().confirm(
        QStringLiteral("恢复账户"), QStringLiteral("您的账户正于注销冷静期，是否需要恢复账户？"), QStringLiteral("取消"),
        QStringLiteral("恢复")));
    // This coroutine runs detached from the sign-in action, so the cancellation starts an action
    // of its own, with its own clearing of messages and its own error handling.
    if (restore) cancelDeactivation();
}

// --- one-time code -----------------------------------------------------------------

void LoginController::sendLoginCaptcha()
{
    if (!canSendCaptcha() || isClosed()) return;
    clearMessages();
    const bool byPhone = accountInputType() == AccountInputType::Phone;
    if (byPhone && !AccountRules::isValidPhone(phone())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_phone")));
        return;
    }
    if (!byPhone && !AccountRules::isValidEmail(email())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_email")));
        return;
    }
    // The first value says whether the code goes by e-mail, hence the negation. The callback drops
    // the exception's text, so the user sees just the general message.
    requestCode({!byPhone, account(), tr_(QStringLiteral("code_sent_success")),
                 tr_(QStringLiteral("failed_to_send_code")),
                 [](const std::exception&) { return tr_(QStringLiteral("unknown_error")); }});
}

// --- pending deletion --------------------------------------------------------------

void LoginController::cancelDeactivation()
{
    runAction(QStringLiteral("Deletion cancellation"), [this](Live live) { return doCancelDeactivation(live); },
              ActionOptions::clearing());
}

QCoro::Task<> LoginController::doCancelDeactivation(Live live)
{
    const ApiResponse reply = co_await live(authRepository().cancelDeactivation());
    // A refusal leaves here, before the stored user status or the session is touched.
    if (!succeeded(reply)) throw ActionFailure(messageOf(reply).value_or(QStringLiteral("取消注销失败")));
    setSuccessMessage(messageOf(reply).value_or(QStringLiteral("成功取消注销")));
    // Cleared ahead of the session start, and also when no session can be started below.
    _authService.setUserStatus(std::nullopt);

    const std::optional<QString> token = _authService.token();
    // A missing token and a token without a user id both end as an empty text, and then no session
    // is started although the success line stays. A non-empty id implies that the token exists,
    // which makes the dereference below valid.
    const QString userId = token ? JwtPayload::userIdOf(*token) : QString();
    if (!userId.isEmpty()) co_await live(_authService.initializeSession(userId, *token));
}

} // namespace nestvale
