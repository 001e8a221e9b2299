#include "auth_service.h"

#include "config/app_config.h"
#include "platform/async/cancel_token.h"
#include "platform/feedback/feedback.h"
#include "platform/http/json_body.h"
#include "platform/jwt/jwt_payload.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "repositories/auth_repository.h"
#include "repositories/support/envelope.h"
#include "repositories/tenant_repository.h"
#include "platform/http/app_error.h"
#include "services/database_service.h"
#include "utils/logger.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace nestvale {

namespace {

const QString kPersonal = QStringLiteral("personal");
const QString kBusiness = QStringLiteral("business");
const QString kCurrentAccountKey = QStringLiteral("current_account_id");
// The id alone does not name an account: a user and an organisation may
// share one. Rows written before this key existed name the id only.
const QString kCurrentAccountTypeKey = QStringLiteral("current_account_type");

// The session services alive, oldest first; the statics answer from the
// latest (a second one built and dropped must not silence the first).
QList<AuthService*>& liveServices()
{
    static QList<AuthService*> services;
    return services;
}

AuthService* live()
{
    return liveServices().isEmpty() ? nullptr : liveServices().constLast();
}

SessionSnapshot& guestSnapshot()
{
    // Read and written on the UI thread only.
    static SessionSnapshot snapshot;
    return snapshot;
}

/// The kind a token for this account is requested and issued for.
QString kindOf(const Account& account)
{
    return account.type == kBusiness ? QStringLiteral("TENANT") : QStringLiteral("USER");
}

/// Present, readable and not run out. The claims are not signed for us: they
/// only tell whether asking the server for a new token is worth it.
bool isLive(const std::optional<QString>& token)
{
    if (!token) return false;
    const std::optional<JwtPayload> payload = JwtPayload::decode(*token);
    return payload && !payload->isExpired();
}

/// Live and issued for the account's kind.
bool fits(const std::optional<QString>& token, const Account& account)
{
    if (!isLive(token)) return false;
    return JwtPayload::decode(*token)->stringClaim(QStringLiteral("id_type")) == kindOf(account);
}

bool sameAccount(const Account& a, const Account& b)
{
    return a.accountId == b.accountId && a.type == b.type;
}

QVariant orNone(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

/// Thrown into a caller whose session service went away while it waited.
struct SessionGone : std::runtime_error
{
    SessionGone() : std::runtime_error("The session service was closed") {}
};

void ensureAlive(const QPointer<AuthService>& self)
{
    if (!self) throw SessionGone();
}

void showSwitchFailed()
{
    Feedback::instance().showSnackbar(QStringLiteral("切换失败"),
                                      QStringLiteral("无法获取账户凭证，请稍后重试。"));
}

} // namespace

AuthService::AuthService(AuthRepository& auth, TenantRepository& tenants, AppDatabase& database,
                         QObject* parent)
    : QObject(parent), _auth(&auth), _tenants(&tenants), _db(&database)
{
    liveServices().append(this);
    installRequestSession();
}

AuthService::~AuthService()
{
    liveServices().removeOne(this);
}

// --- statics ---------------------------------------------------------------------

std::optional<QString> AuthService::currentToken()
{
    const AuthService* s = live();
    return s ? s->_token : guestSnapshot().token;
}

std::optional<QString> AuthService::currentStatus()
{
    const AuthService* s = live();
    return s ? s->_userStatus : guestSnapshot().userStatus;
}

bool AuthService::isCurrentAccountTenant()
{
    const AuthService* s = live();
    return s ? s->isTenant() : guestSnapshot().isTenant;
}

void AuthService::publish(SessionSnapshot snapshot)
{
    guestSnapshot() = std::move(snapshot);
    installRequestSession();
}

void AuthService::installRequestSession()
{
    RequestSession::setSource([] { return SessionSnapshot{currentToken(), currentStatus(), isCurrentAccountTenant()}; });
}

void AuthService::clear()
{
    guestSnapshot() = SessionSnapshot{};
}

// --- state -------------------------------------------------------------------------

bool AuthService::isTenant() const
{
    return _current && _current->type == kBusiness;
}

std::optional<LocalOwner> AuthService::currentOwner() const
{
    if (!_current) return std::nullopt;
    return LocalOwner{_current->accountId, _current->type};
}

std::optional<SessionAccount> AuthService::currentAccount() const
{
    if (!_current) return std::nullopt;
    return SessionAccount{_current->accountId, _current->name, _current->avatarUrl};
}

QVariantMap AuthService::toVariantMap(const Account& a)
{
    return {{QStringLiteral("accountId"), a.accountId},      {QStringLiteral("name"), a.name},
            {QStringLiteral("avatarUrl"), a.avatarUrl},      {QStringLiteral("type"), a.type},
            {QStringLiteral("summary"), a.summary},          {QStringLiteral("subtype"), orNone(a.subtype)},
            {QStringLiteral("position"), orNone(a.position)}};
}

QVariantMap AuthService::currentAccountMap() const
{
    return _current ? toVariantMap(*_current) : QVariantMap();
}

QVariantList AuthService::accountList() const
{
    QVariantList out;
    for (const Account& a : _accounts)
        out.append(toVariantMap(a));
    return out;
}

QVariantMap AuthService::tenantVerificationMap() const
{
    if (!_tenantVerification) return {};
    return {{QStringLiteral("createTime"), _tenantVerification->createTime},
            {QStringLiteral("status"), TenantVerificationStatusUtil::name(_tenantVerification->status)}};
}

void AuthService::setUserStatus(std::optional<QString> status)
{
    if (_userStatus == status) return;
    _userStatus = std::move(status);
    emit userStatusChanged();
}

void AuthService::setToken(std::optional<QString> token)
{
    setTokenValue(std::move(token));
}

// --- signing in -------------------------------------------------------------------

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

} // namespace

