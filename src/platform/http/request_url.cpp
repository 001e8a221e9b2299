/*
 * Builds request addresses by joining text and then checking the parsed result. join screens the
 * base, has isValidPath screen the path, appends the encoded query and lastly compares the
 * result's origin with the base's. A failed check throws, so no partly built address is returned.
 */
#include "request_url.h"

namespace nestvale::RequestUrl {

bool isValidPath(const QString& path)
{
    if (path.size() < 1 || path.at(0) != u'/')
        return false;
    // After a scheme, or on its own, a leading "//" introduces a host name, so "//other/x" is
    // refused as a path.
    if (path.size() > 1 && path.at(1) == u'/')
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == u'\\' || u == u'?' || u == u'#')
            return false;
    }
    // mid(1) drops the leading slash; "/a/../b" splits into "a", ".." and "b" and is refused.
    const auto segments = QStringView(path).mid(1).split(u'/');
    for (const QStringView segment : segments) {
        if (segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

namespace {
int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // port() returns its argument when the address names no port, so https without a port equals
    // https with 443; schemes other than http and https get -1.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}
} // namespace

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QUrl join(const QString& baseUrl, const QString& path, const QueryParameters& query)
{
    QString base = baseUrl;
    // Trailing slashes all go, since the path brings its own: a base ending in "/v1//" and the
    // path "/users" give "/v1/users".
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl baseParsed(base, QUrl::StrictMode);
    const QString scheme = baseParsed.scheme().toLower();
    if (!baseParsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || baseParsed.host().isEmpty() || baseParsed.hasQuery() || baseParsed.hasFragment()
        || !baseParsed.userInfo().isEmpty())
        throw InvalidRequestUrl("the base address is not an absolute http(s) address");
    if (!isValidPath(path))
        throw InvalidRequestUrl("the request path must begin with a single \"/\"");

    // toLatin1 loses nothing here, as isValidPath has admitted only printable ASCII.
    QByteArray text = base.toUtf8() + path.toLatin1();
    if (!query.isEmpty())
        text += '?' + query.toEncoded();
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid() || !sameOrigin(url, baseParsed))
        throw InvalidRequestUrl("the request address leaves its base");
    return url;
}

QString encodeSegment(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace nestvale::RequestUrl
