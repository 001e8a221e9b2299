#pragma once

#include "sqlite_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace nestvale {

enum class SqlType { Text, Integer, Boolean };

/// One column as the schema declares it.
struct SqlColumn
{
    QString name;  ///< SQL name ("avatar_url")
    QString field; ///< record field name ("avatarUrl"), used in error texts
    SqlType type = SqlType::Text;
    bool nullable = false;
    std::optional<QString> defaultText; ///< DEFAULT literal text, when any

    /// An insert must supply it: NOT NULL without a default.
    bool required() const { return !nullable && !defaultText; }
    /// The column's definition as CREATE TABLE and ADD COLUMN write it.
    QString definition() const;
};

/// The columns one write carries, by SQL name, in column order. A column
/// that is not in the set is absent; a present none is written as NULL.
using ColumnSet = QList<std::pair<QString, SqlValue>>;

/// A table of the schema: its columns, primary key and the SQL built from
/// them. Identifiers are quoted; values are always bound.
class SqlTable
{
public:
    SqlTable(QString name, QList<SqlColumn> columns, QStringList primaryKey);

    const QString& name() const { return _name; }
    const QList<SqlColumn>& columns() const { return _columns; }
    const QStringList& primaryKey() const { return _primaryKey; }
    const SqlColumn* column(const QString& name) const;

    /// CREATE TABLE IF NOT EXISTS with every column, check and the key.
    QString createSql() const;
    /// ALTER TABLE ... ADD COLUMN with the column's full definition.
    QString addColumnSql(const QString& column) const;

    /// Refuses an insert that lacks a required column or puts none into a
    /// NOT NULL column; the error names each offending field.
    void checkInsert(const ColumnSet& values) const;
    /// Refuses an update that puts none into a NOT NULL column.
    void checkUpdate(const ColumnSet& values) const;

    /// Checks and runs an INSERT.
    void insert(SqliteConnection& db, const ColumnSet& values) const;
    /// Checks and runs an upsert: insert, or on a primary-key conflict update
    /// the stored row (aliased "excluded" for the proposed one) with the
    /// columns in the set; columns not in the set keep their stored values.
    /// `updateWhere` (SQL over the stored row and "excluded", no values)
    /// limits which conflicting rows may be overwritten. Answers the number
    /// of rows written (0 when `updateWhere` kept the stored row).
    int upsert(SqliteConnection& db, const ColumnSet& values, const QString& updateWhere = {}) const;
    /// The SQL upsert() runs for a set with these columns, in their order;
    /// a caller that writes the same columns again and again keeps it.
    QString upsertSql(const ColumnSet& values, const QString& updateWhere = {}) const;

    static QString quote(const QString& identifier);

private:
    QString _name;
    QList<SqlColumn> _columns;
    QStringList _primaryKey;
};

/// Reads one result row by column name, checking the stored values against
/// the record: a NULL where the record needs a value, or a value the field
/// cannot hold, fails the read.
class SqlRow
{
public:
    SqlRow(const QString& table, const SqliteStatement& statement)
        : _table(table)
        , _st(statement)
    {
    }

    QString text(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;
    /// A value stored as an integer; a real, text or blob fails the read.
    qint64 integer(const QString& column) const;
    std::optional<qint64> optionalInteger(const QString& column) const;
    /// An integer that must fit 32 bits.
    int int32(const QString& column) const;
    /// 0 is false, any other value true.
    bool boolean(const QString& column) const;

private:
    int index(const QString& column) const;
    int requiredIndex(const QString& column) const;
    qint64 integerAt(int index, const QString& column) const;

    QString _table;
    const SqliteStatement& _st;
};

} // namespace nestvale
