#pragma once

#include "features/auth/account_form_controller.h"

#include <QCoroTask>
#include <QVariantMap>

namespace nestvale {

class AuthService;

/// Personal registration by phone number (tab 0) or e-mail address (tab 1),
/// followed by an automatic sign-in with the same account and password.
/// Values typed on either tab stay; each step uses the selected tab's.
class RegisterController : public nestvale::TabbedAccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AuthBinding")
    Q_PROPERTY(bool agreeTerms READ agreeTerms NOTIFY agreeTermsChanged)
    /// The fields' own messages after the last tap on the register button,
    /// by field: "phone", "email", "password", "confirmPassword", "captcha".
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)

public:
    RegisterController(AuthRepository& authRepository, AuthService& authService, QObject* parent = nullptr);

    bool agreeTerms() const { return _agreeTerms; }
    QVariantMap fieldErrors() const { return _fieldErrors; }

    Q_INVOKABLE void toggleAgreeTerms(bool checked);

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
    void agreeTermsChanged();
    void fieldErrorsChanged();

private:
    QCoro::Task<> doSubmit(Live live);

    AuthService& _authService;
    bool _agreeTerms = false;
    QVariantMap _fieldErrors;
};

} // namespace nestvale
