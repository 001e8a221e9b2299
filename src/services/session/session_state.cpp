/*
 * Holds the session's values and tells listeners of changes: each setter stores first and emits
 * after, so a slot that reads back sees the new value. Two generation counters run beside the
 * values; raising one ends the work that was handed a Live made from the earlier number. A change
 * to the account list also rebuilds the token map before accountsChanged goes out.
 */
#include "session_state.h"

namespace nestvale {

const QString SessionState::kPersonal = QStringLiteral("personal");
const QString SessionState::kBusiness = QStringLiteral("business");

SessionState::SessionState(QObject* parent)
    : QObject(parent)
    , _scope(new LiveScope(this))
{
}

void SessionState::setToken(std::optional<QString> token)
{
    if (_token == token) return;
    _token = std::move(token);
    emit tokenChanged();
}

void SessionState::setCurrent(std::optional<Account> account)
{
    if (_current == account) return;
    const bool other = _current.has_value() != account.has_value()
        || (_current && !sameAccount(*_current, *account));
    // Only another id or type counts, so a renewed token or a new name leaves the account's
    // running work alive. Raised before the signals: work started from a slot already belongs to
    // the new account.
    if (other) ++_account.generation;
    const bool wasTenant = isTenant();
    _current = std::move(account);
    emit currentAccountChanged();
    if (wasTenant != isTenant()) emit isTenantChanged();
}

void SessionState::setAccounts(QList<Account> accounts)
{
    const bool changed = _accounts != accounts;
    _accounts = std::move(accounts);
    updateIdTokenMap();
    if (changed) emit accountsChanged();
}

void SessionState::setVerification(std::optional<TenantVerification> verification)
{
    if (_verification == verification) return;
    _verification = std::move(verification);
    emit tenantVerificationChanged();
}

void SessionState::setUserStatus(std::optional<QString> status)
{
    if (_userStatus == status) return;
    _userStatus = std::move(status);
    emit userStatusChanged();
}

bool SessionState::putEntry(const Account& account, bool append)
{
    for (Account& entry : _accounts) {
        if (!sameAccount(entry, account)) continue;
        if (entry != account) {
            entry = account;
            updateIdTokenMap();
            emit accountsChanged();
        }
        return true;
    }
    if (!append) return false;
    _accounts.append(account);
    updateIdTokenMap();
    emit accountsChanged();
    return true;
}

std::optional<Account> SessionState::find(const QString& accountId, const QString& type) const
{
    for (const Account& a : _accounts)
        if (a.accountId == accountId && a.type == type) return a;
    return std::nullopt;
}

std::optional<Account> SessionState::firstPersonal() const
{
    for (const Account& a : _accounts)
        if (a.type == kPersonal) return a;
    return std::nullopt;
}

void SessionState::endSessionWork()
{
    ++_session.generation;
    ++_account.generation;
}

void SessionState::updateIdTokenMap()
{
    // Under the personal account's id for it, "<personal id>_<organisation id>" for an organisation.
    QHash<QString, std::optional<QString>> map;
    // Without a personal account the map ends up empty, even when organisations are listed,
    // because their keys need its id. Personal "7" and organisation "42" give the keys "7" and
    // "7_42".
    if (const std::optional<Account> personal = firstPersonal()) {
        for (const Account& a : _accounts) {
            const QString key =
                a.type == kBusiness ? personal->accountId + QLatin1Char('_') + a.accountId : a.accountId;
            map.insert(key, a.token);
        }
    }
    _idTokenMap = std::move(map);
}

} // namespace nestvale
