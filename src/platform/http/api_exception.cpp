/*
 * Renders the message and optional status to UTF-8 once, in the constructor, so that what() can
 * return a pointer into bytes the exception owns.
 */
#include "api_exception.h"

namespace nestvale {

ApiException::ApiException(QString message, std::optional<int> statusCode)
    : _message(std::move(message))
    , _statusCode(statusCode)
{
    _what = toString().toUtf8();
}

QString ApiException::toString() const
{
    const QString code = _statusCode ? QString::number(*_statusCode) : QStringLiteral("null");
    return QStringLiteral("ApiException: %1 (Status Code: %2)").arg(_message, code);
}

} // namespace nestvale
