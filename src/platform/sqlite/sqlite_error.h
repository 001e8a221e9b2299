#pragma once

#include <QString>

#include <stdexcept>

namespace nestvale {

/// An error that SQLite reported, with its result code.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int code, const QString& message);

    int code() const { return _code; }
    /// "database is locked": another connection held the file for longer
    /// than the busy timeout. Trying again later may succeed.
    bool isBusy() const;
    QString message() const { return QString::fromUtf8(what()); }

private:
    int _code;
};

/// A write refused before it reached SQLite: a required column is missing or
/// a NOT NULL column was given none. The text names every offending field.
class InvalidDataError : public std::runtime_error
{
public:
    explicit InvalidDataError(const QString& message);
};

/// A stored row that does not fit its record (NULL in a NOT NULL column, a
/// value the record cannot hold).
class RowReadError : public std::runtime_error
{
public:
    explicit RowReadError(const QString& message);
};

} // namespace nestvale
