#pragma once

#include "models/account.h"
#include "models/tenant.h"
#include "platform/controller/live.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace nestvale {

class AccountStore;
class AuthRepository;
class SessionState;
class TenantRepository;

/// Thrown into a caller whose session service went away while it waited.
struct SessionGone : std::runtime_error
{
    SessionGone() : std::runtime_error("The session service was closed") {}
};

/// Throws SessionGone when the work ended because the service went; a
/// session cleared or replaced meanwhile lets the caller end quietly.
void throwIfGone(const Live& live);

/// The flows over the local accounts: restoring the previous session,
/// switching, rebuilding the accounts from the server, renewing a token,
/// keeping an opened organisation, renaming, ending the session. Each runs on
/// the session's liveness: once the session is cleared or replaced (or the
/// current account, for the steps that act for it) it writes nothing more.
/// It says where the pages should go by its signals and never navigates.
class AccountFlows : public QObject
{
    Q_OBJECT

public:
    AccountFlows(AuthRepository& auth, TenantRepository& tenants, AccountStore& store, SessionState& state,
                 QObject* parent = nullptr);

    QCoro::Task<> restore();
    /// False when no token could be had (after switchFailed) or the session
    /// ended meanwhile; then nothing changed.
    QCoro::Task<bool> switchAccount(Account account);
    QCoro::Task<> refresh();
    QCoro::Task<std::optional<QString>> tokenFor(QString accountId, QString type);
    QCoro::Task<> fetchVerification();
    QCoro::Task<> addTenant(Tenant tenant);
    QCoro::Task<> rename(QString name, std::optional<QString> newAvatarUrl, std::optional<Account> forAccount);
    QCoro::Task<> clear();

    // The steps the sign-in builds on; they throw ActionAbandoned once `live` ends.
    QCoro::Task<bool> switchTo(Live live, Account target);
    QCoro::Task<> rebuild(Live live, bool switchWhenCurrentLost);
    /// The current organisation's latest verification, on the account's liveness.
    QCoro::Task<> verify();

signals:
    /// An account became current: the pages start again from the dashboard.
    void switched();
    /// No token for the account chosen: the user is told.
    void switchFailed();

private:
    AuthRepository* _auth;
    TenantRepository* _tenants;
    AccountStore* _store;
    SessionState* _state;
};

} // namespace nestvale
