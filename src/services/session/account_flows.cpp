#include "account_flows.h"

#include "config/app_config.h"
#include "models/support/oss_address.h"
#include "platform/http/app_error.h"
#include "platform/jwt/jwt_payload.h"
#include "repositories/auth_repository.h"
#include "repositories/tenant_repository.h"
#include "services/session/account_store.h"
#include "services/session/session_state.h"
#include "services/session/tokens.h"
#include "utils/logger.h"

#include <QCoroTimer>
#include <QVariantMap>

#include <algorithm>
#include <chrono>

namespace nestvale {

namespace {

QVariant orNone(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

/// One turn of the event loop, as a step the session's liveness can end.
QCoro::Task<> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace

void throwIfGone(const Live& live)
{
    if (live.scopeEnded()) throw SessionGone();
}

AccountFlows::AccountFlows(AuthRepository& auth, TenantRepository& tenants, AccountStore& store,
                           SessionState& state, QObject* parent)
    : QObject(parent), _auth(&auth), _tenants(&tenants), _store(&store), _state(&state)
{
}

// --- restore -----------------------------------------------------------------------

QCoro::Task<> AccountFlows::restore()
{
    const Live live = _state->sessionLive();
    try {
        QList<Account> rows = co_await live(_store->loadAll());
        if (!rows.isEmpty()) _state->setAccounts(std::move(rows));
        if (_state->accounts().isEmpty()) co_return;

        const StoredCurrentAccount stored = co_await live(_store->loadCurrent());
        std::optional<Account> candidate;
        if (stored.accountId) {
            const QList<Account>& accounts = _state->accounts();
            const auto it = std::find_if(accounts.cbegin(), accounts.cend(), [&](const Account& a) {
                return a.accountId == *stored.accountId && (!stored.type || a.type == *stored.type);
            });
            if (it != accounts.cend()) candidate = *it;
        }
        if (!candidate) candidate = _state->firstPersonal();

        // The kind is not tested here: a switch renews a token of the wrong kind.
        if (!candidate || !tokens::isLive(candidate->token)) {
            if (!co_await live(_store->tokensPersist())) {
                // The secret store did not answer, so every stored token reads as
                // none: a locked keyring must not cost the user the local data.
                logger().warning(
                    QStringLiteral("The previous session is not restored: stored tokens cannot be read "
                                   "in this run. The local accounts are kept; this run is a guest's."));
                _state->setAccounts({});
                co_return;
            }
            co_await clear();
            co_return;
        }
        // Token first: whoever follows the current account finds it in place.
        _state->setToken(candidate->token);
        _state->setCurrent(candidate);
        co_await verify();
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    }
}

// --- switching ---------------------------------------------------------------------

QCoro::Task<bool> AccountFlows::switchAccount(Account account)
{
    // The newest choice counts: a switch still under way writes nothing more.
    _state->endAccountWork();
    const Live live = _state->accountLive();
    try {
        co_return co_await switchTo(live, std::move(account));
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    }
    co_return false;
}

QCoro::Task<bool> AccountFlows::switchTo(Live live, Account target)
{
    if (!tokens::fits(target.token, target)) {
        QString fresh;
        try {
            fresh = co_await live(_auth->getTokenForAccount(target.accountId, tokens::kindOf(target)));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("No token for account %1: %2").arg(target.accountId, errorText(e)));
            emit switchFailed();
            co_return false;
        }
        target = target.copyWith({.token = fresh});
        live.check(); // the write is queued when asked for: after a sign-out began it would land after the clear
        co_await live(_store->upsert(target));
        _state->putEntry(target);
    }

    _state->setToken(target.token);
    _state->setCurrent(target);
    // From here the switch acts for this account: another one made current
    // meanwhile (a second switch) or a sign-out ends it.
    const Live account = _state->accountLive();
    co_await verify();
    co_await account(_store->saveCurrent(target));
    // Let whatever reacts to the new account run before the pages go.
    co_await account(nextTurn());
    emit switched();
    co_return true;
}

// --- the accounts from the server ---------------------------------------------------

QCoro::Task<> AccountFlows::refresh()
{
    const Live live = _state->sessionLive();
    try {
        co_await rebuild(live, true);
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    }
}

QCoro::Task<> AccountFlows::rebuild(Live live, bool switchWhenCurrentLost)
{
    const UserInfo user = co_await live(_auth->getUserInfo());

    const QString userId = QString::number(user.id);
    std::optional<QString> personalToken;
    try {
        personalToken = co_await live(_auth->getTokenForAccount(userId, QStringLiteral("USER")));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("No personal token, keeping the session's: %1").arg(errorText(e)));
    }
    if (!personalToken) personalToken = _state->token();

