#include "sqlite_connection.h"

#include "sqlite_error.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace nestvale {

namespace {
SqliteError errorOf(sqlite3* db, int rc)
{
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return SqliteError(rc, QString::fromUtf8(text ? text : sqlite3_errstr(rc)));
}

// The file holds sealed tokens and the user's messages: it is made 0600
// whatever the umask, before SQLite opens it (an empty file is a new
// database). SQLite gives the journal, WAL and shared-memory files the
// mode of the main file.
void createPrivately(const QString& filePath)
{
    if (QFileInfo::exists(filePath))
        return;
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    if (QFileInfo::exists(filePath))
        return; // made meanwhile by another process
    throw SqliteError(SQLITE_CANTOPEN,
                      QStringLiteral("Cannot create the database file %1: %2").arg(filePath, file.errorString()));
}
} // namespace

// --- SqliteStatement ---------------------------------------------------------

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt)
    : _db(db)
    , _stmt(stmt)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(_stmt);
}

void SqliteStatement::fail(int rc) const
{
    throw errorOf(_db, rc);
}

SqliteStatement& SqliteStatement::bind(const QList<SqlValue>& values)
{
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    const int expected = sqlite3_bind_parameter_count(_stmt);
    if (expected != values.size())
        throw SqliteError(SQLITE_RANGE, QStringLiteral("statement takes %1 values, %2 given")
                                            .arg(expected)
                                            .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const SqlValue& v = values[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) {
            rc = sqlite3_bind_null(_stmt, i + 1);
        } else if (const auto* n = std::get_if<qint64>(&v)) {
            rc = sqlite3_bind_int64(_stmt, i + 1, *n);
        } else {
            const QByteArray utf8 = std::get<QString>(v).toUtf8();
            rc = sqlite3_bind_text(_stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement stays usable: the next bind() resets it.
    const SqliteError error = errorOf(_db, rc);
    sqlite3_reset(_stmt);
    throw error;
}

void SqliteStatement::exec()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(_stmt);
}

int SqliteStatement::columnIndex(const QString& name) const
{
    if (_columns.isEmpty()) {
        for (int i = 0; i < sqlite3_column_count(_stmt); ++i)
            _columns.insert(QString::fromUtf8(sqlite3_column_name(_stmt, i)), i);
    }
    return _columns.value(name, -1);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

bool SqliteStatement::isInteger(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_INTEGER;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(_stmt, column);
}

QString SqliteStatement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    const int size = sqlite3_column_bytes(_stmt, column);
    return QString::fromUtf8(data, size);
}

// --- SqliteConnection --------------------------------------------------------

SqliteConnection::SqliteConnection(const QString& filePath, std::chrono::milliseconds busyTimeout)
{
    createPrivately(filePath);
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const SqliteError error = errorOf(_db, rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another process (a second instance, a backup tool) may hold the file
    // for a moment; statements wait for it instead of failing at once.
    sqlite3_busy_timeout(_db, int(busyTimeout.count()));
    // A double-quoted name that matches no column must be an error, not a
    // string literal (SQLite's legacy fallback), in our own statements.
    // Schemas of existing files are parsed as before.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
}

SqliteConnection::~SqliteConnection()
{
    _statements.clear();
    sqlite3_update_hook(_db, nullptr, nullptr);
    sqlite3_close(_db);
}

void SqliteConnection::exec(const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw SqliteError(rc, text);
    }
}

SqliteStatement& SqliteConnection::prepare(const QString& sql)
{
    auto it = _statements.find(sql);
    if (it != _statements.end())
        return **it;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw errorOf(_db, rc);
    }
    auto statement = std::make_shared<SqliteStatement>(_db, stmt);
    _statements.insert(sql, statement);
    return *statement;
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(_db);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(_db) == 0;
}

int SqliteConnection::userVersion()
{
    auto& st = prepare(QStringLiteral("PRAGMA user_version"));
    st.bind({});
    const int version = st.step() ? int(st.int64(0)) : 0;
    st.exec();
    return version;
}

void SqliteConnection::setUserVersion(int version)
{
    // PRAGMA takes no bound values; the version is a plain integer.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool SqliteConnection::tableExists(const QString& table)
{
    auto& st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    st.bind({table});
    const bool found = st.step();
    st.reset();
    return found;
}

bool SqliteConnection::columnExists(const QString& table, const QString& column)
{
    auto& st = prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    st.bind({table, column});
    const bool found = st.step();
    st.reset();
    return found;
}

void SqliteConnection::setChangeHook(ChangeHook hook)
{
    _hook = std::move(hook);
    if (!_hook) {
        sqlite3_update_hook(_db, nullptr, nullptr);
        return;
    }
    sqlite3_update_hook(
        _db,
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            static_cast<SqliteConnection*>(self)->_hook(QString::fromUtf8(table));
        },
        this);
}

// --- SqliteTransaction -------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : _connection(connection)
{
    // Prepared once per connection: a transaction per write is common.
    _connection.prepare(QStringLiteral("BEGIN IMMEDIATE")).bind({}).exec();
}

SqliteTransaction::~SqliteTransaction()
{
    if (!_open)
        return;
    try {
        _connection.prepare(QStringLiteral("ROLLBACK")).bind({}).exec();
    } catch (...) {
        // SQLite may already have rolled back on its own after the error.
    }
}

void SqliteTransaction::commit()
{
    _connection.prepare(QStringLiteral("COMMIT")).bind({}).exec();
    _open = false;
}

} // namespace nestvale
