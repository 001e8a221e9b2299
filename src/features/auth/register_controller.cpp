/*
 * Registers an account by phone or e-mail and relies on AuthService to sign it in straight away.
 * registerPressed() runs two passes of checks: checkFields() fills a map with messages per field,
 * then validateForm() picks a single error line and adds the check of the terms. When both pass,
 * submitRegistration() starts doSubmit(), which turns the outcome into an error, a delayed return
 * or the dashboard. sendCaptcha() stands outside this chain and supplies the code the form asks
 * for.
 */
#include "register_controller.h"

#include "features/auth/account_rules.h"
#include "platform/i18n/translations.h"
#include "platform/async/cancel_token.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "repositories/auth_repository.h"
#include "platform/http/app_error.h"
#include "services/auth_service.h"
#include "utils/logger.h"

namespace nestvale {

RegisterController::RegisterController(AuthRepository& authRepository, AuthService& authService, QObject* parent)
    : TabbedAccountFormController(authRepository, parent)
    , _authService(authService)
{
}

void RegisterController::toggleAgreeTerms(bool checked)
{
    // Without this return, writing the same value again would notify the bindings for nothing.
    if (_agreeTerms == checked) return;
    _agreeTerms = checked;
    emit agreeTermsChanged();
}

// --- checks ------------------------------------------------------------------------

void RegisterController::registerPressed()
{
    if (isLoading() || isClosed()) return;
    // The checks short-circuit: while a field fails, validateForm() does not run, so the error
    // line keeps its text and unaccepted terms are not reported yet.
    if (checkFields() && validateForm()) submitRegistration();
}

bool RegisterController::checkFields()
{
    // Built from empty on each call, so a corrected field loses its old message.
    QVariantMap errors;
    auto fail = [&](const char* field, const char* key) {
        errors.insert(QLatin1String(field), tr_(QLatin1String(key)));
    };

    // Only an empty number is caught here. "1234" passes this pass and is refused by
    // validateForm(), in the error line instead of at the field.
    if (!onEmailTab() && phone().isEmpty()) fail("phone", "please_enter_phone");
    if (onEmailTab()) {
        if (email().isEmpty())
            fail("email", "please_enter_email");
        else if (!AccountRules::isValidEmail(email()))
            fail("email", "invalid_email_format");
    }
    // The empty case comes first; otherwise an empty password would get the length message.
    if (password().isEmpty())
        fail("password", "please_enter_password");
    else if (!AccountRules::hasPasswordLength(password()))
        fail("password", "password_length_error");
    else if (!AccountRules::hasLetter(password()))
        fail("password", "password_letter_error");
    else if (!AccountRules::hasDigit(password()))
        fail("password", "password_number_error");
    // Checked apart from the password rules, so both fields can be marked at once. Two empty texts
    // are equal, so then only the password field is marked.
    if (confirmPassword() != password()) fail("confirmPassword", "password_mismatch");
    if (captcha().isEmpty()) fail("captcha", "please_enter_verification_code");

    // The map is replaced and announced only when its content differs; repeating the same failed
    // tap sends no signal.
    if (errors != _fieldErrors) {
        _fieldErrors = errors;
        emit fieldErrorsChanged();
    }
    return errors.isEmpty();
}

bool RegisterController::validateForm()
{
    setErrorMessage({});
    QString failure;
    // After checkFields() has passed, only the phone format and the terms can still fail here. The
    // other branches matter when this method is called on its own.
    if (!onEmailTab() && !isValidPhoneNumber())
        failure = QStringLiteral("手机号格式不正确，请输入8位香港手机号");
    else if (onEmailTab() && !AccountRules::isValidEmail(email()))
        failure = QStringLiteral("邮箱格式不正确");
    else if (!AccountRules::hasPasswordLength(password()))
        failure = tr_(QStringLiteral("password_length_error"));
    else if (!AccountRules::hasLetter(password()))
        failure = QStringLiteral("密码需包含至少一个英文字母");
    else if (!AccountRules::hasDigit(password()))
        failure = QStringLiteral("密码需包含至少一个数字");
    else if (password() != confirmPassword())
        failure = QStringLiteral("两次输入的密码不一致");
    else if (captcha().isEmpty())
        failure = QStringLiteral("请输入验证码");
    else if (!_agreeTerms)
        failure = QStringLiteral("请同意条款及细则");
    if (failure.isEmpty()) return true;
    setErrorMessage(failure);
    return false;
}

// --- one-time code -----------------------------------------------------------------

void RegisterController::sendCaptcha()
{
    if (!canSendCaptcha() || isClosed()) return;
    clearMessages();
    const bool byEmail = onEmailTab();
    if (byEmail && !AccountRules::isValidEmail(email())) {
        setErrorMessage(QStringLiteral("请输入有效的邮箱地址"));
        return;
    }
    if (!byEmail && !isValidPhoneNumber()) {
        setErrorMessage(QStringLiteral("请输入有效的8位香港手机号"));
        return;
    }
    // Taken now: the line must name the account the code went to.
    const QString sentText = byEmail ? QStringLiteral("验证码已成功发送至 ") + email()
                                     : QStringLiteral("验证码已发送至 +") + countryCode() + QLatin1Char(' ') + phone();
    // The request and the text write the phone differently: country code "852" and number
    // "12345678" are sent as "+85212345678" but shown as "+852 12345678".
    requestCode({byEmail, byEmail ? email() : AccountRules::phoneAccount(countryCode(), phone()), sentText,
                 byEmail ? QStringLiteral("邮箱验证码发送失败") : QStringLiteral("短信验证码发送失败"),
                 [](const std::exception& error) {
                     // The details go to the debug log only; the user gets the fixed sentence
                     // below.
                     logger().debug(QStringLiteral("An unexpected error occurred while sending the captcha: ") +
                                    errorText(error));
                     return QStringLiteral("验证码发送失败，请稍后重试");
                 }});
}

// --- registration ------------------------------------------------------------------

void RegisterController::submitRegistration()
{
    // Nothing is checked here: a caller other than registerPressed() has to run the checks first.
    ActionOptions options;
    options.errorPrefix = QStringLiteral("发生未知错误: ");
    // The code-sent line stays; validateForm() already cleared the error line.
    runAction(QStringLiteral("Registration"), [this](Live live) { return doSubmit(live); }, options);
}

QCoro::Task<> RegisterController::doSubmit(Live live)
{
    // The tab is read once, before the request, so the account and the channel belong together
    // even if the user switches tabs while waiting.
    const bool byEmail = onEmailTab();
    const QString account = byEmail ? email() : AccountRules::phoneAccount(countryCode(), phone());
    const QString channel = byEmail ? QStringLiteral("EMAIL") : QStringLiteral("MOBILE");
    const RegistrationResult result = co_await live(
        _authService.registerAndSignIn(account, captcha(), AccountRules::encodeSecret(password()), channel,
                                       &cancelToken()));
    switch (result.outcome) {
    case RegistrationResult::Outcome::Failed:
        // A refusal by the server is shown in its own words. Other failures get the prefix here,
        // with the same wording as errorPrefix in submitRegistration().
        throw ActionFailure(result.refusedByServer ? result.failureText
                                                   : QStringLiteral("发生未知错误: ") + result.failureText);
    case RegistrationResult::Outcome::SignInRefused:
        // Set as a message instead of thrown, because the registration itself went through and the
        // coroutine still has to schedule the return.
        setErrorMessage(QStringLiteral("注册已成功，但自动登录失败。请返回登录页面手动登录。"));
        // The account exists now: back to the entry page to sign in by hand.
        closeOwnRouteAfter(std::chrono::seconds(3));
        break;
    case RegistrationResult::Outcome::SignedIn:
        // The session opened the dashboard unless it could not get the
        // account's token; the new user lands there either way.
        if (live.current()) Router::instance().offAll(Routes::dashboard());
        break;
    }
}

} // namespace nestvale
