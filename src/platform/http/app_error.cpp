/*
 * Turns errors into display text: errorText picks the form by dynamic type, and currentErrorText
 * feeds it the exception in flight.
 */
#include "app_error.h"

#include "platform/http/api_exception.h"

namespace nestvale {

AppError::AppError(QString text)
    : _text(std::move(text))
{
    _what = toString().toUtf8();
}

QString errorText(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiException*>(&error))
        return api->toString();
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->toString();
    return QString::fromUtf8(error.what());
}

QString currentErrorText()
{
    try {
        // Rethrows the exception being handled to regain its type; with none in flight this would
        // call std::terminate.
        throw;
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace nestvale