    QList<QVariantMap> descriptions;
    descriptions.append(
        {{QStringLiteral("id"), userId},
         {QStringLiteral("name"), user.nickname},
         {QStringLiteral("avatarUrl"), user.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl())},
         {QStringLiteral("token"), orNone(personalToken)},
         {QStringLiteral("type"), SessionState::kPersonal},
         {QStringLiteral("summary"), QStringLiteral("个人账户")},
         {QStringLiteral("position"), QStringLiteral("个人")}});

    const QList<Tenant> tenants = co_await live(_tenants->getTenants());
    for (const Tenant& tenant : tenants) {
        const QString tenantId = QString::number(tenant.id);
        std::optional<QString> tenantToken;
        try {
            tenantToken = co_await live(_auth->getTokenForAccount(tenantId, QStringLiteral("TENANT")));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("No token for organisation %1: %2").arg(tenantId, errorText(e)));
        }
        descriptions.append(
            {{QStringLiteral("id"), tenantId},
             {QStringLiteral("name"), orNone(tenant.tenantName)},
             {QStringLiteral("avatarUrl"), tenant.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl())},
             {QStringLiteral("token"), orNone(tenantToken)},
             {QStringLiteral("summary"), orNone(tenant.summary)},
             {QStringLiteral("type"), SessionState::kBusiness},
             {QStringLiteral("subtype"), orNone(tenant.subtype)},
             {QStringLiteral("position"), orNone(tenant.roleName)}});
    }

    QList<AccountsCompanion> records;
    for (const QVariantMap& d : descriptions)
        records.append(AccountFromMap::fromMap(d));
    live.check(); // before the write is queued, as in switchTo
    co_await live(_store->replaceAll(std::move(records)));
    QList<Account> rows = co_await live(_store->loadAll());
    if (!rows.isEmpty()) _state->setAccounts(std::move(rows));

    if (!_state->current()) co_return;
    const Account previous = *_state->current();
    if (const std::optional<Account> entry = _state->find(previous.accountId, previous.type)) {
        _state->setCurrent(entry);
        co_return;
    }
    const std::optional<Account> personal = _state->firstPersonal();
    if (!switchWhenCurrentLost || !personal) {
        _state->setCurrent(std::nullopt);
        co_return;
    }
    // The organisation is gone: carrying on with its token and no account
    // would send it to the user API. Fall back to the personal account.
    if (co_await switchTo(live, *personal)) co_return;
    _state->setToken(personal->token);
    _state->setCurrent(personal);
}

QCoro::Task<std::optional<QString>> AccountFlows::tokenFor(QString accountId, QString type)
{
    const std::optional<Account> account = _state->find(accountId, type);
    if (!account) co_return std::nullopt;
    if (tokens::fits(account->token, *account)) co_return account->token;

    // The session itself is not touched: only the account's row and entry.
    const Live live = _state->sessionLive();
    try {
        const QString fresh = co_await live(_auth->getTokenForAccount(account->accountId, tokens::kindOf(*account)));
        const Account copy = account->copyWith({.token = fresh});
        live.check(); // before the write is queued, as in switchTo
        co_await live(_store->upsert(copy));
        _state->putEntry(copy);
        co_return fresh;
    } catch (const ActionAbandoned&) {
        // Signed out meanwhile: the account is gone and stays gone.
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("No token for account %1: %2").arg(accountId, errorText(e)));
    }
    co_return std::nullopt;
}

QCoro::Task<> AccountFlows::fetchVerification()
{
    try {
        co_await verify();
    } catch (const ActionAbandoned&) {
        // Another account is current now, or the session ended: not ours to show.
    }
}

