#pragma once

#include "features/auth/account_form_controller.h"

#include <QCoroTask>

namespace nestvale {

class AuthService;

/// The sign-in: by password or by a one-time code, to a phone number or an
/// e-mail address. Shared by the entry page and the sign-in page, so the
/// entry page's choice sets the sign-in page's starting segment.
///
/// A successful sign-in hands the token to the session, which builds the
/// local accounts and opens the dashboard. An account whose deletion is
/// pending is offered a restore instead.
class LoginController : public nestvale::AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AuthBinding")
    Q_PROPERTY(LoginType loginType READ loginType NOTIFY loginTypeChanged)
    Q_PROPERTY(AccountInputType accountInputType READ accountInputType NOTIFY accountInputTypeChanged)

public:
    enum class LoginType
    {
        Password,
        Captcha
    };
    Q_ENUM(LoginType)
    enum class AccountInputType
    {
        Phone,
        Email
    };
    Q_ENUM(AccountInputType)

    explicit LoginController(QObject* parent = nullptr);

    LoginType loginType() const { return _loginType; }
    AccountInputType accountInputType() const { return _accountInputType; }

    /// Both clear the message lines.
    Q_INVOKABLE void setLoginType(nestvale::LoginController::LoginType type);
    Q_INVOKABLE void setAccountInputType(nestvale::LoginController::AccountInputType type);

    /// Signs in with what was typed; the values are not checked first.
    Q_INVOKABLE void login();
    /// Requests a one-time code for the typed account.
    Q_INVOKABLE void sendLoginCaptcha();
    /// Asks the server to stop the pending deletion of the account.
    Q_INVOKABLE void cancelDeactivation();

signals:
    void loginTypeChanged();
    void accountInputTypeChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> doLogin();
    QCoro::Task<> doSendCaptcha();
    QCoro::Task<> doCancelDeactivation();
    QCoro::Task<> offerRestore();

    QString account() const;

    AuthService* _authService = nullptr;
    LoginType _loginType = LoginType::Password;
    AccountInputType _accountInputType = AccountInputType::Phone;
};

} // namespace nestvale