QCoro::Task<SignInResult> AuthService::signIn(QString account, QString channel, QString secret,
                                              const CancelToken* cancel)
{
    QPointer<AuthService> self(this);
    QPointer<const CancelToken> cancelled(cancel);
    auto isCancelled = [&] { return cancel && (!cancelled || cancelled->isCancelled()); };
    // Until the session starts, a failure puts back the token and status
    // found here: a guest stays a guest, a signed-in user keeps their token.
    const std::optional<QString> tokenBefore = _token;
    const std::optional<QString> statusBefore = _userStatus;
    auto putBack = [&] {
        if (!self) return;
        setTokenValue(tokenBefore);
        setUserStatus(statusBefore);
    };

    QString token;
    UserInfo user;
    try {
        const ApiResponse reply = co_await _auth->login(account, channel, secret);
        if (!self || isCancelled()) co_return signInFailure({});
        if (!rest::isSuccess(reply))
            co_return signInFailure(rest::nonEmptyServerMessage(reply).value_or(QStringLiteral("登录失败，请检查您的凭据。")));
        const std::optional<QString> given = tokenOf(reply, true);
        if (!given) co_return signInFailure(QStringLiteral("登录成功，但未返回有效的令牌数据。"));
        token = *given;
        // The user's information is read with the new token.
        setTokenValue(token);
        user = co_await _auth->getUserInfo();
        if (!self || isCancelled()) {
            putBack();
            co_return signInFailure({});
        }
    } catch (const std::exception& error) {
        putBack();
        co_return signInFailure(errorText(error));
    }

    setUserStatus(user.status);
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

QCoro::Task<RegistrationResult> AuthService::registerAndSignIn(QString account, QString captcha, QString secret,
                                                               QString channel, const CancelToken* cancel)
{
    using Outcome = RegistrationResult::Outcome;
    QPointer<AuthService> self(this);
    QPointer<const CancelToken> cancelled(cancel);
    auto isCancelled = [&] { return !self || (cancel && (!cancelled || cancelled->isCancelled())); };
    const ApiResponse registered = co_await _auth->register_(account, captcha, secret, channel);
    // The account exists now, but nobody waits for the sign-in any more.
    if (isCancelled()) co_return RegistrationResult{Outcome::Failed, {}, false};
    if (!rest::isSuccess(registered))
        co_return RegistrationResult{Outcome::Failed, rest::nonEmptyServerMessage(registered).value_or(QStringLiteral("注册失败")), true};

    const ApiResponse signedIn = co_await _auth->login(account, channel, secret);
    if (isCancelled()) co_return RegistrationResult{Outcome::Failed, {}, false};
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

void AuthService::setTokenValue(std::optional<QString> token)
{
    if (_token == token) return;
    _token = std::move(token);
    emit tokenChanged();
}

void AuthService::setCurrent(std::optional<Account> account)
{
    if (_current == account) return;
    const bool wasTenant = isTenant();
    _current = std::move(account);
    emit currentAccountChanged();
    if (wasTenant != isTenant()) emit isTenantChanged();
}

void AuthService::setAccounts(QList<Account> accounts)
{
    if (_accounts == accounts) return;
    _accounts = std::move(accounts);
    emit accountsChanged();
}

void AuthService::setVerification(std::optional<TenantVerification> verification)
{
    if (_tenantVerification == verification) return;
    _tenantVerification = std::move(verification);
    emit tenantVerificationChanged();
}

bool AuthService::replaceEntry(const Account& account)
{
    for (qsizetype i = 0; i < _accounts.size(); ++i) {
        if (sameAccount(_accounts[i], account)) {
            if (_accounts[i] != account) {
                _accounts[i] = account;
                emit accountsChanged();
            }
            return true;
        }
    }
    return false;
}

std::optional<Account> AuthService::firstPersonal() const
{
    for (const Account& a : _accounts) {
        if (a.type == kPersonal) return a;
    }
    return std::nullopt;
}

void AuthService::updateIdTokenMap()
{
    QHash<QString, std::optional<QString>> map;
    if (const std::optional<Account> personal = firstPersonal()) {
        for (const Account& a : _accounts) {
            const QString key =
                a.type == kBusiness ? personal->accountId + QLatin1Char('_') + a.accountId : a.accountId;
            map.insert(key, a.token);
        }
    }
    _idTokenMap = std::move(map);
}

// --- storage -----------------------------------------------------------------------

QCoro::Task<> AuthService::loadAccountsFromDb()
{
    QPointer<AuthService> self(this);
    QList<Account> rows = co_await _db->getAllAccounts();
    ensureAlive(self);
    if (!rows.isEmpty()) setAccounts(std::move(rows));
    updateIdTokenMap();
}

QCoro::Task<> AuthService::saveAccountsToDb(QList<AccountsCompanion> records)
{
    // The table is keyed by (id, type): a server list naming one organisation
    // twice must not cost the user every account.
    QList<AccountsCompanion> unique;
    QSet<QPair<QString, QString>> seen;
    for (AccountsCompanion& c : records) {
        const QPair<QString, QString> key{c.accountId.value_or(QString()), c.type.value_or(QString())};
        if (seen.contains(key)) {
            logger().warning(QStringLiteral("Account %1 (%2) was listed twice; the later entry is dropped")
                                 .arg(key.first, key.second));
            continue;
        }
        seen.insert(key);
        unique.append(std::move(c));
    }
    co_await _db->replaceAllAccounts(std::move(unique));
}

// --- restore -----------------------------------------------------------------------

QCoro::Task<AuthService*> AuthService::init()
{
    QPointer<AuthService> self(this);
    co_await checkSession();
    ensureAlive(self);
    co_return this;
}

QCoro::Task<> AuthService::checkSession()
{
    QPointer<AuthService> self(this);
    co_await loadAccountsFromDb();
    ensureAlive(self);
    if (_accounts.isEmpty()) co_return;

    const std::optional<QString> currentId = co_await _db->getKv(kCurrentAccountKey);
    ensureAlive(self);
    const std::optional<QString> currentType = co_await _db->getKv(kCurrentAccountTypeKey);
    ensureAlive(self);
    std::optional<Account> candidate;
    if (currentId) {
        const auto it = std::find_if(_accounts.cbegin(), _accounts.cend(), [&](const Account& a) {
            return a.accountId == *currentId && (!currentType || a.type == *currentType);
        });
        if (it != _accounts.cend()) candidate = *it;
    }
    if (!candidate) candidate = firstPersonal();

    // The kind is not tested here: a switch renews a token of the wrong kind.
    if (!candidate || !isLive(candidate->token)) {
        const bool tokensPersist = co_await _db->tokensPersist();
        ensureAlive(self);
        if (!tokensPersist) {
            // The secret store did not answer, so every stored token reads as
            // none: a locked keyring must not cost the user the local data.
            logger().warning(
                QStringLiteral("The previous session is not restored: stored tokens cannot be read "
                               "in this run. The local accounts are kept; this run is a guest's."));
            setAccounts({});
            _idTokenMap.clear();
            co_return;
        }
        co_await clearSession();
        co_return;
    }
    // Token first: whoever follows the current account finds it in place.
    setTokenValue(candidate->token);
    setCurrent(candidate);
    co_await fetchTenantVerificationStatus();
}

// --- sign-in -----------------------------------------------------------------------

QCoro::Task<> AuthService::initializeSession(QString userId, QString token)
{
    QPointer<AuthService> self(this);
    const std::optional<Account> before = _current;
    // A start that fails leaves the session as it was: the account current
    // before, with its own token (a guest when there was none), never the
    // temporary account below.
    auto restore = [this, before]() {
        setTokenValue(before ? before->token : std::nullopt);
        setCurrent(before);
    };

    setTokenValue(token);
    // Not stored: it stands in until the accounts come from the server, so
    // the chat connection can start for the user at once.
    setCurrent(Account{userId, QStringLiteral("temp"), QString(), token, kPersonal, QString(), std::nullopt,
                       std::nullopt});

    std::optional<Account> personal;
    bool built = false;
    try {
        built = co_await rebuildAccounts(false);
        ensureAlive(self);
        personal = firstPersonal();
    } catch (const SessionGone&) {
        throw;
    } catch (...) {
        if (self) restore();
        throw;
    }

    // Signed out meanwhile: the clear stands, nothing is put back.
    if (!built) throw AppError(QStringLiteral("The session was ended while it started."));
    if (!personal) {
        co_await clearSession();
        throw AppError(QStringLiteral("Fatal: No personal account found after refresh."));
    }

    try {
        co_await switchAccount(*personal);
    } catch (const SessionGone&) {
        throw;
    } catch (...) {
        if (self) restore();
        throw;
    }
}

// --- switching ---------------------------------------------------------------------

QCoro::Task<bool> AuthService::switchAccount(Account account)
{
    QPointer<AuthService> self(this);
    const quint64 epoch = _sessionEpoch;
    // After a sign-out a switch still under way writes nothing: a row or
    // key written then would sign the user in again at the next start.
    auto cleared = [&] { return _sessionEpoch != epoch; };
    Account target = std::move(account);

    if (!fits(target.token, target)) {
        QString fresh;
        try {
            fresh = co_await _auth->getTokenForAccount(target.accountId, kindOf(target));
        } catch (const std::exception& e) {
            logger().warning(
                QStringLiteral("No token for account %1: %2").arg(target.accountId, errorText(e)));
            if (self && !cleared()) showSwitchFailed();
            co_return false;
        }
        ensureAlive(self);
        if (cleared()) co_return false;
        target = target.copyWith({.token = fresh});
        co_await _db->upsertAccount(target);
        ensureAlive(self);
        if (cleared()) co_return false;
        replaceEntry(target);
        updateIdTokenMap();
    }

    setTokenValue(target.token);
    setCurrent(target);
    co_await fetchTenantVerificationStatus();
    ensureAlive(self);
    if (cleared()) co_return false;
    co_await _db->setKv(kCurrentAccountKey, target.accountId);
    ensureAlive(self);
    if (cleared()) co_return false;
    co_await _db->setKv(kCurrentAccountTypeKey, target.type);
    ensureAlive(self);
    if (cleared()) co_return false;
    // Let whatever reacts to the new account run before the pages go.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    ensureAlive(self);
    if (cleared()) co_return false;
    Router::instance().offAll(Routes::dashboard());
    co_return true;
}

QCoro::Task<> AuthService::refreshAccounts()
{
    co_await rebuildAccounts(true);
}

QCoro::Task<bool> AuthService::rebuildAccounts(bool switchWhenCurrentLost)
{
    QPointer<AuthService> self(this);
    const quint64 epoch = _sessionEpoch;
    // A rebuild that outlives its session (a sign-out during the switcher's
    // refresh) stops at its next step and writes nothing: saved accounts
    // would sign the user in again at the next start.
    auto cleared = [&] { return _sessionEpoch != epoch; };
    const UserInfo user = co_await _auth->getUserInfo();
    ensureAlive(self);
    if (cleared()) co_return false;

    const QString userId = QString::number(user.id);
    std::optional<QString> personalToken;
    try {
        personalToken = co_await _auth->getTokenForAccount(userId, QStringLiteral("USER"));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("No personal token, keeping the session's: %1").arg(errorText(e)));
    }
    ensureAlive(self);
    if (cleared()) co_return false;
    if (!personalToken) personalToken = _token;

    QList<QVariantMap> descriptions;
    descriptions.append(
        {{QStringLiteral("id"), userId},
         {QStringLiteral("name"), user.nickname},
         {QStringLiteral("avatarUrl"), user.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl())},
         {QStringLiteral("token"), orNone(personalToken)},
         {QStringLiteral("type"), kPersonal},
         {QStringLiteral("summary"), QStringLiteral("个人账户")},
         {QStringLiteral("position"), QStringLiteral("个人")}});

    const QList<Tenant> tenants = co_await _tenants->getTenants();
    ensureAlive(self);
    if (cleared()) co_return false;
    for (const Tenant& tenant : tenants) {
        const QString tenantId = QString::number(tenant.id);
        std::optional<QString> tenantToken;
        try {
            tenantToken = co_await _auth->getTokenForAccount(tenantId, QStringLiteral("TENANT"));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("No token for organisation %1: %2").arg(tenantId, errorText(e)));
        }
        ensureAlive(self);
        if (cleared()) co_return false;
        descriptions.append(
            {{QStringLiteral("id"), tenantId},
             {QStringLiteral("name"), orNone(tenant.tenantName)},
             {QStringLiteral("avatarUrl"), tenant.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl())},
             {QStringLiteral("token"), orNone(tenantToken)},
             {QStringLiteral("summary"), orNone(tenant.summary)},
             {QStringLiteral("type"), kBusiness},
             {QStringLiteral("subtype"), orNone(tenant.subtype)},
             {QStringLiteral("position"), orNone(tenant.roleName)}});
    }

    QList<AccountsCompanion> records;
    for (const QVariantMap& d : descriptions)
        records.append(AccountFromMap::fromMap(d));
    co_await saveAccountsToDb(std::move(records));
    ensureAlive(self);
    if (cleared()) co_return false;
    co_await loadAccountsFromDb();
    ensureAlive(self);
    if (cleared()) co_return false;

    if (!_current) co_return true;
    const Account previous = *_current;
    const auto it = std::find_if(_accounts.cbegin(), _accounts.cend(),
                                 [&](const Account& a) { return sameAccount(a, previous); });
    if (it != _accounts.cend()) {
        setCurrent(*it);
        co_return true;
    }
    const std::optional<Account> personal = firstPersonal();
    if (!switchWhenCurrentLost || !personal) {
        setCurrent(std::nullopt);
        co_return true;
    }
    // The organisation is gone: carrying on with its token and no account
    // would send it to the user API. Fall back to the personal account.
    if (co_await switchAccount(*personal)) co_return true;
    ensureAlive(self);
    if (cleared()) co_return false;
    setTokenValue(personal->token);
    setCurrent(personal);
    co_return true;
}

