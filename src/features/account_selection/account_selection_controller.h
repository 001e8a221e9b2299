#pragma once

#include "models/account.h"
#include "platform/controller/controller.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace nestvale {

class AuthService;

/// The account switcher: the session's local accounts as cards, the switch
/// to another one, the refresh of the list, the sign-out, and the ways to
/// add, register or join an account. All session work goes through the
/// session service, which reopens the dashboard after a switch and the entry
/// page after a sign-out.
class AccountSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AccountSelectionBinding")
    /// A switch or a sign-out runs; the page shows only a spinner.
    Q_PROPERTY(bool isLoading READ busy NOTIFY busyChanged)
    /// A pull-to-refresh runs (the list stays usable).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    /// As the session describes it; empty when there is none.
    Q_PROPERTY(QVariantMap currentAccount READ currentAccount NOTIFY currentAccountChanged)
    /// One card per local account, in the session's order: the account's
    /// fields and `isCurrent`, `hasPosition`, `badgeHighlighted`.
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY accountsChanged)

public:
    /// The session outlives the controller.
    explicit AccountSelectionController(AuthService& session, QObject* parent = nullptr);

    /// The card of `card` is the current one: same id and same type.
    static bool isCurrentCard(const Account& card, const std::optional<Account>& current);
    /// An organisation holder's leading role shows highlighted; every other
    /// position (a personal account's always) shows plain.
    static bool isBadgeHighlighted(const Account& account);

    bool refreshing() const { return _refreshing.isOn(); }
    QVariantMap currentAccount() const;
    QVariantList accounts() const;

    /// The tap on a card: switches to the account with this id and type,
    /// unless it is the current one (or no longer among the accounts).
    Q_INVOKABLE void switchAccount(const QString& accountId, const QString& type);
    /// Rebuilds the accounts from the server; the outcome shows in a snackbar.
    Q_INVOKABLE void refreshAccounts();
    /// Asks for confirmation, then signs out.
    Q_INVOKABLE void confirmLogout();
    /// Ends the session of every local account.
    Q_INVOKABLE void logout();
    /// The entry choice page as the only page; the session stays.
    Q_INVOKABLE void goToAddAccount();
    Q_INVOKABLE void goToServiceAccountRegistration();
    Q_INVOKABLE void goToTenantSearch();

signals:
    void refreshingChanged();
    void currentAccountChanged();
    void accountsChanged();

private:
    /// The confirmation dialog opens once however often the button is hit.
    ActionOptions dialogOptions();

    AuthService& _session;
    BusyFlag _refreshing;
    BusyFlag _asking;
};

} // namespace nestvale
