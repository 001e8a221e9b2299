#include "sqlite_error.h"

namespace nestvale {

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString())
    , _code(code)
{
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
