#include "account_store.h"

#include "services/database_service.h"
#include "utils/logger.h"

#include <QPair>
#include <QSet>

namespace nestvale {

namespace {

const QString kCurrentAccountKey = QStringLiteral("current_account_id");
// The id alone does not name an account: a user and an organisation may
// share one. Rows written before this key existed name the id only.
const QString kCurrentAccountTypeKey = QStringLiteral("current_account_type");

QCoro::Task<StoredCurrentAccount> readCurrent(AppDatabase* db)
{
    StoredCurrentAccount stored;
    stored.accountId = co_await db->getKv(kCurrentAccountKey);
    stored.type = co_await db->getKv(kCurrentAccountTypeKey);
    co_return stored;
}

// Each pair is queued at once, so nothing queued meanwhile (a clear) can
// fall between its two writes.
QCoro::Task<> bothOf(QCoro::Task<> first, QCoro::Task<> second)
{
    co_await std::move(first);
    co_await std::move(second);
}

} // namespace

QCoro::Task<QList<Account>> AccountStore::loadAll()
{
    return _db->getAllAccounts();
}

QCoro::Task<> AccountStore::replaceAll(QList<AccountsCompanion> records)
{
    QList<AccountsCompanion> unique;
    QSet<QPair<QString, QString>> seen;
    for (AccountsCompanion& c : records) {
        const QPair<QString, QString> key{c.accountId.value_or(QString()), c.type.value_or(QString())};
        if (seen.contains(key)) {
            logger().warning(QStringLiteral("Account %1 (%2) was listed twice; the later entry is dropped")
                                 .arg(key.first, key.second));
            continue;
        }
        seen.insert(key);
        unique.append(std::move(c));
    }
    return _db->replaceAllAccounts(std::move(unique));
}

QCoro::Task<> AccountStore::upsert(Account account)
{
    return _db->upsertAccount(std::move(account));
}

QCoro::Task<StoredCurrentAccount> AccountStore::loadCurrent()
{
    return readCurrent(_db);
}

QCoro::Task<> AccountStore::saveCurrent(Account account)
{
    return bothOf(_db->setKv(kCurrentAccountKey, account.accountId), _db->setKv(kCurrentAccountTypeKey, account.type));
}

QCoro::Task<> AccountStore::clearAll()
{
    return bothOf(_db->deleteAllKv(), _db->deleteAllAccounts());
}

QCoro::Task<bool> AccountStore::tokensPersist()
{
    return _db->tokensPersist();
}

} // namespace nestvale
