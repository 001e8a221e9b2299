#pragma once

#include "models/account.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

class AppDatabase;

/// The id and type of the account last switched to, as stored.
struct StoredCurrentAccount
{
    std::optional<QString> accountId;
    /// Absent in rows written before the type was kept beside the id.
    std::optional<QString> type;
};

/// The local accounts in the database's accounts table (their tokens sealed
/// by the database) and the account last switched to under the keys
/// "current_account_id" and "current_account_type". Holds nothing of its
/// own, so a task it hands out never needs it to stay alive.
class AccountStore
{
public:
    /// The database outlives the store.
    explicit AccountStore(AppDatabase& database) : _db(&database) {}

    QCoro::Task<QList<Account>> loadAll();
    /// Replaces every account. The table is keyed by id and type: an entry
    /// given twice keeps its first copy (a server list naming one
    /// organisation twice must not cost the user every account).
    QCoro::Task<> replaceAll(QList<AccountsCompanion> records);
    QCoro::Task<> upsert(Account account);

    QCoro::Task<StoredCurrentAccount> loadCurrent();
    QCoro::Task<> saveCurrent(Account account);

    /// Every account and every key-value row; chats, conversations and
    /// notifications stay.
    QCoro::Task<> clearAll();
    /// The secret store keeps the token key, so stored tokens can be read.
    QCoro::Task<bool> tokensPersist();

private:
    AppDatabase* _db;
};

} // namespace nestvale
