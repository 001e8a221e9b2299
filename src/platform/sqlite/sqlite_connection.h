#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace nestvale {

/// One SQL value: NULL, an integer or a text. Booleans travel as 0 and 1.
using SqlValue = std::variant<std::monostate, qint64, QString>;

inline SqlValue sqlNull() { return std::monostate{}; }
inline SqlValue sqlBool(bool b) { return qint64(b ? 1 : 0); }
inline SqlValue sqlText(const std::optional<QString>& s) { return s ? SqlValue(*s) : sqlNull(); }
inline SqlValue sqlInt(const std::optional<qint64>& i) { return i ? SqlValue(*i) : sqlNull(); }

/// A prepared statement of one connection. Values are always bound, never
/// spliced into the SQL text.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Resets the statement and binds the values to ?1, ?2, ... in order.
    SqliteStatement& bind(const QList<SqlValue>& values);
    /// Advances; true while a row is available.
    bool step();
    /// Runs a statement that returns no rows (after bind()).
    void exec();
    /// Ends a partly read result, so that it holds no lock.
    void reset();

    // --- the current row ------------------------------------------------------
    int columnCount() const;
    /// Index of a result column by name; -1 when there is none.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    /// Stored as an integer (not a real, text or blob).
    bool isInteger(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* _db;
    sqlite3_stmt* _stmt;
    mutable QHash<QString, int> _columns;
};

/// One open SQLite connection. Not thread-safe: it lives on the database's
/// worker thread and nothing else touches it.
class SqliteConnection
{
public:
    using ChangeHook = std::function<void(const QString& table)>;

    /// How long a statement waits for a lock that another connection holds
    /// before it fails with SQLITE_BUSY.
    static constexpr std::chrono::milliseconds defaultBusyTimeout{5000};

    /// Opens the file, creating it readable and writable by its owner only.
    explicit SqliteConnection(const QString& filePath, std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /// Runs one or more statements that take no values.
    void exec(const QString& sql);
    /// A statement prepared once per connection and reused (reset on bind()).
    SqliteStatement& prepare(const QString& sql);

    /// Rows changed by the latest INSERT, UPDATE or DELETE.
    int changes() const;
    bool inTransaction() const;

    int userVersion();
    void setUserVersion(int version);

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);

    /// Called on this thread for every row inserted, updated or deleted.
    void setChangeHook(ChangeHook hook);

    sqlite3* handle() const { return _db; }

private:
    sqlite3* _db = nullptr;
    QHash<QString, std::shared_ptr<SqliteStatement>> _statements;
    ChangeHook _hook;
};

/// BEGIN IMMEDIATE ... COMMIT; rolls back unless commit() was reached.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteConnection& _connection;
    bool _open = true;
};

} // namespace nestvale
