#include "account_form_controller.h"

#include "platform/registry/service_registry.h"
#include "platform/time/clock.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"

namespace nestvale {

AccountFormController::AccountFormController(QObject* parent) : Controller(parent) {}

AccountFormController::~AccountFormController() = default;

void AccountFormController::onInit()
{
    _authRepository = ServiceRegistry::instance().find<AuthRepository>();
    _countdownTicker = Clock::of(ServiceRegistry::instance()).createTicker(this);
    connect(_countdownTicker, &Ticker::ticked, this, &AccountFormController::onCountdownTick);
}

void AccountFormController::onClose()
{
    if (_countdownTicker) _countdownTicker->stop();
    const auto tickers = findChildren<Ticker*>();
    for (Ticker* t : tickers)
        t->stop();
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

void AccountFormController::setIsLoading(bool on)
{
    if (_isLoading == on) return;
    _isLoading = on;
    emit isLoadingChanged();
}

void AccountFormController::setIsSendingCaptcha(bool on)
{
    if (_isSendingCaptcha == on) return;
    const bool could = canSendCaptcha();
    _isSendingCaptcha = on;
    emit isSendingCaptchaChanged();
    if (could != canSendCaptcha()) emit canSendCaptchaChanged();
}

void AccountFormController::setErrorMessage(const QString& text)
{
    if (_errorMessage == text) return;
    _errorMessage = text;
    emit errorMessageChanged();
}

void AccountFormController::setSuccessMessage(const QString& text)
{
    if (_successMessage == text) return;
    _successMessage = text;
    emit successMessageChanged();
}

void AccountFormController::clearMessages()
{
    setErrorMessage({});
    setSuccessMessage({});
}

void AccountFormController::setCountdown(int value)
{
    if (_countdown == value) return;
    const bool could = canSendCaptcha();
    _countdown = value;
    emit countdownChanged();
    if (could != canSendCaptcha()) emit canSendCaptchaChanged();
}

void AccountFormController::startCountdown()
{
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
    _countdownTicker->stop();
    setCountdown(0);
}

void AccountFormController::after(std::chrono::milliseconds delay, std::function<void()> then)
{
    if (isClosed()) return;
    Ticker* ticker = Clock::of(ServiceRegistry::instance()).createTicker(this);
    connect(ticker, &Ticker::ticked, this, [this, ticker, then = std::move(then)]() {
        ticker->stop();
        ticker->deleteLater();
        if (!isClosed()) then();
    });
    ticker->start(delay);
}

bool AccountFormController::succeeded(const ApiResponse& reply)
{
    return rest::isSuccess(reply);
}

std::optional<QString> AccountFormController::messageOf(const ApiResponse& reply)
{
    // An empty message would leave an empty line: the page's own text is
    // clearer.
    std::optional<QString> message = rest::serverMessage(reply);
    if (message && message->isEmpty()) return std::nullopt;
    return message;
}

} // namespace nestvale
