/*
 * Keeps the typed account texts and runs one-time-code requests with a pause between them.
 * requestCode starts sendCode, and a successful reply starts a countdown that a one-second ticker
 * lowers to 0. A new code needs both no running request and a countdown of 0, so changes to either
 * can alter canSendCaptcha. The ticker is created in onInit, and before that no countdown starts.
 */
#include "account_form_controller.h"

#include "features/auth/account_rules.h"
#include "platform/registry/service_registry.h"
#include "platform/time/clock.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"

namespace nestvale {

AccountFormController::AccountFormController(AuthRepository& authRepository, QObject* parent)
    : Controller(parent)
    , _authRepository(authRepository)
    , _sendingCaptcha([this] {
        // canSendCaptcha depends on whether a request is running, so its signal goes out along
        // with the flag's own.
        emit isSendingCaptchaChanged();
        emit canSendCaptchaChanged();
    })
{
}

AccountFormController::~AccountFormController() = default;

void AccountFormController::onInit()
{
    _countdownTicker = Clock::of(ServiceRegistry::instance()).createTicker(this);
    connect(_countdownTicker, &Ticker::ticked, this, &AccountFormController::onCountdownTick);
}

void AccountFormController::setCountryCode(const QString& code)
{
    if (_countryCode == code) return;
    _countryCode = code;
    emit countryCodeChanged();
}

void AccountFormController::updatePhone(const QString& text)
{
    _phone = text;
}

void AccountFormController::updateEmail(const QString& text)
{
    _email = text;
}

void AccountFormController::updatePassword(const QString& text)
{
    _password = text;
}

void AccountFormController::updateCaptcha(const QString& text)
{
    _captcha = text;
}

void AccountFormController::requestCode(CodeRequest request)
{
    if (!canSendCaptcha()) return;
    ActionOptions options;
    options.flag = &_sendingCaptcha;
    options.clearMessages = true;
    runAction(QStringLiteral("One-time code request"),
              [this, request = std::move(request)](Live live) { return sendCode(request, live); }, options);
}

// Takes the request by value so that its texts stay valid in the coroutine across the wait. A
// refusal or an exception only sets an error message; the countdown stays as it was and does not
// delay another try.
QCoro::Task<> AccountFormController::sendCode(CodeRequest request, Live live)
{
    try {
        // Two statements: g++ 12 mishandles co_await inside a conditional expression.
        ApiResponse reply;
        if (request.byEmail)
            reply = co_await live(_authRepository.sendEmailCode(request.to));
        else
            reply = co_await live(_authRepository.sendSmsCode(request.to));
        if (succeeded(reply)) {
            setSuccessMessage(request.sentText);
            startCountdown();
        } else {
            // The server's own message comes first; the caller's refusal text fills in when there
            // is none.
            setErrorMessage(messageOf(reply).value_or(request.refusedText));
        }
    } catch (const std::exception& error) {
        setErrorMessage(request.failedText(error));
    }
}

void AccountFormController::setCountdown(int value)
{
    if (_countdown == value) return;
    // Availability is read before and after the change, so its signal is sent only when it really
    // flips. Going from 60 to 59 announces just the countdown; going from 1 to 0 with no request
    // running announces both.
    const bool could = canSendCaptcha();
    _countdown = value;
    emit countdownChanged();
    if (could != canSendCaptcha()) emit canSendCaptchaChanged();
}

void AccountFormController::startCountdown()
{
    // Does nothing before onInit has made the ticker or after the controller has closed, for
    // instance when a reply arrives late.
    if (!_countdownTicker || isClosed()) return;
    setCountdown(kCountdownSeconds);
    _countdownTicker->stop();
    _countdownTicker->start(std::chrono::seconds(1));
}

void AccountFormController::onCountdownTick()
{
    // Reaches 0 on the 60th tick, when the code button comes back.
    if (_countdown > 1) {
        setCountdown(_countdown - 1);
        return;
    }
    // Stopped before 0 is announced, so a countdown started in response to that signal would not
    // be stopped again here.
    _countdownTicker->stop();
    setCountdown(0);
}

bool AccountFormController::succeeded(const ApiResponse& reply)
{
    return rest::isSuccess(reply);
}

std::optional<QString> AccountFormController::messageOf(const ApiResponse& reply)
{
    return rest::nonEmptyServerMessage(reply);
}

// --- tabbed forms ------------------------------------------------------------------

void TabbedAccountFormController::setCurrentTabIndex(int index)
{
    if (_currentTabIndex == index) return;
    _currentTabIndex = index;
    emit currentTabIndexChanged();
}

bool TabbedAccountFormController::isValidPhoneNumber() const
{
    // An empty number is turned down before the shared phone rule is asked.
    return !phone().isEmpty() && AccountRules::isValidPhone(phone());
}

} // namespace nestvale
