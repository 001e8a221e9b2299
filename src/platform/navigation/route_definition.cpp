/*
 * Compares an opened path with a route name, whole when the name has no ":" and segment by segment
 * otherwise.
 */
#include "route_definition.h"

#include <QUrl>

namespace nestvale {

std::optional<QVariantMap> matchRoute(const QString& pattern, const QString& path)
{
    // A query part ("?a=b") is not part of the route name.
    const QString bare = path.section(u'?', 0, 0);
    if (!pattern.contains(u':'))
        return pattern == bare ? std::optional<QVariantMap>(QVariantMap{}) : std::nullopt;
    const QStringList want = pattern.split(u'/');
    const QStringList got = bare.split(u'/');
    if (want.size() != got.size())
        return std::nullopt;
    QVariantMap params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(u':')) {
            // An empty segment is no value: "/a/" has as many parts as "/a/:id" but does not match
            // it.
            if (got[i].isEmpty())
                return std::nullopt;
            // Decoded after the split, so "x%2Fy" stays one segment and gives "x/y".
            params.insert(want[i].mid(1), QUrl::fromPercentEncoding(got[i].toUtf8()));
        } else if (want[i] != got[i]) {
            return std::nullopt;
        }
    }
    return params;
}

} // namespace nestvale
