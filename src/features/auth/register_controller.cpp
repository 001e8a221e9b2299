#include "register_controller.h"

#include "features/auth/account_rules.h"
#include "platform/async/detached.h"
#include "platform/http/json_body.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"
#include "services/app_error.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include <QJsonObject>

namespace nestvale {

RegisterController::RegisterController(QObject* parent) : AccountFormController(parent) {}

void RegisterController::onInit()
{
    AccountFormController::onInit();
    _authService = ServiceRegistry::instance().find<AuthService>();
}

void RegisterController::setCurrentTabIndex(int index)
{
    if (_currentTabIndex == index) return;
    _currentTabIndex = index;
    emit currentTabIndexChanged();
}

void RegisterController::updateConfirmPassword(const QString& text)
{
    _confirmPassword = text;
}

void RegisterController::toggleAgreeTerms(bool checked)
{
    if (_agreeTerms == checked) return;
    _agreeTerms = checked;
    emit agreeTermsChanged();
}

bool RegisterController::isValidPhoneNumber() const
{
    return !phone().isEmpty() && AccountRules::isValidPhone(phone());
}

// --- checks ------------------------------------------------------------------------

void RegisterController::registerPressed()
{
    if (isLoading() || isClosed()) return;
    if (checkFields() && validateForm()) submitRegistration();
}

bool RegisterController::checkFields()
{
    QVariantMap errors;
    auto fail = [&](const char* field, const char* key) {
        errors.insert(QLatin1String(field), tr_(QLatin1String(key)));
    };

    if (!onEmailTab() && phone().isEmpty()) fail("phone", "please_enter_phone");
    if (onEmailTab()) {
        if (email().isEmpty())
            fail("email", "please_enter_email");
        else if (!AccountRules::isValidEmail(email()))
            fail("email", "invalid_email_format");
    }
    if (password().isEmpty())
        fail("password", "please_enter_password");
    else if (!AccountRules::hasPasswordLength(password()))
        fail("password", "password_length_error");
    else if (!AccountRules::hasLetter(password()))
        fail("password", "password_letter_error");
    else if (!AccountRules::hasDigit(password()))
        fail("password", "password_number_error");
    if (_confirmPassword != password()) fail("confirmPassword", "password_mismatch");
    if (captcha().isEmpty()) fail("captcha", "please_enter_verification_code");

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
    else if (password() != _confirmPassword)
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
    runDetached(doSendCaptcha(), QStringLiteral("Registration code request"));
}

QCoro::Task<> RegisterController::doSendCaptcha()
{
    auto alive = guard();
    clearMessages();
    const bool byEmail = onEmailTab();
    if (byEmail && !AccountRules::isValidEmail(email())) {
        setErrorMessage(QStringLiteral("请输入有效的邮箱地址"));
        co_return;
    }
    if (!byEmail && !isValidPhoneNumber()) {
        setErrorMessage(QStringLiteral("请输入有效的8位香港手机号"));
        co_return;
    }

    setIsSendingCaptcha(true);
    // Taken now: the reply must report the account the code went to.
    const QString address = email();
    const QString code = countryCode();
    const QString number = phone();
    try {
        ApiResponse reply;
        if (byEmail)
            reply = co_await authRepository().sendEmailCode(address);
        else
            reply = co_await authRepository().sendSmsCode(AccountRules::phoneAccount(code, number));
        if (!alive) co_return;
        if (succeeded(reply)) {
            setSuccessMessage(byEmail
                                  ? QStringLiteral("验证码已成功发送至 ") + address
                                  : QStringLiteral("验证码已发送至 +") + code + QLatin1Char(' ') + number);
            startCountdown();
        } else {
            setErrorMessage(messageOf(reply).value_or(byEmail ? QStringLiteral("邮箱验证码发送失败")
                                                              : QStringLiteral("短信验证码发送失败")));
        }
    } catch (const std::exception& error) {
        logger().debug(QStringLiteral("An unexpected error occurred while sending the captcha: ") +
                       errorText(error));
        logger().debug(QStringLiteral("Stack trace: (not recorded)"));
        if (!alive) co_return;
        setErrorMessage(QStringLiteral("验证码发送失败，请稍后重试"));
    }
    setIsSendingCaptcha(false);
}

// --- registration ------------------------------------------------------------------

void RegisterController::submitRegistration()
{
    if (isLoading() || isClosed()) return;
    runDetached(doSubmit(), QStringLiteral("Registration"));
}

QCoro::Task<> RegisterController::doSubmit()
{
    auto alive = guard();
    setIsLoading(true);
    setErrorMessage({});

    const bool byEmail = onEmailTab();
    const QString account = byEmail ? email() : AccountRules::phoneAccount(countryCode(), phone());
    const QString channel = byEmail ? QStringLiteral("EMAIL") : QStringLiteral("MOBILE");
    const QString secret = AccountRules::encodeSecret(password());
    AuthService* session = _authService;
    try {
        const ApiResponse registered =
            co_await authRepository().register_(account, captcha(), secret, channel);
        if (!alive) co_return;
        if (!succeeded(registered)) {
            setErrorMessage(messageOf(registered).value_or(QStringLiteral("注册失败")));
            setIsLoading(false);
            co_return;
        }

        const ApiResponse signedIn = co_await authRepository().login(account, channel, secret);
        if (!alive) co_return;
        if (!succeeded(signedIn)) {
            setErrorMessage(QStringLiteral("注册已成功，但自动登录失败。请返回登录页面手动登录。"));
            // The account exists now: back to the entry page to sign in by hand.
            after(std::chrono::seconds(3), [] {
                if (Router::instance().currentRoute() == u"/register") Router::instance().back();
            });
            setIsLoading(false);
            co_return;
        }

        const QJsonValue data = rest::payload(signedIn);
        if (!data.isObject() || !data.toObject().contains(QStringLiteral("token")))
            throw PlainFailure(QStringLiteral("注册成功，但自动登录未返回有效的令牌数据。"));
        const QString token = JsonBody::textForm(data.toObject().value(QStringLiteral("token")));
        const QString userId = AccountRules::userIdOf(token);
        if (userId.isEmpty()) throw PlainFailure(QStringLiteral("无法从令牌中解析出用户标识 (user_id)。"));

        co_await session->initializeSession(userId, token);
        // The session opened the dashboard (which closed this page), unless it
        // could not get the account's token; the new user lands there either way.
        if (!alive) co_return;
        Router::instance().offAll(QStringLiteral("/dashboard"));
        co_return;
    } catch (const PlainFailure& failure) {
        if (!alive) co_return;
        setErrorMessage(QStringLiteral("发生未知错误: ") + failure.text);
    } catch (const std::exception& error) {
        if (!alive) co_return;
        setErrorMessage(QStringLiteral("发生未知错误: ") + errorText(error));
    }
    setIsLoading(false);
}

} // namespace nestvale
