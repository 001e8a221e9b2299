#include "login_controller.h"

#include "features/auth/account_rules.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/json_body.h"
#include "platform/i18n/translations.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"
#include "services/app_error.h"
#include "services/auth_service.h"

#include <QJsonObject>

namespace nestvale {

namespace {

const QString kPreDeleted = QStringLiteral("PRE_DELETED");
const QString kNoToken = QStringLiteral("登录成功，但未返回有效的令牌数据。");

/// The sign-in reply's `data` as an object holding "token"; a JSON text is
/// read as the object it encodes.
QJsonObject tokenData(const QJsonValue& data)
{
    QJsonValue value = data;
    if (value.isString()) {
        const std::optional<QJsonValue> decoded = JsonBody::decode(value.toString().toUtf8());
        value = decoded ? *decoded : QJsonValue();
    }
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.contains(QStringLiteral("token"))) throw std::runtime_error("no token");
    return object;
}

} // namespace

LoginController::LoginController(QObject* parent) : AccountFormController(parent) {}

void LoginController::onInit()
{
    AccountFormController::onInit();
    _authService = ServiceRegistry::instance().find<AuthService>();
}

void LoginController::setLoginType(LoginType type)
{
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
    return _accountInputType == AccountInputType::Phone ? AccountRules::phoneAccount(countryCode(), phone())
                                                        : email();
}

// --- sign-in -----------------------------------------------------------------------

void LoginController::login()
{
    if (isLoading() || isClosed()) return;
    runDetached(doLogin(), QStringLiteral("Sign-in"));
}

QCoro::Task<> LoginController::doLogin()
{
    auto alive = guard();
    setIsLoading(true);
    clearMessages();

    // A sign-in that fails before the session starts leaves the session as
    // it found it: a guest stays a guest, a signed-in user keeps their token.
    const std::optional<QString> tokenBefore = _authService->token();
    const std::optional<QString> statusBefore = _authService->userStatus();
    bool tokenTaken = false;
    bool sessionStarting = false;
    AuthService* session = _authService;
    auto putBack = [&]() {
        if (tokenTaken && !sessionStarting) {
            session->setToken(tokenBefore);
            session->setUserStatus(statusBefore);
        }
    };

    try {
        const bool byPhone = accountInputType() == AccountInputType::Phone;
        const bool byPassword = loginType() == LoginType::Password;
        const QString channel =
            byPassword ? (byPhone ? QStringLiteral("MOBILE") : QStringLiteral("EMAIL"))
                       : (byPhone ? QStringLiteral("CAPTCHA_MOBILE") : QStringLiteral("CAPTCHA_EMAIL"));
        const QString secret = AccountRules::encodeSecret(byPassword ? password() : captcha());

        const ApiResponse reply = co_await authRepository().login(account(), channel, secret);
        if (!alive) co_return;
        if (!succeeded(reply))
            throw PlainFailure(messageOf(reply).value_or(QStringLiteral("登录失败，请检查您的凭据。")));

        QJsonObject data;
        try {
            data = tokenData(rest::payload(reply));
        } catch (const std::runtime_error&) {
            throw PlainFailure(kNoToken);
        }
        const QString token = JsonBody::textForm(data.value(QStringLiteral("token")));
        _authService->setToken(token);
        tokenTaken = true;

        const UserInfo user = co_await authRepository().getUserInfo();
        if (!alive) {
            putBack();
            co_return;
        }
        _authService->setUserStatus(user.status);

        if (user.status == kPreDeleted) {
            // The dialog is not awaited: the page is idle again while it is open.
            runDetached(offerRestore(), QStringLiteral("Account restore"));
        } else {
            const QString userId = AccountRules::userIdOf(token);
            if (userId.isEmpty())
                throw PlainFailure(QStringLiteral("无法从令牌中解析出用户标识 (user_id)。"));
            sessionStarting = true;
            co_await _authService->initializeSession(userId, token);
            if (!alive) co_return;
        }
    } catch (const PlainFailure& failure) {
        putBack();
        if (!alive) co_return;
        setErrorMessage(failure.text);
    } catch (const std::exception& error) {
        putBack();
        if (!alive) co_return;
        setErrorMessage(errorText(error));
    }
    setIsLoading(false);
}

QCoro::Task<> LoginController::offerRestore()
{
    auto alive = guard();
    const bool restore = co_await Feedback::instance().confirm(
        QStringLiteral("恢复账户"), QStringLiteral("您的账户正于注销冷静期，是否需要恢复账户？"),
        QStringLiteral("取消"), QStringLiteral("恢复"));
    if (!alive || !restore) co_return;
    cancelDeactivation();
}

// --- one-time code -----------------------------------------------------------------

void LoginController::sendLoginCaptcha()
{
    if (!canSendCaptcha() || isClosed()) return;
    runDetached(doSendCaptcha(), QStringLiteral("Sign-in code request"));
}

QCoro::Task<> LoginController::doSendCaptcha()
{
    auto alive = guard();
    clearMessages();
    const bool byPhone = accountInputType() == AccountInputType::Phone;
    if (byPhone && !AccountRules::isValidPhone(phone())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_phone")));
        co_return;
    }
    if (!byPhone && !AccountRules::isValidEmail(email())) {
        setErrorMessage(tr_(QStringLiteral("please_enter_valid_email")));
        co_return;
    }

    setIsSendingCaptcha(true);
    try {
        ApiResponse reply;
        if (byPhone)
            reply = co_await authRepository().sendSmsCode(account());
        else
            reply = co_await authRepository().sendEmailCode(email());
        if (!alive) co_return;
        if (succeeded(reply)) {
            setSuccessMessage(tr_(QStringLiteral("code_sent_success")));
            startCountdown();
        } else {
            setErrorMessage(messageOf(reply).value_or(tr_(QStringLiteral("failed_to_send_code"))));
        }
    } catch (const std::exception&) {
        if (!alive) co_return;
        setErrorMessage(tr_(QStringLiteral("unknown_error")));
    }
    setIsSendingCaptcha(false);
}

// --- pending deletion --------------------------------------------------------------

void LoginController::cancelDeactivation()
{
    if (isLoading() || isClosed()) return;
    runDetached(doCancelDeactivation(), QStringLiteral("Deletion cancellation"));
}

QCoro::Task<> LoginController::doCancelDeactivation()
{
    auto alive = guard();
    setIsLoading(true);
    clearMessages();
    try {
        const ApiResponse reply = co_await authRepository().cancelDeactivation();
        if (!alive) co_return;
        if (!succeeded(reply)) throw PlainFailure(messageOf(reply).value_or(QStringLiteral("取消注销失败")));
        setSuccessMessage(messageOf(reply).value_or(QStringLiteral("成功取消注销")));
        _authService->setUserStatus(std::nullopt);

        const std::optional<QString> token = _authService->token();
        const QString userId = token ? AccountRules::userIdOf(*token) : QString();
        if (!userId.isEmpty()) {
            co_await _authService->initializeSession(userId, *token);
            if (!alive) co_return;
        }
    } catch (const PlainFailure& failure) {
        if (!alive) co_return;
        setErrorMessage(failure.text);
    } catch (const std::exception& error) {
        if (!alive) co_return;
        setErrorMessage(errorText(error));
    }
    setIsLoading(false);
}

} // namespace nestvale
