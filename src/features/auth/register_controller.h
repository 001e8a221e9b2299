#pragma once

#include "features/auth/account_form_controller.h"

#include <QCoroTask>
#include <QVariantMap>

namespace nestvale {

class AuthService;

/// Personal registration by phone number (tab 0) or e-mail address (tab 1),
/// followed by an automatic sign-in with the same account and password.
/// Values typed on either tab stay; each step uses the selected tab's.
class RegisterController : public nestvale::AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AuthBinding")
    /// The selected tab: 0 phone, 1 e-mail. The page's tab bar writes it.
    Q_PROPERTY(
        int currentTabIndex READ currentTabIndex WRITE setCurrentTabIndex NOTIFY currentTabIndexChanged)
    Q_PROPERTY(bool agreeTerms READ agreeTerms NOTIFY agreeTermsChanged)
    /// The fields' own messages after the last tap on the register button,
    /// by field: "phone", "email", "password", "confirmPassword", "captcha".
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)

public:
    explicit RegisterController(QObject* parent = nullptr);

    int currentTabIndex() const { return _currentTabIndex; }
    void setCurrentTabIndex(int index);
    bool agreeTerms() const { return _agreeTerms; }
    QVariantMap fieldErrors() const { return _fieldErrors; }
    QString confirmPassword() const { return _confirmPassword; }

    Q_INVOKABLE void updateConfirmPassword(const QString& text);
    Q_INVOKABLE void toggleAgreeTerms(bool checked);

    /// The typed phone number is not empty and has eight digits.
    Q_INVOKABLE bool isValidPhoneNumber() const;

    /// The register button: the fields' own checks, then validateForm(),
    /// then submitRegistration(), each only when the one before passed.
    Q_INVOKABLE void registerPressed();
    /// The fields' own checks; their messages go to fieldErrors.
    Q_INVOKABLE bool checkFields();
    /// The form check: the first failure becomes the error line.
    Q_INVOKABLE bool validateForm();
    /// Registers, then signs the new user in.
    Q_INVOKABLE void submitRegistration();
    /// Requests a one-time code for the selected tab's account.
    Q_INVOKABLE void sendCaptcha();

signals:
    void currentTabIndexChanged();
    void agreeTermsChanged();
    void fieldErrorsChanged();

protected:
    void onInit() override;

private:
    bool onEmailTab() const { return _currentTabIndex == 1; }
    QCoro::Task<> doSendCaptcha();
    QCoro::Task<> doSubmit();

    AuthService* _authService = nullptr;
    int _currentTabIndex = 0;
    QString _confirmPassword;
    bool _agreeTerms = false;
    QVariantMap _fieldErrors;
};

} // namespace nestvale
