/*
 * Resets a password in two separate requests: sendCaptcha() asks for a code, and resetPassword()
 * later sends that code with the new password. Both take the account from receiver(), which
 * follows the tab selected at the moment of the call. Mistakes in the form become an error line
 * before a request goes out, while a refusal by the server is thrown as ActionFailure inside the
 * action.
 */
#include "forgot_password_controller.h"

#include "features/auth/account_rules.h"
#include "platform/i18n/translations.h"
#include "repositories/auth_repository.h"
#include "platform/http/app_error.h"

namespace nestvale {

ForgotPasswordController::ForgotPasswordController(AuthRepository& authRepository, QObject* parent)
    : TabbedAccountFormController(authRepository, parent)
{
}

QString ForgotPasswordController::receiver() const
{
    // Country code "852" and number "12345678" give "+85212345678"; an e-mail address goes out as
    // typed.
    return onEmailTab() ? email() : AccountRules::phoneAccount(countryCode(), phone());
}

bool ForgotPasswordController::validateForm()
{
    clearMessages();
    // Only the first failure is kept, so the order of the branches decides what the user reads:
    // account, code, then password. "abc" gets the length message; "abcdefgh" passes length and
    // letter and gets the digit message.
    const char* failure = nullptr;
    if (onEmailTab() && !AccountRules::isValidEmail(email()))
        failure = "please_enter_valid_email";
    else if (!onEmailTab() && !isValidPhoneNumber())
        failure = "please_enter_valid_phone";
    else if (captcha().isEmpty())
        failure = "please_enter_verification_code";
    else if (!AccountRules::hasPasswordLength(password()))
        failure = "password_length_error";
    else if (!AccountRules::hasLetter(password()))
        failure = "password_letter_error";
    else if (!AccountRules::hasDigit(password()))
        failure = "password_number_error";
    else if (password() != confirmPassword())
        failure = "password_mismatch";
    if (!failure) return true;
    setErrorMessage(tr_(QLatin1String(failure)));
    return false;
}

// --- one-time code -----------------------------------------------------------------

void ForgotPasswordController::sendCaptcha()
{
    if (!canSendCaptcha() || isClosed()) return;
    clearMessages();
    const bool byEmail = onEmailTab();
    if (byEmail && !AccountRules::isValidEmail(email())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_email")));
        return;
    }
    if (!byEmail && !isValidPhoneNumber()) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_phone")));
        return;
    }
    // Taken once, so the request and the success text name the same account.
    const QString to = receiver();
    requestCode({byEmail, to, tr_(QStringLiteral("verification_code_sent_to")) + QLatin1Char(' ') + to,
                 tr_(QStringLiteral("failed_to_send_code")), [](const std::exception& error) {
                     return tr_(QStringLiteral("unknown_error")) + QStringLiteral(": ") + errorText(error);
                 }});
}

// --- reset -------------------------------------------------------------------------

void ForgotPasswordController::resetPassword()
{
    // validateForm() comes last because it clears and rewrites the message lines; a tap during a
    // running action leaves them as they are.
    if (busy() || isClosed() || !validateForm()) return;
    ActionOptions options;
    options.errorPrefix = tr_(QStringLiteral("unknown_error")) + QStringLiteral(": ");
    options.clearMessages = true;
    runAction(QStringLiteral("Password reset"), [this](Live live) { return doReset(live); }, options);
}

QCoro::Task<> ForgotPasswordController::doReset(Live live)
{
    const bool byEmail = onEmailTab();
    // The arguments are evaluated before the coroutine suspends, so switching tabs or typing while
    // the request runs does not change what was sent.
    const ApiResponse reply = co_await live(authRepository().resetPassword(
        receiver(), captcha(), byEmail ? QStringLiteral("EMAIL") : QStringLiteral("SMS"),
        AccountRules::encodeSecret(password())));
    // The server's own message wins over the translated fallback. Throwing also skips the success
    // line and the closing of the page.
    if (!succeeded(reply)) throw ActionFailure(messageOf(reply).value_or(tr_(QStringLiteral("password_reset_failed"))));
    setSuccessMessage(tr_(QStringLiteral("password_reset_success")));
    closeOwnRouteAfter(std::chrono::seconds(2));
}

} // namespace nestvale
