/*
 * Shows the session's accounts to QML as cards and turns taps into session calls or navigation.
 * Nothing is cached: each read rebuilds the cards from the session, and the session's change
 * signals are passed on so that bindings read again. Asynchronous work runs through `runAction`,
 * whose options set the error text and, for the refresh and the dialog, a busy flag of their own.
 */
#include "account_selection_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <algorithm>

namespace nestvale {

AccountSelectionController::AccountSelectionController(AuthService& session, QObject* parent)
    : Controller(parent), _session(session), _refreshing([this] { emit refreshingChanged(); })
{
    connect(&_session, &AuthService::accountsChanged, this, &AccountSelectionController::accountsChanged);
    // `isCurrent` is stored inside each card, so a new current account makes the whole list stale
    // even when no account came or went.
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        emit currentAccountChanged();
        emit accountsChanged(); // the current card moved
    });
}

bool AccountSelectionController::isCurrentCard(const Account& card, const std::optional<Account>& current)
{
    // The id alone would mark two cards if accounts of different types shared one. With no current
    // account, no card matches.
    return current && current->accountId == card.accountId && current->type == card.type;
}

bool AccountSelectionController::isBadgeHighlighted(const Account& account)
{
    // The test for a missing position must come before the search below, which dereferences it.
    if (account.type == QLatin1String("personal") || !account.position) return false;
    // Matched anywhere in the position, not as whole words: "管理员" is highlighted through "管理", and
    // "主任" through "主". An empty position contains none of them and stays plain.
    static const QStringList leading{QStringLiteral("管理"), QStringLiteral("会长"), QStringLiteral("拥有"),
                                     QStringLiteral("主")};
    return std::any_of(leading.cbegin(), leading.cend(),
                       [&](const QString& word) { return account.position->contains(word); });
}

QVariantMap AccountSelectionController::currentAccount() const
{
    return _session.currentAccountMap();
}

QVariantList AccountSelectionController::accounts() const
{
    // Read once before the loop, so that every card is compared with the same current account.
    const std::optional<Account> current = _session.currentLocalAccount();
    QVariantList cards;
    for (const Account& account : _session.accounts()) {
        QVariantMap card = AuthService::toVariantMap(account);
        card.insert(QStringLiteral("isCurrent"), isCurrentCard(account, current));
        // An unset position and an empty one both count as none.
        card.insert(QStringLiteral("hasPosition"), account.position && !account.position->isEmpty());
        card.insert(QStringLiteral("badgeHighlighted"), isBadgeHighlighted(account));
        cards.append(card);
    }
    return cards;
}

void AccountSelectionController::switchAccount(const QString& accountId, const QString& type)
{
    // Kept in a local so that both ends of the search, and the iterator it returns, belong to one
    // list.
    const QList<Account> all = _session.accounts();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const Account& a) {
        return a.accountId == accountId && a.type == type;
    });
    // The end test comes first because the second test dereferences the iterator.
    if (it == all.cend() || isCurrentCard(*it, _session.currentLocalAccount())) return;
    // A copy, since the action may still be running after this method returns and its list is
    // gone.
    const Account target = *it;
    // Success reopens the dashboard, which closes this page; a token that
    // could not be had is told by the session itself.
    runAction(QStringLiteral("Account switch"),
              [this, target](Live live) -> QCoro::Task<> { co_await live(_session.switchAccount(target)); },
              {.errorPrefix = QStringLiteral("切换账户失败: "),
               .show = ActionOptions::Show::Snackbar,
               .clearMessages = true});
}

void AccountSelectionController::refreshAccounts()
{
    // Its own flag keeps the refresh apart from `isLoading`, so the list is not replaced by the
    // spinner. Success and failure both show at the bottom.
    runAction(QStringLiteral("Account refresh"),
              [this](Live live) -> QCoro::Task<> {
                  // The success message waits for the refresh to end; an exception skips it and
                  // leaves the report to the error prefix below.
                  co_await live(_session.refreshAccounts());
                  Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("账户列表已更新"),
                                                    Feedback::SnackbarPlace::Bottom);
              },
              {.errorPrefix = QStringLiteral("刷新失败: "),
               .show = ActionOptions::Show::Snackbar,
               .snackbarAtBottom = true,
               .flag = &_refreshing});
}

// The dialog has a flag of its own, so an open question does not count as a refresh.
ActionOptions AccountSelectionController::dialogOptions()
{
    ActionOptions options;
    options.flag = &_asking;
    return options;
}

void AccountSelectionController::confirmLogout()
{
    runAction(
        QStringLiteral("Sign-out confirmation"),
        [this](Live live) -> QCoro::Task<> {
            const bool confirmed = co_await live(Feedback::instance().confirm(
                tr_(QStringLiteral("confirm_logout")), tr_(QStringLiteral("confirm_logout_message")),
                tr_(QStringLiteral("cancel")), tr_(QStringLiteral("confirm_logout_action"))));
            // Starts a separate action without waiting for it, so a failed sign-out is reported
            // with that action's own prefix. A declined dialog changes nothing.
            if (confirmed) logout();
        },
        dialogOptions());
}

// QML can call this directly as well, and then no confirmation is asked.
void AccountSelectionController::logout()
{
    runAction(QStringLiteral("Sign-out"),
              [this](Live live) -> QCoro::Task<> { co_await live(_session.logout()); },
              {.errorPrefix = QStringLiteral("登出失败: "), .show = ActionOptions::Show::Snackbar, .clearMessages = true});
}

void AccountSelectionController::goToAddAccount()
{
    // Replaces all pages, while the two methods below push and leave this page underneath to
    // return to.
    Router::instance().offAll(Routes::selection());
}

void AccountSelectionController::goToServiceAccountRegistration()
{
    Router::instance().push(Routes::serviceAccountSelection());
}

void AccountSelectionController::goToTenantSearch()
{
    Router::instance().push(Routes::tenantSearch());
}

} // namespace nestvale
