#pragma once

#include "platform/controller/controller.h"

#include <QString>

#include <functional>
#include <optional>

namespace nestvale {

class AuthRepository;
class Ticker;
struct ApiResponse;

/// What the sign-in, registration and reset pages share: the typed account
/// (country code and phone number, or e-mail address), password and code,
/// the one-time-code request with its countdown, and the page's busy flag and
/// message lines (the base's, under the names the pages use).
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
    Q_PROPERTY(bool isLoading READ busy NOTIFY busyChanged)
    /// A one-time-code request is running.
    Q_PROPERTY(bool isSendingCaptcha READ isSendingCaptcha NOTIFY isSendingCaptchaChanged)
    /// Seconds until another code may be requested; 0 when one may.
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    /// A code may be requested now.
    Q_PROPERTY(bool canSendCaptcha READ canSendCaptcha NOTIFY canSendCaptchaChanged)

public:
    static constexpr int kCountdownSeconds = 60;

    explicit AccountFormController(AuthRepository& authRepository, QObject* parent = nullptr);
    ~AccountFormController() override;

    QString countryCode() const { return _countryCode; }
    QString phone() const { return _phone; }
    QString email() const { return _email; }
    QString password() const { return _password; }
    QString captcha() const { return _captcha; }
    bool isLoading() const { return busy(); }
    bool isSendingCaptcha() const { return _sendingCaptcha.isOn(); }
    int countdown() const { return _countdown; }
    bool canSendCaptcha() const { return !isSendingCaptcha() && _countdown == 0; }

    // Typing: stored as typed, unchecked; the message lines stay.
    Q_INVOKABLE void setCountryCode(const QString& code);
    Q_INVOKABLE void updatePhone(const QString& text);
    Q_INVOKABLE void updateEmail(const QString& text);
    Q_INVOKABLE void updatePassword(const QString& text);
    Q_INVOKABLE void updateCaptcha(const QString& text);

signals:
    void countryCodeChanged();
    void isSendingCaptchaChanged();
    void countdownChanged();
    void canSendCaptchaChanged();

protected:
    void onInit() override;

    AuthRepository& authRepository() const { return _authRepository; }

    /// What a page says around a one-time-code request.
    struct CodeRequest
    {
        bool byEmail = false;
        /// The e-mail address, or the phone account ("852" + number).
        QString to;
        /// The success line.
        QString sentText;
        /// The error line when the server refuses without a message.
        QString refusedText;
        /// The error line when the request itself fails.
        std::function<QString(const std::exception&)> failedText;
    };
    /// Sends the code (the caller checked the account) and starts the
    /// countdown on success.
    void requestCode(CodeRequest request);

    /// The reply's envelope says success.
    static bool succeeded(const ApiResponse& reply);
    /// The reply's `message` as text; none when absent, null or empty.
    static std::optional<QString> messageOf(const ApiResponse& reply);

private:
    QCoro::Task<> sendCode(CodeRequest request, Live live);
    void setCountdown(int value);
    void startCountdown();
    void onCountdownTick();

    AuthRepository& _authRepository;
    Ticker* _countdownTicker = nullptr;
    BusyFlag _sendingCaptcha;

    QString _countryCode = QStringLiteral("852");
    QString _phone;
    QString _email;
    QString _password;
    QString _captcha;
    int _countdown = 0;
};

/// The phone-or-e-mail tab of the registration and reset pages, with the
/// repeated password.
class TabbedAccountFormController : public nestvale::AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the registration and reset controllers")
    /// The selected tab: 0 phone, 1 e-mail. The page's tab bar writes it.
    Q_PROPERTY(
        int currentTabIndex READ currentTabIndex WRITE setCurrentTabIndex NOTIFY currentTabIndexChanged)

public:
    using AccountFormController::AccountFormController;

    int currentTabIndex() const { return _currentTabIndex; }
    void setCurrentTabIndex(int index);
    QString confirmPassword() const { return _confirmPassword; }
    Q_INVOKABLE void updateConfirmPassword(const QString& text) { _confirmPassword = text; }
    /// The typed phone number is not empty and has eight digits.
    Q_INVOKABLE bool isValidPhoneNumber() const;

signals:
    void currentTabIndexChanged();

protected:
    bool onEmailTab() const { return _currentTabIndex == 1; }

private:
    int _currentTabIndex = 0;
    QString _confirmPassword;
};

} // namespace nestvale
