#pragma once

#include "platform/secrets/secret_store.h"
#include "platform/sqlite/sqlite_connection.h"
#include "services/database_service.h"

#include "support/async.h"
#include "support/secret_stores.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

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