QCoro::Task<std::optional<QString>> AuthService::getOrFetchTokenForAccount(QString accountId, QString type)
{
    QPointer<AuthService> self(this);
    const auto it = std::find_if(_accounts.cbegin(), _accounts.cend(), [&](const Account& a) {
        return a.accountId == accountId && a.type == type;
    });
    if (it == _accounts.cend()) co_return std::nullopt;
    const Account account = *it;
    if (fits(account.token, account)) co_return account.token;

    const quint64 epoch = _sessionEpoch;
    try {
        const QString fresh = co_await _auth->getTokenForAccount(account.accountId, kindOf(account));
        ensureAlive(self);
        // Signed out meanwhile: the account is gone and stays gone.
        if (_sessionEpoch != epoch) co_return std::nullopt;
        const Account copy = account.copyWith({.token = fresh});
        co_await _db->upsertAccount(copy);
        ensureAlive(self);
        replaceEntry(copy);
        updateIdTokenMap();
        co_return fresh;
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("No token for account %1: %2").arg(accountId, errorText(e)));
        co_return std::nullopt;
    }
}

QCoro::Task<> AuthService::fetchTenantVerificationStatus()
{
    QPointer<AuthService> self(this);
    if (!isTenant()) {
        setVerification(std::nullopt);
        co_return;
    }
    const Account asked = *_current;
    auto stillCurrent = [&]() { return self && _current && sameAccount(*_current, asked); };
    try {
        QList<TenantVerification> records = co_await _tenants->getVerifications();
        // A reply for an account that is no longer current is someone else's.
        if (!stillCurrent()) co_return;
        if (records.isEmpty()) {
            setVerification(std::nullopt);
            co_return;
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const TenantVerification& a, const TenantVerification& b) {
                             return a.createTime > b.createTime;
                         });
        setVerification(records.first());
    } catch (const std::exception& e) {
        if (!stillCurrent()) co_return;
        setVerification(std::nullopt);
        logger().warning(QStringLiteral("获取租户认证状态失败: ") + errorText(e));
    }
}

