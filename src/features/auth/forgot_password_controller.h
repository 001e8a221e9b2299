#pragma once

#include "features/auth/account_form_controller.h"

#include <QCoroTask>

namespace nestvale {

/// Sets a new password for a phone (tab 0) or e-mail (tab 1) account, proven
/// by a one-time code. Changes nothing on the device: no session starts.
class ForgotPasswordController : public nestvale::TabbedAccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by ForgotPasswordBinding")

public:
    explicit ForgotPasswordController(AuthRepository& authRepository, QObject* parent = nullptr);

    /// The form check: the first failure becomes the error line.
    Q_INVOKABLE bool validateForm();
    /// Requests a one-time code for the selected tab's account.
    Q_INVOKABLE void sendCaptcha();
    /// Checks the form, then sets the new password.
    Q_INVOKABLE void resetPassword();

private:
    QString receiver() const;
    QCoro::Task<> doReset(Live live);
};

} // namespace nestvale
