#pragma once

#include "models/account.h"
#include "models/tenant_verification.h"
#include "platform/controller/live.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace nestvale {

/// What the session holds: the bearer token, the current account, the local
/// accounts with the token map, the organisation's latest verification and
/// the user's status. Each setter emits only when its value changed.
///
/// Work on the session lives by it: `sessionLive()` stops counting when the
/// session is cleared or a new one starts, `accountLive()` also when the
/// current account changes to another, and both when the state goes.
class SessionState : public QObject
{
    Q_OBJECT

public:
    static const QString kPersonal;
    static const QString kBusiness;

    explicit SessionState(QObject* parent = nullptr);

    const std::optional<QString>& token() const { return _token; }
    const std::optional<Account>& current() const { return _current; }
    const QList<Account>& accounts() const { return _accounts; }
    const QHash<QString, std::optional<QString>>& idTokenMap() const { return _idTokenMap; }
    const std::optional<TenantVerification>& verification() const { return _verification; }
    const std::optional<QString>& userStatus() const { return _userStatus; }
    bool isTenant() const { return _current && _current->type == kBusiness; }

    void setToken(std::optional<QString> token);
    /// A change to another account (by id and type) ends the account's work.
    void setCurrent(std::optional<Account> account);
    /// Also rebuilds the token map.
    void setAccounts(QList<Account> accounts);
    void setVerification(std::optional<TenantVerification> verification);
    void setUserStatus(std::optional<QString> status);
    /// Puts the account in place of the entry with its id and type, or
    /// appends it when `append`; false when there was none and nothing changed.
    bool putEntry(const Account& account, bool append = false);

    /// The listed account with this id and type.
    std::optional<Account> find(const QString& accountId, const QString& type) const;
    std::optional<Account> firstPersonal() const;

    /// While a clear runs, work asked for starts ended: the writes it would
    /// queue would land after the clear's deletes.
    Live sessionLive() { return Live(_scope, &_session, _session.generation - (_clearing ? 1 : 0)); }
    Live accountLive() { return Live(_scope, &_account, _account.generation - (_clearing ? 1 : 0)); }
    /// Ends only when the state goes (the session's own end runs on it).
    Live stateLive() { return Live(_scope, nullptr, 0); }
    /// The session was cleared or another starts: its work writes nothing more.
    void endSessionWork();
    /// Another account is being chosen: work acting for the current one ends.
    void endAccountWork() { ++_account.generation; }
    /// Around a clear: the session's work ends at the start, and none counts until it is done.
    void beginClear()
    {
        endSessionWork();
        _clearing = true;
    }
    void endClear()
    {
        _clearing = false;
        endSessionWork();
    }

    static bool sameAccount(const Account& a, const Account& b)
    {
        return a.accountId == b.accountId && a.type == b.type;
    }

signals:
    void tokenChanged();
    void currentAccountChanged();
    void isTenantChanged();
    void accountsChanged();
    void userStatusChanged();
    void tenantVerificationChanged();

private:
    void updateIdTokenMap();

    std::optional<QString> _token;
    std::optional<Account> _current;
    QList<Account> _accounts;
    QHash<QString, std::optional<QString>> _idTokenMap;
    std::optional<TenantVerification> _verification;
    std::optional<QString> _userStatus;

    LiveScope* _scope;
    LatestSlot _session;
    LatestSlot _account;
    bool _clearing = false;
};

} // namespace nestvale
