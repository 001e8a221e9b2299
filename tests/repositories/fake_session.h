#pragma once

#include "repositories/session_reader.h"

#include <QStringList>

#include <optional>

namespace nestvale::test {

/// A session for repository tests: answers what it is told and counts the
/// operations it was asked to run.
class FakeSession : public SessionReader
{
public:
    bool tenant = false;
    std::optional<SessionAccount> account;
    /// What getOrFetchTokenForAccount answers, per account id.
    QHash<QString, QString> tokens;
    /// Makes refreshAccounts fail with this error text.
    std::optional<QString> refreshFailure;

    int refreshCount = 0;
    /// "<id>/<type>" per request.
    QStringList tokenRequests;

    bool isTenant() const override { return tenant; }
    std::optional<SessionAccount> currentAccount() const override { return account; }
    QCoro::Task<void> refreshAccounts() override
    {
        ++refreshCount;
        if (refreshFailure) throw std::runtime_error(refreshFailure->toStdString());
        co_return;
    }
    QCoro::Task<std::optional<QString>> getOrFetchTokenForAccount(QString accountId, QString type) override
    {
        tokenRequests << accountId + "/" + type;
        if (tokens.contains(accountId)) co_return tokens.value(accountId);
        co_return std::nullopt;
    }
};

} // namespace nestvale::test