// --- account edits -----------------------------------------------------------------

QCoro::Task<> AuthService::addNewTenantAccount(Tenant tenant)
{
    QPointer<AuthService> self(this);
    const quint64 epoch = _sessionEpoch;
    const QString tenantId = QString::number(tenant.id);
    std::optional<QString> token;
    try {
        token = co_await _auth->getTokenForAccount(tenantId, QStringLiteral("TENANT"));
    } catch (const std::exception& e) {
        // The user need not belong to an organisation they opened.
        logger().info(QStringLiteral("No token for organisation %1: %2").arg(tenantId, errorText(e)));
    }
    ensureAlive(self);
    if (_sessionEpoch != epoch) co_return;

    const Account account{tenantId,
                          tenant.tenantName.value_or(QStringLiteral("未知服务号")),
                          tenant.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl()),
                          token,
                          kBusiness,
                          tenant.summary.value_or(QStringLiteral("暂无简介")),
                          tenant.subtype,
                          tenant.roleName};
    co_await _db->upsertAccount(account);
    ensureAlive(self);

    // The row keeps a stored token when none came; so does the list.
    Account entry = account;
    const auto it = std::find_if(_accounts.cbegin(), _accounts.cend(),
                                 [&](const Account& a) { return sameAccount(a, account); });
    if (it != _accounts.cend() && !entry.token) entry.token = it->token;
    if (!replaceEntry(entry)) {
        _accounts.append(entry);
        emit accountsChanged();
    }
    updateIdTokenMap();
}

