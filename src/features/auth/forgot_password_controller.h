#pragma once

#include "features/auth/account_form_controller.h"

#include <QCoroTask>

namespace nestvale {

/// Sets a new password for a phone (tab 0) or e-mail (tab 1) account, proven
/// by a one-time code. Changes nothing on the device: no session starts.
class ForgotPasswordController : public nestvale::AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by ForgotPasswordBinding")
    /// The selected tab: 0 phone, 1 e-mail. The page's tab bar writes it.
    Q_PROPERTY(
        int currentTabIndex READ currentTabIndex WRITE setCurrentTabIndex NOTIFY currentTabIndexChanged)

public:
    explicit ForgotPasswordController(QObject* parent = nullptr);

    int currentTabIndex() const { return _currentTabIndex; }
    void setCurrentTabIndex(int index);
    QString confirmPassword() const { return _confirmPassword; }

    Q_INVOKABLE void updateConfirmPassword(const QString& text);
    /// The typed phone number is not empty and has eight digits.
    Q_INVOKABLE bool isValidPhoneNumber() const;

    /// The form check: the first failure becomes the error line.
    Q_INVOKABLE bool validateForm();
    /// Requests a one-time code for the selected tab's account.
    Q_INVOKABLE void sendCaptcha();
    /// Checks the form, then sets the new password.
    Q_INVOKABLE void resetPassword();

signals:
    void currentTabIndexChanged();

private:
    bool onEmailTab() const { return _currentTabIndex == 1; }
    QString receiver() const;
    QCoro::Task<> doSendCaptcha();
    QCoro::Task<> doReset();

    int _currentTabIndex = 0;
    QString _confirmPassword;
};

} // namespace nestvale
