#include "sqlite_error.h"

#include <sqlite3.h>

namespace nestvale {

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString())
    , _code(code)
{
}

bool SqliteError::isBusy() const
{
    // Extended codes (SQLITE_BUSY_RECOVERY, ...) keep the primary code in the low byte.
    return (_code & 0xff) == SQLITE_BUSY;
}

InvalidDataError::InvalidDataError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

RowReadError::RowReadError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

} // namespace nestvale
