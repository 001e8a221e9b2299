#include "forgot_password_controller.h"

#include "features/auth/account_rules.h"
#include "platform/async/detached.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "repositories/auth_repository.h"
#include "services/app_error.h"

namespace nestvale {

ForgotPasswordController::ForgotPasswordController(QObject* parent) : AccountFormController(parent) {}

void ForgotPasswordController::setCurrentTabIndex(int index)
{
    if (_currentTabIndex == index) return;
    _currentTabIndex = index;
    emit currentTabIndexChanged();
}

void ForgotPasswordController::updateConfirmPassword(const QString& text)
{
    _confirmPassword = text;
}

bool ForgotPasswordController::isValidPhoneNumber() const
{
    return !phone().isEmpty() && AccountRules::isValidPhone(phone());
}

QString ForgotPasswordController::receiver() const
{
    return onEmailTab() ? email() : AccountRules::phoneAccount(countryCode(), phone());
}

bool ForgotPasswordController::validateForm()
{
    clearMessages();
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
    else if (password() != _confirmPassword)
        failure = "password_mismatch";
    if (!failure) return true;
    setErrorMessage(tr_(QLatin1String(failure)));
    return false;
}

// --- one-time code -----------------------------------------------------------------

void ForgotPasswordController::sendCaptcha()
{
    if (!canSendCaptcha() || isClosed()) return;
    runDetached(doSendCaptcha(), QStringLiteral("Reset code request"));
}

QCoro::Task<> ForgotPasswordController::doSendCaptcha()
{
    auto alive = guard();
    clearMessages();
    const bool byEmail = onEmailTab();
    if (byEmail && !AccountRules::isValidEmail(email())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_email")));
        co_return;
    }
    if (!byEmail && !isValidPhoneNumber()) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_phone")));
        co_return;
    }

    const QString to = receiver();
    setIsSendingCaptcha(true);
    try {
        ApiResponse reply;
        if (byEmail)
            reply = co_await authRepository().sendEmailCode(to);
        else
            reply = co_await authRepository().sendSmsCode(to);
        if (!alive) co_return;
        if (succeeded(reply)) {
            setSuccessMessage(tr_(QStringLiteral("verification_code_sent_to")) + QLatin1Char(' ') + to);
            startCountdown();
        } else {
            setErrorMessage(messageOf(reply).value_or(tr_(QStringLiteral("failed_to_send_code"))));
        }
    } catch (const std::exception& error) {
        if (!alive) co_return;
        setErrorMessage(tr_(QStringLiteral("unknown_error")) + QStringLiteral(": ") + errorText(error));
    }
    setIsSendingCaptcha(false);
}

// --- reset -------------------------------------------------------------------------

void ForgotPasswordController::resetPassword()
{
    if (isLoading() || isClosed()) return;
    if (!validateForm()) return;
    runDetached(doReset(), QStringLiteral("Password reset"));
}

QCoro::Task<> ForgotPasswordController::doReset()
{
    auto alive = guard();
    clearMessages();
    setIsLoading(true);
    const bool byEmail = onEmailTab();
    try {
        const ApiResponse reply = co_await authRepository().resetPassword(
            receiver(), captcha(), byEmail ? QStringLiteral("EMAIL") : QStringLiteral("SMS"),
            AccountRules::encodeSecret(password()));
        if (!alive) co_return;
        if (succeeded(reply)) {
            setSuccessMessage(tr_(QStringLiteral("password_reset_success")));
            after(std::chrono::seconds(2), [] {
                // Only this page: the user may have opened another on top.
                if (Router::instance().currentRoute() == u"/forgot-password") Router::instance().back();
            });
        } else {
            setErrorMessage(messageOf(reply).value_or(tr_(QStringLiteral("password_reset_failed"))));
        }
    } catch (const std::exception& error) {
        if (!alive) co_return;
        setErrorMessage(tr_(QStringLiteral("unknown_error")) + QStringLiteral(": ") + errorText(error));
    }
    setIsLoading(false);
}

} // namespace nestvale
