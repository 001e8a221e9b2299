#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace nestvale {

/// The current local account as the repositories need to see it.
struct SessionAccount
{
    QString accountId;
    QString name;
    QString avatarUrl;

    bool operator==(const SessionAccount&) const = default;
};

/// What repositories read from the session, and the two session operations
/// they start. The session service implements it; tests use a fake.
class SessionReader
{
public:
    virtual ~SessionReader() = default;

    /// Whether the current account is an organisation account.
    virtual bool isTenant() const = 0;
    virtual std::optional<SessionAccount> currentAccount() const = 0;
    /// Rebuilds the local accounts from the server.
    virtual QCoro::Task<void> refreshAccounts() = 0;
    /// A valid token of the local account with this id and type ("personal",
    /// "business"); none when there is no such account or no token could be had.
    virtual QCoro::Task<std::optional<QString>> getOrFetchTokenForAccount(QString accountId,
                                                                          QString type) = 0;
};

} // namespace nestvale
