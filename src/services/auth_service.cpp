/*
 * Presents one session to two kinds of reader: objects that hold the service, and code that
 * reaches the session through the static functions. Instance getters read SessionState directly,
 * while operations go to AccountFlows or SignInFlow, which share that same state, so their results
 * show up in the getters and in the relayed signals. The statics look up the most recently built
 * living service and fall back to a process-wide guest snapshot when there is none. The
 * constructor and publish() both register those statics as the request session's source, so either
 * one is enough to set it up.
 */
#include "auth_service.h"

#include "services/session/account_flows.h"
#include "services/session/account_store.h"
#include "services/session/session_state.h"
#include "services/session/sign_in_flow.h"

namespace nestvale {

namespace {

// The session services alive, oldest first; the statics answer from the
// latest (a second one built and dropped must not silence the first).
QList<AuthService*>& liveServices()
{
    static QList<AuthService*> services;
    return services;
}

// Null when no service exists; the emptiness test has to come first because constLast() requires a
// non-empty list. With A built and then B, B answers; once B is destroyed, A answers again.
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

// Keeps an absent value apart from an empty string: nullopt becomes an invalid QVariant, which QML
// sees as undefined, while an empty string stays a string.
QVariant orNone(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

// The parts are built in the order the header declares them, and that order matters: AccountFlows
// takes references to the store and the state, and SignInFlow to the flows and the state.
// Destruction runs in reverse, so no part outlives what it refers to.
AuthService::AuthService(AuthRepository& auth, TenantRepository& tenants, AppDatabase& database,
                         QObject* parent)
    : QObject(parent)
    , _state(std::make_unique<SessionState>())
    , _store(std::make_unique<AccountStore>(database))
    , _accounts(std::make_unique<AccountFlows>(auth, tenants, *_store, *_state))
    , _signIn(std::make_unique<SignInFlow>(auth, *_accounts, *_state))
{
    // Signal-to-signal connections within one thread run directly, so listeners of this object are
    // notified in the order in which SessionState emits.
    connect(_state.get(), &SessionState::tokenChanged, this, &AuthService::tokenChanged);
    connect(_state.get(), &SessionState::currentAccountChanged, this, &AuthService::currentAccountChanged);
    connect(_state.get(), &SessionState::isTenantChanged, this, &AuthService::isTenantChanged);
    connect(_state.get(), &SessionState::accountsChanged, this, &AuthService::accountsChanged);
    connect(_state.get(), &SessionState::userStatusChanged, this, &AuthService::userStatusChanged);
    connect(_state.get(), &SessionState::tenantVerificationChanged, this, &AuthService::tenantVerificationChanged);
    connect(_accounts.get(), &AccountFlows::switched, this, &AuthService::accountSwitched);
    connect(_accounts.get(), &AccountFlows::switchFailed, this, &AuthService::accountSwitchFailed);
    // Joins the list only after every part exists and is connected, because the statics
    // dereference the parts as soon as live() can find this service.
    liveServices().append(this);
    installRequestSession();
}

AuthService::~AuthService()
{
    // Runs before the members are destroyed, so the statics stop choosing this service while its
    // state is still intact. Removal is by pointer, so services may be destroyed in any order.
    liveServices().removeOne(this);
}

// --- statics ---------------------------------------------------------------------

std::optional<QString> AuthService::currentToken()
{
    const AuthService* s = live();
    return s ? s->token() : guestSnapshot().token;
}

std::optional<QString> AuthService::currentStatus()
{
    const AuthService* s = live();
    return s ? s->userStatus() : guestSnapshot().userStatus;
}

bool AuthService::isCurrentAccountTenant()
{
    const AuthService* s = live();
    return s ? s->isTenant() : guestSnapshot().isTenant;
}

// The snapshot is stored even while a service lives, but stays hidden behind it. For example,
// after publishing token "A" and then building a service that holds no token, currentToken()
// answers none; it answers "A" again once that service is gone.
void AuthService::publish(SessionSnapshot snapshot)
{
    guestSnapshot() = std::move(snapshot);
    installRequestSession();
}

void AuthService::installRequestSession()
{
    // The lambda captures nothing and calls the statics each time it runs, so it follows later
    // sign-ins and switches and cannot dangle when a service is destroyed.
    RequestSession::setSource([] { return SessionSnapshot{currentToken(), currentStatus(), isCurrentAccountTenant()}; });
}

// Resets the guest snapshot alone; a living service keeps its session, which clearSession() ends.
// The installed source needs no renewal because it reads the snapshot afresh.
void AuthService::clear()
{
    guestSnapshot() = SessionSnapshot{};
}

// --- state -------------------------------------------------------------------------

std::optional<QString> AuthService::token() const
{
    return _state->token();
}

bool AuthService::isTenant() const
{
    return _state->isTenant();
}

std::optional<Account> AuthService::currentLocalAccount() const
{
    return _state->current();
}

QList<Account> AuthService::accounts() const
{
    return _state->accounts();
}

QHash<QString, std::optional<QString>> AuthService::idTokenMap() const
{
    return _state->idTokenMap();
}

std::optional<TenantVerification> AuthService::tenantVerification() const
{
    return _state->verification();
}

std::optional<QString> AuthService::userStatus() const
{
    return _state->userStatus();
}

std::optional<LocalOwner> AuthService::currentOwner() const
{
    const std::optional<Account>& current = _state->current();
    if (!current) return std::nullopt;
    return LocalOwner{current->accountId, current->type};
}

// Narrows the account to what SessionReader offers; a caller that must tell a user from an
// organisation with the same id needs currentOwner(), which carries the type.
std::optional<SessionAccount> AuthService::currentAccount() const
{
    const std::optional<Account>& current = _state->current();
    if (!current) return std::nullopt;
    return SessionAccount{current->accountId, current->name, current->avatarUrl};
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
    const std::optional<Account>& current = _state->current();
    return current ? toVariantMap(*current) : QVariantMap();
}

// Builds a new list on each read and keeps the state's order, so the personal account stays first.
QVariantList AuthService::accountList() const
{
    QVariantList out;
    for (const Account& a : _state->accounts())
        out.append(toVariantMap(a));
    return out;
}

QVariantMap AuthService::tenantVerificationMap() const
{
    const std::optional<TenantVerification>& verification = _state->verification();
    if (!verification) return {};
    return {{QStringLiteral("createTime"), verification->createTime},
            {QStringLiteral("status"), TenantVerificationStatusUtil::name(verification->status)}};
}

void AuthService::setUserStatus(std::optional<QString> status)
{
    _state->setUserStatus(std::move(status));
}

void AuthService::setToken(std::optional<QString> token)
{
    _state->setToken(std::move(token));
}

// --- operations --------------------------------------------------------------------

QCoro::Task<AuthService*> AuthService::init()
{
    // Throws when the service goes meanwhile, before `this` is answered.
    co_await _accounts->restore();
    co_return this;
}

// Returns the inner task instead of awaiting it, so completion and errors reach the caller
// straight from AccountFlows. Most operations below forward in the same way.
QCoro::Task<> AuthService::checkSession()
{
    return _accounts->restore();
}

QCoro::Task<> AuthService::initializeSession(QString userId, QString token)
{
    return _signIn->initializeSession(std::move(userId), std::move(token));
}

// The strings are moved into the flow, but `cancel` is passed on as a plain pointer without taking
// ownership; null, the default, means the caller offers no cancellation.
QCoro::Task<SignInResult> AuthService::signIn(QString account, QString channel, QString secret,
                                              const CancelToken* cancel)
{
    return _signIn->signIn(std::move(account), std::move(channel), std::move(secret), cancel);
}

QCoro::Task<RegistrationResult> AuthService::registerAndSignIn(QString account, QString captcha, QString secret,
                                                               QString channel, const CancelToken* cancel)
{
    return _signIn->registerAndSignIn(std::move(account), std::move(captcha), std::move(secret),
                                      std::move(channel), cancel);
}

QCoro::Task<bool> AuthService::switchAccount(Account account)
{
    return _accounts->switchAccount(std::move(account));
}

QCoro::Task<> AuthService::refreshAccounts()
{
    return _accounts->refresh();
}

QCoro::Task<std::optional<QString>> AuthService::getOrFetchTokenForAccount(QString accountId, QString type)
{
    return _accounts->tokenFor(std::move(accountId), std::move(type));
}

QCoro::Task<> AuthService::fetchTenantVerificationStatus()
{
    return _accounts->fetchVerification();
}

QCoro::Task<> AuthService::addNewTenantAccount(Tenant tenant)
{
    return _accounts->addTenant(std::move(tenant));
}

QCoro::Task<> AuthService::updateCurrentAccountInfo(QString name, std::optional<QString> newAvatarUrl,
                                                    std::optional<Account> forAccount)
{
    return _accounts->rename(std::move(name), std::move(newAvatarUrl), std::move(forAccount));
}

QCoro::Task<> AuthService::clearSession()
{
    return _accounts->clear();
}

QCoro::Task<> AuthService::logout()
{
    // Throws, and says nothing, when the service went during the clear.
    co_await _accounts->clear();
    // Emitted after the clear has finished, so listeners find the session already ended.
    // clearSession() does the same clearing without this signal, for callers that do not want the
    // sign-out announced.
    emit signedOut();
}

} // namespace nestvale
