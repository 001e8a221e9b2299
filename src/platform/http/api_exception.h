#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace nestvale {

/// The error of every failed REST exchange: a transport failure, a time-out,
/// an HTTP status outside 200..299, or a request the client refused to send.
class ApiException : public std::exception
{
public:
    /// `statusCode` is absent when no reply arrived, the request was refused
    /// before sending, or the failure arose on the device.
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt);

    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }

    /// "ApiException: <message> (Status Code: <code or null>)".
    QString toString() const;

    const char* what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    std::optional<int> _statusCode;
    QByteArray _what;
};

} // namespace nestvale
