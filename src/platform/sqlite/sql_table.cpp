/*
 * Turns a table description into SQL, checks values before they are written, and checks stored
 * values again as they are read. Writes go through checkInsert(), then insertParts(), then a
 * statement whose placeholders and bound values come from the same ordered set. Bad input for a
 * write throws InvalidDataError before any statement runs, while a stored row that does not fit
 * the record throws RowReadError. SqlRow resolves a column name to an index first and then applies
 * the NULL, type and range checks the chosen getter needs.
 */
#include "sql_table.h"

#include "sqlite_error.h"

#include <limits>

namespace nestvale {

QString SqlColumn::definition() const
{
    QString def = SqlTable::quote(name) + (type == SqlType::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
    def += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // The default is written as a quoted string even for integer columns; SQLite's column affinity
    // turns '0' into the integer 0. Quotes inside the text are doubled so that they do not end the
    // literal.
    if (defaultText) {
        QString literal = *defaultText;
        literal.replace(u'\'', QStringLiteral("''"));
        def += QStringLiteral(" DEFAULT '%1'").arg(literal);
    }
    // SQLite has no boolean type, so the column is an INTEGER limited to 0 and 1. A nullable one
    // still accepts NULL, because a CHECK that evaluates to NULL passes.
    if (type == SqlType::Boolean)
        def += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(SqlTable::quote(name));
    return def;
}

SqlTable::SqlTable(QString name, QList<SqlColumn> columns, QStringList primaryKey)
    : _name(std::move(name))
    , _columns(std::move(columns))
    , _primaryKey(std::move(primaryKey))
{
}

// The match is case-sensitive, unlike SQLite's own. The pointer refers into this table's column
// list, so it must not outlive the table; an unknown name gives nullptr.
const SqlColumn* SqlTable::column(const QString& name) const
{
    for (const SqlColumn& c : _columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// Doubles inner quotes, so a"b becomes "a""b" and stays one identifier.
QString SqlTable::quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString SqlTable::createSql() const
{
    QStringList parts;
    for (const SqlColumn& c : _columns)
        parts << c.definition();
    QStringList key;
    for (const QString& k : _primaryKey)
        key << quote(k);
    // The clause is written unconditionally, so a table needs at least one key column for this to
    // be valid SQL.
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(quote(_name), parts.join(QStringLiteral(", ")));
}

QString SqlTable::addColumnSql(const QString& columnName) const
{
    const SqlColumn* c = column(columnName);
    if (!c)
        throw InvalidDataError(QStringLiteral("%1 has no column %2").arg(_name, columnName));
    // SQLite refuses to add a NOT NULL column without a default to a table that has rows, so a
    // column for which required() is true cannot be added there.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(quote(_name), c->definition());
}

namespace {
bool isNull(const SqlValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}
} // namespace

// Looks only at the columns given, since an update may leave out the others. Problems are
// collected first, so one error reports them all.
void SqlTable::checkUpdate(const ColumnSet& values) const
{
    QStringList problems;
    for (const auto& [name, value] : values) {
        const SqlColumn* c = column(name);
        if (!c)
            problems << QStringLiteral("%1: no such column").arg(name);
        else if (!c->nullable && isNull(value))
            problems << QStringLiteral("%1: must not be null").arg(c->field);
    }
    if (!problems.isEmpty())
        throw InvalidDataError(QStringLiteral("Invalid data for %1: %2").arg(_name, problems.join(QStringLiteral("; "))));
}

void SqlTable::checkInsert(const ColumnSet& values) const
{
    QStringList problems;
    for (const auto& [name, value] : values) {
        if (!column(name))
            problems << QStringLiteral("%1: no such column").arg(name);
    }
    // Walks the schema rather than the set, because only that finds columns that are absent. An
    // absent column passes if it is nullable or has a default, but an explicit null in a NOT NULL
    // column is refused even with a default, since SQLite applies defaults only to columns left
    // out.
    for (const SqlColumn& c : _columns) {
        const auto it = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == c.name; });
        if (it == values.end()) {
            if (c.required())
                problems << QStringLiteral("%1: is required").arg(c.field);
        } else if (!c.nullable && isNull(it->second)) {
            problems << QStringLiteral("%1: must not be null").arg(c.field);
        }
    }
    if (!problems.isEmpty())
        throw InvalidDataError(QStringLiteral("Invalid data for %1: %2").arg(_name, problems.join(QStringLiteral("; "))));
}

namespace {
struct InsertParts
{
    QString columns;
    QString placeholders;
    QList<SqlValue> values;
};

// Names, marks and values are filled in one pass and must keep the same order, because binding is
// by position. A set of id = "a" and n = 3 gives the columns "id", "n", the placeholders ?, ? and
// the values "a", 3.
InsertParts insertParts(const ColumnSet& set)
{
    InsertParts parts;
    QStringList names, marks;
    for (const auto& [name, value] : set) {
        names << SqlTable::quote(name);
        marks << QStringLiteral("?");
        parts.values << value;
    }
    parts.columns = names.join(QStringLiteral(", "));
    parts.placeholders = marks.join(QStringLiteral(", "));
    return parts;
}
} // namespace

void SqlTable::insert(SqliteConnection& db, const ColumnSet& values) const
{
    checkInsert(values);
    const InsertParts p = insertParts(values);
    // The three-argument arg() replaces all markers in one pass, so a percent sign in an
    // identifier is not taken for a marker. With values bound, writes of the same columns share
    // one cached statement.
    db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quote(_name), p.columns, p.placeholders))
        .bind(p.values)
        .exec();
}

