#pragma once

#include "platform/controller/controller.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace nestvale {

class AuthRepository;
class Ticker;
struct ApiResponse;

/// What the sign-in, registration and reset pages share: the typed account
/// (country code and phone number, or e-mail address), password and code,
/// the busy flags, the one-time-code countdown and the two message lines
/// near the main button.
///
/// The typed texts live only here; the pages' fields are never filled from
/// them. Message texts are empty when there is no line to show.
class AccountFormController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the account pages' controllers")
    /// The chosen country calling code, without "+".
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY countryCodeChanged)
    /// The page's main request (sign-in, registration, reset) is running.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// A one-time-code request is running.
    Q_PROPERTY(bool isSendingCaptcha READ isSendingCaptcha NOTIFY isSendingCaptchaChanged)
    /// Seconds until another code may be requested; 0 when one may.
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    /// A code may be requested now.
    Q_PROPERTY(bool canSendCaptcha READ canSendCaptcha NOTIFY canSendCaptchaChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged)

public:
    static constexpr int kCountdownSeconds = 60;

    explicit AccountFormController(QObject* parent = nullptr);
    ~AccountFormController() override;

    QString countryCode() const { return _countryCode; }
    QString phone() const { return _phone; }
    QString email() const { return _email; }
    QString password() const { return _password; }
    QString captcha() const { return _captcha; }
    bool isLoading() const { return _isLoading; }
    bool isSendingCaptcha() const { return _isSendingCaptcha; }
    int countdown() const { return _countdown; }
    bool canSendCaptcha() const { return !_isSendingCaptcha && _countdown == 0; }
    QString errorMessage() const { return _errorMessage; }
    QString successMessage() const { return _successMessage; }

    // Typing: stored as typed, unchecked; the message lines stay.
    Q_INVOKABLE void setCountryCode(const QString& code);
    Q_INVOKABLE void updatePhone(const QString& text);
    Q_INVOKABLE void updateEmail(const QString& text);
    Q_INVOKABLE void updatePassword(const QString& text);
    Q_INVOKABLE void updateCaptcha(const QString& text);

signals:
    void countryCodeChanged();
    void isLoadingChanged();
    void isSendingCaptchaChanged();
    void countdownChanged();
    void canSendCaptchaChanged();
    void errorMessageChanged();
    void successMessageChanged();

protected:
    /// A failure whose text is shown as it stands (a server's message or one
    /// of the page's own texts), not in an error's text form.
    struct PlainFailure : std::runtime_error
    {
        explicit PlainFailure(QString text) : std::runtime_error(text.toStdString()), text(std::move(text)) {}
        QString text;
    };

    void onInit() override;
    void onClose() override;

    AuthRepository& authRepository() const { return *_authRepository; }

    void setIsLoading(bool on);
    void setIsSendingCaptcha(bool on);
    void setErrorMessage(const QString& text);
    void setSuccessMessage(const QString& text);
    void clearMessages();

    /// Sets the countdown to 60 and lowers it once a second until 0.
    void startCountdown();

    /// Runs `then` once, `delay` from now, unless the controller closed.
    void after(std::chrono::milliseconds delay, std::function<void()> then);

    /// The reply's envelope says success.
    static bool succeeded(const ApiResponse& reply);
    /// The reply's `message` as text; none when absent, null or empty.
    static std::optional<QString> messageOf(const ApiResponse& reply);

private:
    void setCountdown(int value);
    void onCountdownTick();

    AuthRepository* _authRepository = nullptr;
    Ticker* _countdownTicker = nullptr;

    QString _countryCode = QStringLiteral("852");
    QString _phone;
    QString _email;
    QString _password;
    QString _captcha;
    bool _isLoading = false;
    bool _isSendingCaptcha = false;
    int _countdown = 0;
    QString _errorMessage;
    QString _successMessage;
};

} // namespace nestvale
