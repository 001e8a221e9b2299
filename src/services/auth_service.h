#pragma once

#include "models/account.h"
#include "models/tenant.h"
#include "models/tenant_verification.h"
#include "platform/http/request_session.h"
#include "repositories/notification_store.h"
#include "repositories/session_reader.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace nestvale {

class AccountFlows;
class AccountStore;
class AppDatabase;
class AuthRepository;
class CancelToken;
class SessionState;
class SignInFlow;
class TenantRepository;

/// How a sign-in ended.
struct SignInResult
{
    enum class Outcome
    {
        /// The session started (the dashboard is open).
        SignedIn,
        /// The account's deletion is pending: the token is held and the
        /// caller offers the restore.
        RestoreOffered,
        /// Nothing changed; `failureText` says why, as the page shows it.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString failureText;
};

/// How a registration with its automatic sign-in ended.
struct RegistrationResult
{
    enum class Outcome
    {
        /// Registered and signed in (the dashboard is open).
        SignedIn,
        /// Registered, but the automatic sign-in was refused.
        SignInRefused,
        /// Not registered, or registered with a reply that could not start a
        /// session; `failureText` says why.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString failureText;
    /// The failure is the server's own refusal of the registration.
    bool refusedByServer = false;
};

/// The session: the bearer token, the current local account, the local
/// accounts (the user's personal account first, then one per organisation
/// the user acts for, each with its own token), the current organisation's
/// latest verification record and the signed-in user's account status.
///
/// A facade over its parts (services/session/): SessionState holds the
/// values and their signals, AccountStore the stored accounts, AccountFlows
/// and SignInFlow the work on them. It navigates nowhere: SessionNavigator
/// follows accountSwitched, accountSwitchFailed and signedOut.
///
/// Accounts live in the database's accounts table, the account last switched
/// to under the keys "current_account_id" and "current_account_type". An
/// account is named by its id and type together everywhere: a user and an
/// organisation may share an id. Every signal fires only when its
/// value really changed. Observers that must follow the account the app acts
/// as (the chat connection, page controllers) connect to
/// currentAccountChanged; the token is already in place when it fires.
class AuthService : public QObject, public SessionReader
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session is built at start-up")
    /// A bearer token is held (the token itself never reaches QML).
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY tokenChanged)
    /// The current account is an organisation account.
    Q_PROPERTY(bool isTenant READ isTenant NOTIFY isTenantChanged)
    /// accountId, name, avatarUrl, type, summary, subtype, position; empty when none.
    Q_PROPERTY(QVariantMap currentAccount READ currentAccountMap NOTIFY currentAccountChanged)
    /// The local accounts, each as currentAccount describes it.
    Q_PROPERTY(QVariantList accounts READ accountList NOTIFY accountsChanged)
    /// The signed-in user's account status ("PRE_DELETED", ...); empty when unknown.
    Q_PROPERTY(QString userStatus READ userStatusText NOTIFY userStatusChanged)
    /// createTime and status ("verifying", "verified", "rejected", "unknown"); empty when none.
    Q_PROPERTY(QVariantMap tenantVerification READ tenantVerificationMap NOTIFY tenantVerificationChanged)

public:
    /// The repositories and the database outlive the service.
    AuthService(AuthRepository& auth, TenantRepository& tenants, AppDatabase& database,
                QObject* parent = nullptr);
    ~AuthService() override;

    // --- what the REST client reads -------------------------------------------

    /// The bearer token of the session; none for a guest. Answers from the
    /// session service from its construction on (also while it restores).
    static std::optional<QString> currentToken();
    /// The signed-in user's account status; none when unknown.
    static std::optional<QString> currentStatus();
    /// Whether the current account is an organisation account.
    static bool isCurrentAccountTenant();

    /// Sets what the statics answer while no session service exists.
    static void publish(SessionSnapshot snapshot);
    /// Back to a guest (while no session service exists).
    static void clear();
    /// Makes the statics above what the REST client reads for each request.
    static void installRequestSession();

    // --- state ----------------------------------------------------------------

    std::optional<QString> token() const;
    bool isAuthenticated() const { return token().has_value(); }
    bool isTenant() const override;
    std::optional<Account> currentLocalAccount() const;
    /// The owner of the current account's local rows; none for a guest.
    std::optional<LocalOwner> currentOwner() const;
    QList<Account> accounts() const;
    /// The token of every local account: under the personal account's id for
    /// it, under "<personal id>_<organisation id>" for an organisation.
    QHash<QString, std::optional<QString>> idTokenMap() const;
    std::optional<TenantVerification> tenantVerification() const;
    std::optional<QString> userStatus() const;
    /// Written by the sign-in flow from the user's information.
    void setUserStatus(std::optional<QString> status);

