#pragma once

#include "support/rest_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

/// Replies and reading helpers that the areas of the development server
/// share (besides badRequest and forbidden in dev_api.h). Business failures
/// answer HTTP 200 with a code other than 0, as the real server does.
namespace nestvale::devserver {

inline test::Reply notFound(const QString& message)
{
    return test::businessError(404, message);
}

/// A conflict with the current state (already signed up, slot full, ...).
inline test::Reply refused(const QString& message)
{
    return test::businessError(409, message);
}

/// The server's time format: ISO-8601 in UTC with "Z".
inline QString isoTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

/// A path parameter or query value that is a decimal id.
inline std::optional<qint64> idIn(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

/// A JSON list of ids (whole numbers); none when it is not one.
inline std::optional<QList<qint64>> idsIn(const QJsonValue& value)
{
    if (!value.isArray()) return std::nullopt;
    QList<qint64> ids;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isDouble() || v.toDouble() != double(v.toInteger())) return std::nullopt;
        ids.append(v.toInteger());
    }
    return ids;
}

/// Milliseconds since the epoch, as the app sends times.
inline std::optional<QDateTime> timeIn(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(value.toInteger(), Qt::UTC);
}

/// A stored file as replies describe it, from the reference to an uploaded
/// file that a request carries (`resourceType`, `path`, `isCoverImage`).
inline QJsonObject resourceFrom(const QJsonValue& uploaded)
{
    const QJsonObject file = uploaded.toObject();
    return QJsonObject{{"type", file.value(QStringLiteral("resourceType")).toString(QStringLiteral("FILE"))},
                       {"uri", file.value(QStringLiteral("path")).toString()},
                       {"isCoverImage", file.value(QStringLiteral("isCoverImage")).toBool()}};
}

/// One page of `all` as the request asks for it (`pageNumber` from 1,
/// `pageSize`, default 20); every entry with "paginationNeeded=false" or
/// without paging keys when `pagedByDefault` is false.
inline QJsonObject pageFor(const QJsonArray& all, const test::RecordedRequest& request,
                           bool pagedByDefault = true)
{
    const auto number = request.queryValue(QStringLiteral("pageNumber"));
    const auto size = request.queryValue(QStringLiteral("pageSize"));
    const bool paged = request.queryValue(QStringLiteral("paginationNeeded")) != QStringLiteral("false") &&
                       (pagedByDefault || number || size);
    const qsizetype total = all.size();
    if (!paged) return test::pageOf(all, 1, int(total), int(total), total > 0 ? 1 : 0);
    const int pageNumber = std::max(1, number ? number->toInt() : 1);
    const int pageSize = std::clamp(size ? size->toInt() : 20, 1, 100);
    QJsonArray records;
    for (qsizetype i = qsizetype(pageNumber - 1) * pageSize; i < total && records.size() < pageSize; ++i)
        records.append(all.at(i));
    return test::pageOf(records, pageNumber, pageSize, int(total), int((total + pageSize - 1) / pageSize));
}

} // namespace nestvale::devserver