QCoro::Task<> AuthService::updateCurrentAccountInfo(QString name, std::optional<QString> newAvatarUrl,
                                                    std::optional<Account> forAccount)
{
    QPointer<AuthService> self(this);
    if (!_current) co_return;
    // A reply loaded for an account that is no longer current is not this one's.
    if (forAccount && !sameAccount(*forAccount, *_current)) co_return;
    // Only a local account is renamed: the stand-in of a sign-in that is
    // still starting is not stored. The row is written from the listed
    // account as it is; when the session changed that account during the
    // write (a sign-in putting its real token in place), it is written again
    // from the newer one, so a stale copy never replaces it.
    const Account target = *_current;
    auto rename = [&](const Account& a) {
        return a.copyWith({.name = name, .avatarUrl = newAvatarUrl.value_or(a.avatarUrl)});
    };
    auto listed = [this, &target]() -> std::optional<Account> {
        for (const Account& a : _accounts)
            if (sameAccount(a, target)) return a;
        return std::nullopt;
    };
    const quint64 epoch = _sessionEpoch;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<Account> base = listed();
        if (!base || _sessionEpoch != epoch) co_return;
        co_await _db->upsertAccount(rename(*base));
        ensureAlive(self);
        if (listed() != base) continue;
        replaceEntry(rename(*base));
        if (_current && sameAccount(*_current, target)) setCurrent(rename(*_current));
        updateIdTokenMap();
        co_return;
    }
}

// --- ending ------------------------------------------------------------------------

QCoro::Task<> AuthService::clearSession()
{
    QPointer<AuthService> self(this);
    // Before the deletes are queued: a write queued earlier runs before them,
    // one that checks later finds the value moved. Moved again at the end,
    // for work that began while the clear ran.
    ++_sessionEpoch;
    co_await _db->deleteAllKv();
    ensureAlive(self);
    co_await _db->deleteAllAccounts();
    ensureAlive(self);
    ++_sessionEpoch;
    setTokenValue(std::nullopt);
    setCurrent(std::nullopt);
    setAccounts({});
    _idTokenMap.clear();
    // The status belongs to the user who is gone: a "PRE_DELETED" left behind
    // would refuse every later request, the next sign-in included.
    setUserStatus(std::nullopt);
}

QCoro::Task<> AuthService::logout()
{
    QPointer<AuthService> self(this);
    co_await clearSession();
    ensureAlive(self);
    Router::instance().offAll(Routes::selection());
}

} // namespace nestvale
