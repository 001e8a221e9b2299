#pragma once

#include <QCoroTask>
#include <QString>

namespace nestvale {

class AccountFlows;
class AuthRepository;
class CancelToken;
class SessionState;
struct RegistrationResult;
struct SignInResult;

/// Sign-in, registration with its automatic sign-in, and the start of a
/// session. Until the session starts, a failure puts back what it found; a
/// sign-in whose session was cleared or replaced while it ran writes nothing.
class SignInFlow
{
public:
    SignInFlow(AuthRepository& auth, AccountFlows& accounts, SessionState& state);

    QCoro::Task<SignInResult> signIn(QString account, QString channel, QString secret, const CancelToken* cancel);
    QCoro::Task<RegistrationResult> registerAndSignIn(QString account, QString captcha, QString secret,
                                                      QString channel, const CancelToken* cancel);
    QCoro::Task<> initializeSession(QString userId, QString token);

private:
    AuthRepository* _auth;
    AccountFlows* _accounts;
    SessionState* _state;
};

} // namespace nestvale
