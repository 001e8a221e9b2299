#include "sign_in_flow.h"

#include "platform/async/cancel_token.h"
#include "platform/http/app_error.h"
#include "platform/http/json_body.h"
#include "platform/jwt/jwt_payload.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"
#include "services/auth_service.h"
#include "services/session/account_flows.h"
#include "services/session/session_state.h"

#include <QPointer>

namespace nestvale {

namespace {

const QString kPreDeleted = QStringLiteral("PRE_DELETED");

/// The token of a sign-in reply: `data.token`. The sign-in page also takes
/// `data` as a JSON text of that object; the registration's own sign-in
/// does not. None when the reply holds no token.
std::optional<QString> tokenOf(const ApiResponse& reply, bool acceptJsonText)
{
    QJsonValue data = rest::payload(reply);
    if (acceptJsonText && data.isString()) {
        const std::optional<QJsonValue> decoded = JsonBody::decode(data.toString().toUtf8());
        data = decoded ? *decoded : QJsonValue();
    }
    if (!data.isObject() || !data.toObject().contains(QStringLiteral("token"))) return std::nullopt;
    return JsonBody::textForm(data.toObject().value(QStringLiteral("token")));
}

SignInResult signInFailure(QString text)
{
    return SignInResult{SignInResult::Outcome::Failed, std::move(text)};
}

/// The caller's own stop: its cancel token fired or went.
class CallerCancel
{
public:
    explicit CallerCancel(const CancelToken* cancel) : _given(cancel != nullptr), _cancel(cancel) {}
    bool fired() const { return _given && (!_cancel || _cancel->isCancelled()); }

private:
    bool _given;
    QPointer<const CancelToken> _cancel;
};

} // namespace

SignInFlow::SignInFlow(AuthRepository& auth, AccountFlows& accounts, SessionState& state)
    : _auth(&auth), _accounts(&accounts), _state(&state)
{
}

QCoro::Task<SignInResult> SignInFlow::signIn(QString account, QString channel, QString secret,
                                             const CancelToken* cancel)
{
    const CallerCancel cancelled(cancel);
    const Live live = _state->sessionLive();
    // Until the session starts, a failure puts back the token and status
    // found here: a guest stays a guest, a signed-in user keeps their token.
    const std::optional<QString> tokenBefore = _state->token();
    const std::optional<QString> statusBefore = _state->userStatus();
    auto putBack = [&] {
        _state->setToken(tokenBefore);
        _state->setUserStatus(statusBefore);
    };

    QString token;
    UserInfo user;
    try {
        const ApiResponse reply = co_await live(_auth->login(account, channel, secret));
        if (cancelled.fired()) co_return signInFailure({});
        if (!rest::isSuccess(reply))
            co_return signInFailure(rest::nonEmptyServerMessage(reply).value_or(QStringLiteral("登录失败，请检查您的凭据。")));
        const std::optional<QString> given = tokenOf(reply, true);
        if (!given) co_return signInFailure(QStringLiteral("登录成功，但未返回有效的令牌数据。"));
        token = *given;
        // The user's information is read with the new token.
        _state->setToken(token);
        user = co_await live(_auth->getUserInfo());
        if (cancelled.fired()) {
            putBack();
            co_return signInFailure({});
        }
    } catch (const ActionAbandoned&) {
        // Signed out, or another session started, meanwhile: that stands.
        co_return signInFailure({});
    } catch (const std::exception& error) {
        putBack();
        co_return signInFailure(errorText(error));
    }

    _state->setUserStatus(user.status);
    if (user.status == kPreDeleted) co_return SignInResult{SignInResult::Outcome::RestoreOffered, {}};

    const QString userId = JwtPayload::userIdOf(token);
    if (userId.isEmpty()) {
        putBack();
        co_return signInFailure(QStringLiteral("无法从令牌中解析出用户标识 (user_id)。"));
    }
    try {
        // Puts the session back by itself when it cannot start.
        co_await initializeSession(userId, token);
    } catch (const std::exception& error) {
        co_return signInFailure(errorText(error));
    }
    co_return SignInResult{SignInResult::Outcome::SignedIn, {}};
}

QCoro::Task<RegistrationResult> SignInFlow::registerAndSignIn(QString account, QString captcha, QString secret,
                                                              QString channel, const CancelToken* cancel)
{
    using Outcome = RegistrationResult::Outcome;
    const CallerCancel cancelled(cancel);
    const Live live = _state->sessionLive();
    ApiResponse signedIn;
    try {
        const ApiResponse registered = co_await live(_auth->register_(account, captcha, secret, channel));
        // The account exists now, but nobody waits for the sign-in any more.
        if (cancelled.fired()) co_return RegistrationResult{Outcome::Failed, {}, false};
        if (!rest::isSuccess(registered))
            co_return RegistrationResult{
                Outcome::Failed, rest::nonEmptyServerMessage(registered).value_or(QStringLiteral("注册失败")), true};

        signedIn = co_await live(_auth->login(account, channel, secret));
        if (cancelled.fired()) co_return RegistrationResult{Outcome::Failed, {}, false};
    } catch (const ActionAbandoned&) {
        co_return RegistrationResult{Outcome::Failed, {}, false};
    }
    if (!rest::isSuccess(signedIn)) co_return RegistrationResult{Outcome::SignInRefused, {}, false};

    const std::optional<QString> token = tokenOf(signedIn, false);
    if (!token)
        co_return RegistrationResult{Outcome::Failed, QStringLiteral("注册成功，但自动登录未返回有效的令牌数据。"),
                                     false};
    const QString userId = JwtPayload::userIdOf(*token);
    if (userId.isEmpty())
        co_return RegistrationResult{Outcome::Failed, QStringLiteral("无法从令牌中解析出用户标识 (user_id)。"), false};
    co_await initializeSession(userId, *token);
    co_return RegistrationResult{Outcome::SignedIn, {}, false};
}

QCoro::Task<> SignInFlow::initializeSession(QString userId, QString token)
{
    // A new session: whatever the previous one still runs writes nothing more.
    _state->endSessionWork();
    const Live live = _state->sessionLive();
    const std::optional<Account> before = _state->current();
    // A start that fails leaves the session as it was: the account current
    // before, with its own token (a guest when there was none), never the
    // temporary account below.
    auto restore = [this, before]() {
        _state->setToken(before ? before->token : std::nullopt);
        _state->setCurrent(before);
    };

    _state->setToken(token);
    // Not stored: it stands in until the accounts come from the server, so
    // the chat connection can start for the user at once.
    _state->setCurrent(Account{userId, QStringLiteral("temp"), QString(), token, SessionState::kPersonal, QString(),
                               std::nullopt, std::nullopt});
    try {
        try {
            co_await _accounts->rebuild(live, false);
        } catch (const std::exception&) {
            restore();
            throw;
        }
        const std::optional<Account> personal = _state->firstPersonal();
        if (!personal) {
            co_await _accounts->clear();
            throw AppError(QStringLiteral("Fatal: No personal account found after refresh."));
        }
        try {
            co_await _accounts->switchTo(live, *personal);
        } catch (const std::exception&) {
            restore();
            throw;
        }
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
        // Signed out meanwhile: the clear stands, nothing is put back.
        throw AppError(QStringLiteral("The session was ended while it started."));
    }
}

} // namespace nestvale
