#pragma once

#include "platform/http/query_parameters.h"

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace nestvale {

/// A request path or base address that could lead a request somewhere else
/// than its base's host.
class InvalidRequestUrl : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

namespace RequestUrl {

/// Whether `path` may be joined to a base: it begins with exactly one "/",
/// holds only printable ASCII (values are percent-encoded beforehand), no
/// "\", "?" or "#", and no "." or ".." segment.
bool isValidPath(const QString& path);

/// The base address and path joined as text, with the query appended. The
/// base must be an absolute http(s) address; a trailing "/" is dropped.
/// Throws InvalidRequestUrl when the path or base is unfit, or when the
/// result would not stay on the base's origin.
QUrl join(const QString& baseUrl, const QString& path, const QueryParameters& query = {});

/// Scheme, host and port (with the scheme's default port) are equal.
bool sameOrigin(const QUrl& a, const QUrl& b);

/// One path segment with everything but unreserved characters
/// percent-encoded ("/" included), so a value cannot change the path.
QString encodeSegment(const QString& value);

} // namespace RequestUrl

} // namespace nestvale