int SqlTable::upsert(SqliteConnection& db, const ColumnSet& values, const QString& updateWhere) const
{
    checkInsert(values);
    db.prepare(upsertSql(values, updateWhere)).bind(insertParts(values).values).exec();
    // Must directly follow the exec(), as SQLite's count is that of the latest completed write on
    // the connection.
    return db.changes();
}

// Uses only the names in the set and checks nothing. Whoever runs the text must bind values in the
// same column order. For key id and the columns id and n, the update part is "n" = excluded."n".
QString SqlTable::upsertSql(const ColumnSet& values, const QString& updateWhere) const
{
    const InsertParts p = insertParts(values);
    QStringList key, sets;
    for (const QString& k : _primaryKey)
        key << quote(k);
    for (const auto& [name, value] : values) {
        // Key columns are left out, as they are what matched the stored row.
        if (!_primaryKey.contains(name))
            sets << QStringLiteral("%1 = excluded.%1").arg(quote(name));
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(quote(_name), p.columns, p.placeholders, key.join(QStringLiteral(", ")));
    // With only key columns there is nothing to assign, and an empty SET would be a syntax error.
    // updateWhere then plays no part.
    if (sets.isEmpty()) {
        sql += QStringLiteral("DO NOTHING");
    } else {
        sql += QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
        if (!updateWhere.isEmpty())
            sql += QStringLiteral(" WHERE ") + updateWhere;
    }
    return sql;
}

// --- SqlRow ------------------------------------------------------------------

int SqlRow::index(const QString& column) const
{
    const int i = _st.columnIndex(column);
    if (i < 0)
        throw RowReadError(QStringLiteral("%1: the result has no column %2").arg(_table, column));
    return i;
}

int SqlRow::requiredIndex(const QString& column) const
{
    const int i = index(column);
    if (_st.isNull(i))
        throw RowReadError(QStringLiteral("%1.%2 holds NULL in a stored row").arg(_table, column));
    return i;
}

QString SqlRow::text(const QString& column) const
{
    return _st.text(requiredIndex(column));
}

// Only a stored NULL gives nullopt; a column missing from the result still throws.
std::optional<QString> SqlRow::optionalText(const QString& column) const
{
    const int i = index(column);
    if (_st.isNull(i))
        return std::nullopt;
    return _st.text(i);
}

qint64 SqlRow::integerAt(int index, const QString& column) const
{
    // SQLite would convert a real or text silently (a real past 2^63 to the
    // largest integer, a text to 0).
    if (!_st.isInteger(index))
        throw RowReadError(QStringLiteral("%1.%2 holds \"%3\" in a stored row, which is not an integer")
                               .arg(_table, column, _st.text(index).left(40)));
    return _st.int64(index);
}

qint64 SqlRow::integer(const QString& column) const
{
    return integerAt(requiredIndex(column), column);
}

std::optional<qint64> SqlRow::optionalInteger(const QString& column) const
{
    const int i = index(column);
    if (_st.isNull(i))
        return std::nullopt;
    return integerAt(i, column);
}

// Reads 64 bits first so that the range can be tested before narrowing: 2147483648 throws instead
// of wrapping to a negative number.
int SqlRow::int32(const QString& column) const
{
    const qint64 n = integer(column);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw RowReadError(QStringLiteral("%1.%2 holds %3 in a stored row, outside the range of a 32-bit integer")
                               .arg(_table, column)
                               .arg(n));
    return int(n);
}

bool SqlRow::boolean(const QString& column) const
{
    return _st.int64(requiredIndex(column)) != 0;
}

} // namespace nestvale