QCoro::Task<> AccountFlows::verify()
{
    if (!_state->isTenant()) {
        _state->setVerification(std::nullopt);
        co_return;
    }
    // A reply for an account that is no longer current is someone else's.
    const Live live = _state->accountLive();
    try {
        QList<TenantVerification> records = co_await live(_tenants->getVerifications());
        if (records.isEmpty()) {
            _state->setVerification(std::nullopt);
            co_return;
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const TenantVerification& a, const TenantVerification& b) {
                             return a.createTime > b.createTime;
                         });
        _state->setVerification(records.first());
    } catch (const std::exception& e) {
        if (!live.current()) co_return;
        _state->setVerification(std::nullopt);
        logger().warning(QStringLiteral("获取租户认证状态失败: ") + errorText(e));
    }
}

// --- account edits -----------------------------------------------------------------

QCoro::Task<> AccountFlows::addTenant(Tenant tenant)
{
    const Live live = _state->sessionLive();
    try {
        const QString tenantId = QString::number(tenant.id);
        std::optional<QString> token;
        try {
            token = co_await live(_auth->getTokenForAccount(tenantId, QStringLiteral("TENANT")));
        } catch (const std::exception& e) {
            // The user need not belong to an organisation they opened.
            logger().info(QStringLiteral("No token for organisation %1: %2").arg(tenantId, errorText(e)));
        }
        const Account account{tenantId,
                              tenant.tenantName.value_or(QStringLiteral("未知服务号")),
                              tenant.fullAvatarUrl().value_or(AppConfig::defaultAvatarUrl()),
                              token,
                              SessionState::kBusiness,
                              tenant.summary.value_or(QStringLiteral("暂无简介")),
                              tenant.subtype,
                              tenant.roleName};
        live.check(); // before the write is queued, as in switchTo
        co_await live(_store->upsert(account));

        // The row keeps a stored token when none came; so does the list.
        Account entry = account;
        if (const std::optional<Account> listed = _state->find(account.accountId, account.type);
            listed && !entry.token)
            entry.token = listed->token;
        _state->putEntry(entry, /*append=*/true);
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    }
}

QCoro::Task<> AccountFlows::rename(QString name, std::optional<QString> newAvatarUrl,
                                   std::optional<Account> forAccount)
{
    if (!_state->current()) co_return;
    // A reply loaded for an account that is no longer current is not this one's.
    if (forAccount && !SessionState::sameAccount(*forAccount, *_state->current())) co_return;
    // Only a local account is renamed: the stand-in of a sign-in that is
    // still starting is not stored. The row is written from the listed
    // account as it is; when the session changed that account during the
    // write (a new token put in place), it is written again from the newer
    // one, so a stale copy never replaces it.
    const Account target = *_state->current();
    // The stored avatar is an address: a path is put under the object store,
    // and what cannot be loaded (another scheme) keeps the one there is.
    const std::optional<QString> avatar =
        newAvatarUrl && newAvatarUrl->isEmpty() ? newAvatarUrl : oss::remoteAddress(newAvatarUrl);
    auto renamed = [&](const Account& a) {
        return a.copyWith({.name = name, .avatarUrl = avatar.value_or(a.avatarUrl)});
    };
    const Live live = _state->sessionLive();
    try {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<Account> base = _state->find(target.accountId, target.type);
            if (!base) co_return;
            live.check(); // before the write is queued, as in switchTo
            co_await live(_store->upsert(renamed(*base)));
            if (_state->find(target.accountId, target.type) != base) continue;
            _state->putEntry(renamed(*base));
            const std::optional<Account>& current = _state->current();
            if (current && SessionState::sameAccount(*current, target)) _state->setCurrent(renamed(*current));
            co_return;
        }
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    }
}

// --- ending ------------------------------------------------------------------------

QCoro::Task<> AccountFlows::clear()
{
    // Before the deletes are queued: a write queued earlier runs before them,
    // work that goes on later finds its session ended, and work asked for
    // while the clear runs starts ended (each write checks before it is queued).
    _state->beginClear();
    const Live live = _state->stateLive();
    try {
        co_await live(_store->clearAll());
    } catch (const ActionAbandoned&) {
        throwIfGone(live);
    } catch (...) {
        // The store refused the clear (the state is still there: only a
        // gone state abandons). The session goes on, and so must its work.
        _state->endClear();
        throw;
    }
    _state->endClear();
    _state->setToken(std::nullopt);
    _state->setCurrent(std::nullopt);
    _state->setAccounts({});
    // The status belongs to the user who is gone: a "PRE_DELETED" left behind
    // would refuse every later request, the next sign-in included.
    _state->setUserStatus(std::nullopt);
}

} // namespace nestvale