    QVariantMap currentAccountMap() const;
    QVariantList accountList() const;
    QString userStatusText() const { return userStatus().value_or(QString()); }
    QVariantMap tenantVerificationMap() const;

    /// The account as a QML map (without its token).
    static QVariantMap toVariantMap(const Account& account);

    // SessionReader
    std::optional<SessionAccount> currentAccount() const override;

    // --- operations -----------------------------------------------------------

    /// Restores the previous session; run once at start-up. Answers the service.
    QCoro::Task<AuthService*> init();
    /// Restores the previous session from the local accounts, or ends it when
    /// its account holds no usable token. When stored tokens cannot be read
    /// in this run (the secret store did not answer), nothing is cleared and
    /// the run is a guest's.
    QCoro::Task<> checkSession();
    /// Starts the session of a sign-in: builds the accounts from the server
    /// and switches to the personal account. When it fails, the session is as
    /// it was before the call and the error is raised.
    QCoro::Task<> initializeSession(QString userId, QString token);
    /// Holds this token (the sign-in flow, before it reads the user's information).
    void setToken(std::optional<QString> token);
    /// Signs in by `channel` ("MOBILE", "EMAIL", "CAPTCHA_MOBILE",
    /// "CAPTCHA_EMAIL") with the encoded secret and starts the session. A
    /// sign-in that fails, or whose `cancel` fires before the session starts,
    /// leaves the session as it found it.
    QCoro::Task<SignInResult> signIn(QString account, QString channel, QString secret,
                                     const CancelToken* cancel = nullptr);
    /// Registers the account and signs it in by the same channel; stops
    /// after the step during which `cancel` fired.
    QCoro::Task<RegistrationResult> registerAndSignIn(QString account, QString captcha, QString secret,
                                                      QString channel, const CancelToken* cancel = nullptr);

    /// Makes the account current (renewing its token first when it does not
    /// fit), then accountSwitched. False, after accountSwitchFailed, when no
    /// token could be had; then nothing changed.
    QCoro::Task<bool> switchAccount(Account account);
    /// Rebuilds the local accounts from the server. When the current account
    /// is no longer among them, switches to the personal account.
    QCoro::Task<> refreshAccounts() override;
    /// A usable token of the local account with this id and type, fetched
    /// and kept when the stored one does not fit; none when there is no such
    /// account or no token could be had. The session itself is not touched.
    QCoro::Task<std::optional<QString>> getOrFetchTokenForAccount(QString accountId, QString type) override;
    /// Reloads the current organisation's latest verification record.
    QCoro::Task<> fetchTenantVerificationStatus();
    /// Keeps an opened organisation as a local account (without a token
    /// when the user cannot act for it).
    QCoro::Task<> addNewTenantAccount(Tenant tenant);
    /// Renames the current account; without an address it keeps its avatar.
    /// An avatar path is stored under the object store's base.
    /// Given `forAccount` (the account the caller loaded the name for), it
    /// writes only while that account is still current, by id and type.
    QCoro::Task<> updateCurrentAccountInfo(QString name, std::optional<QString> newAvatarUrl = std::nullopt,
                                           std::optional<Account> forAccount = std::nullopt);
    /// Ends the session: deletes every local account and every key-value
    /// row (chats, conversations and notifications stay) and forgets the
    /// token, the accounts and the user's status.
    QCoro::Task<> clearSession();
    /// Ends the session, then signedOut.
    QCoro::Task<> logout();

signals:
    void tokenChanged();
    void currentAccountChanged();
    void isTenantChanged();
    void accountsChanged();
    void userStatusChanged();
    void tenantVerificationChanged();
    /// An account became current: the pages start again from the dashboard.
    void accountSwitched();
    /// No token could be had for the account chosen.
    void accountSwitchFailed();
    /// The session ended by the user's sign-out.
    void signedOut();

private:
    std::unique_ptr<SessionState> _state;
    std::unique_ptr<AccountStore> _store;
    std::unique_ptr<AccountFlows> _accounts;
    std::unique_ptr<SignInFlow> _signIn;
};

} // namespace nestvale
