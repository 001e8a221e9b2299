#pragma once

#include "platform/secrets/secret_store.h"
#include "platform/sqlite/sqlite_connection.h"
#include "services/database_service.h"

#include "support/async.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

/// A secret store in memory, shared by the databases of one test so that a
/// reopened file finds its key again.
class MemorySecretStore : public SecretStore
{
public:
    QHash<QString, QByteArray> entries;

    QCoro::Task<std::optional<QByteArray>> read(QString key) override
    {
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<> write(QString key, QByteArray secret) override
    {
        entries.insert(key, secret);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        entries.remove(key);
        co_return;
    }
};

/// A secret store that never answers (no service on the bus).
class UnavailableSecretStore : public SecretStore
{
public:
    int writes = 0;

    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        throw SecretStoreError(QStringLiteral("no secret service"));
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QByteArray) override
    {
        ++writes;
        throw SecretStoreError(QStringLiteral("no secret service"));
        co_return;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

/// A fresh directory per test, databases over a file in it, and a raw
/// connection for looking at (or tampering with) what was stored.
class DatabaseTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("nestvale_db.sqlite")); }

    std::unique_ptr<AppDatabase> open(std::shared_ptr<SecretStore> store = {})
    {
        AppDatabase::Options options;
        options.filePath = path();
        options.secretStore = store ? store : secrets;
        return std::make_unique<AppDatabase>(options);
    }

    /// A second connection to the same file, on this thread.
    std::unique_ptr<SqliteConnection> raw() { return std::make_unique<SqliteConnection>(path()); }

    /// Lets every notification and re-run that earlier writes caused finish.
    static void settle(AppDatabase& db)
    {
        for (int i = 0; i < 3; ++i) {
            awaitTask(db.getKv(QStringLiteral("settle")));
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
};

/// Every value of one column of a query on a raw connection, as text.
inline QStringList column(SqliteConnection& db, const QString& sql, const QList<SqlValue>& values = {})
{
    QStringList out;
    auto& st = db.prepare(sql);
    st.bind(values);
    while (st.step())
        out << (st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
    return out;
}

} // namespace nestvale::test
