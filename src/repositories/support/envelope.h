#pragma once

#include "models/support/json_pull.h"
#include "models/support/parse_error.h"
#include "platform/list/page.h"
#include "platform/http/api_client.h"
#include "platform/http/app_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The server's reply envelope {code, message, data}, the rules that turn a
/// failed success test into an error, and the payload shapes. Repositories
/// use these through Endpoint (endpoint.h); they are public for operations
/// that read a reply in their own way.
namespace nestvale::rest {

// --- the envelope --------------------------------------------------------------

/// The body holds an object whose `code`, as text, is "0" (0 and "0" pass;
/// an absent code is the empty text and fails).
bool isSuccess(const ApiResponse& reply);

/// The value under `key` of the body object ("message" unless an endpoint
/// names another), in its text form; nullopt when absent or null.
std::optional<QString> serverMessage(const ApiResponse& reply, const QString& key = QStringLiteral("message"));

/// The body's `message` when it has a non-empty one: an empty message would
/// leave an empty line where the page's own text is clearer.
std::optional<QString> nonEmptyServerMessage(const ApiResponse& reply);

/// The body's `data`; undefined when the body is no object or has none.
QJsonValue payload(const ApiResponse& reply);

/// Absent or null.
inline bool isAbsent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

// --- error rules ---------------------------------------------------------------

/// What a failed success test does. Built with the functions below.
class ErrorRule
{
public:
    enum class Kind {
        Prefixed,      ///< AppError: prefix + server message, or the default text
        WhenBodyCame,  ///< as Prefixed, but a reply without a body is a success
        Fixed,         ///< AppError with a fixed text
        Api,           ///< ApiException (no status): server message or the fallback
        Ignored,       ///< nothing is read; any reply is a success
        Status200,     ///< `code` is not read: HTTP 200 is success, else AppError(text)
    };

    Kind kind() const { return _kind; }
    const QString& text() const { return _text; }

    /// With `text` in place of "未知错误".
    ErrorRule orDefault(QString text) const;
    /// Reads the server's message from `key` instead of "message".
    ErrorRule messageFrom(QString key) const;

    /// Returns when the reply counts as a success under this rule; throws the
    /// rule's error otherwise.
    void check(const ApiResponse& reply) const;

private:
    friend ErrorRule prefixed(QString);
    friend ErrorRule whenBodyCame(QString);
    friend ErrorRule fixedText(QString);
    friend ErrorRule apiError(QString);
    friend ErrorRule ignored();
    friend ErrorRule status200(QString);
    ErrorRule(Kind kind, QString text)
        : _kind(kind)
        , _text(std::move(text))
    {
    }

    Kind _kind;
    QString _text;
    QString _default = QStringLiteral("未知错误");
    QString _messageKey = QStringLiteral("message");
};

/// E "P": AppError(P + message), or P + "未知错误" without body or message.
ErrorRule prefixed(QString prefix);
/// E "P" when a body came: a reply without a body counts as success.
ErrorRule whenBodyCame(QString prefix);
/// fixed "T": AppError(T); the server's message is not used.
ErrorRule fixedText(QString text);
/// api "T": ApiException without status, the server's message or T.
ErrorRule apiError(QString fallback);
/// ignored: the reply is not read; only the client's ApiException fails.
ErrorRule ignored();
/// status 200 "T": success is HTTP 200, whatever `code` says.
ErrorRule status200(QString text);

// --- payload shapes ------------------------------------------------------------

/// How a record shape treats a payload that is absent or not an object.
/// By default both fail with the record's parse error.
struct RecordRule
{
    std::optional<QString> absentText;    ///< AppError when `data` is absent
    std::optional<QString> notObjectText; ///< AppError when `data` is present but no object
};
/// Absent `data` raises AppError(text); other non-objects fail the parse.
inline RecordRule notFound(QString text)
{
    return RecordRule{std::move(text), std::nullopt};
}
/// Absent `data` and any `data` that is no object raise AppError(text).
inline RecordRule unlessObject(QString text)
{
    return RecordRule{text, text};
}

namespace shape {

/// "number", "text", "nothing", ... for parse messages.
QString describe(const QJsonValue& value);

/// Parses every entry with T::fromJson, in order. Throws ParseError when
/// `list` is not a list; an absent list is empty unless `required`.
template<typename T>
QList<T> entries(const QJsonValue& list, const QString& where, bool required = false)
{
    if (isAbsent(list) && !required)
        return {};
    if (!list.isArray())
        throw ParseError(QStringLiteral("%1: expected a list, got %2").arg(where, describe(list)));
    QList<T> out;
    const QJsonArray array = list.toArray();
    out.reserve(array.size());
    for (const QJsonValue& entry : array)
        out.append(T::fromJson(entry));
    return out;
}

/// "data.records" as a list value (undefined when absent); throws
/// ParseError when `data` is present but no object.
QJsonValue pageRecords(const ApiResponse& reply);
/// "data.content", as above.
QJsonValue contentEntries(const ApiResponse& reply);

/// The paging figures beside `data.records`: `pageNum`, `totalPages` and
/// `totalCount`. A figure that is absent or no integer takes its default:
/// the page shape is decided by its records, so a figure cannot fail it.
PageFigures pageFigures(const ApiResponse& reply);

/// page entries: `data.records`; absent `data` or `records` is empty unless
/// `required`.
template<typename T>
QList<T> pageItems(const ApiResponse& reply, bool required = false)
{
    return entries<T>(pageRecords(reply), QStringLiteral("data.records"), required);
}
/// page: the entries with the page's figures.
template<typename T>
Page<T> page(const ApiResponse& reply, bool required = false)
{
    Page<T> out;
    out.items = pageItems<T>(reply, required);
    static_cast<PageFigures&>(out) = pageFigures(reply);
    return out;
}
/// Whether `rule` lets a page be read straight from the reply's bytes: its
/// success test is one that pulledPage() can make itself.
bool readsPulled(const ErrorRule& rule);

namespace detail {
/// The envelope around a page, read from the bytes, with each record read
/// by `record`; false when anything but the plain form came (see JsonPull).
/// With `codeMustBeZero` the envelope's code must be 0 or "0"; without it
/// the code is not read.
bool pullPage(QByteArrayView body, bool codeMustBeZero, PageFigures& figures,
              const std::function<bool(JsonPull&)>& record);
}

/// A page read straight from the reply's bytes with T::read (a feed page);
/// nullopt when the reply holds anything but the plain form, which then has
/// to be read the generic way.
template<typename T>
std::optional<Page<T>> pulledPage(QByteArrayView body, bool codeMustBeZero)
{
    Page<T> out;
    out.items.reserve(20);
    const bool read = detail::pullPage(body, codeMustBeZero, out, [&out](JsonPull& in) {
        T item;
        if (!T::read(in, item)) return false;
        out.items.append(std::move(item));
        return true;
    });
    if (!read) return std::nullopt;
    return out;
}

/// page, for a reply whose JSON the client may have kept undecoded
/// (ApiRequest::keepJsonUndecoded): read from the bytes when they hold the
/// plain form, else decoded, checked by `rule` and read as page() does; the
/// result and every failure are those of the generic reading.
template<typename T>
Page<T> keptPage(ApiResponse& reply, const ErrorRule& rule, bool required)
{
    if (reply.jsonKept) {
        const bool byStatus = rule.kind() == ErrorRule::Kind::Status200;
        if (!byStatus || reply.statusCode == 200) {
            if (auto pulled = pulledPage<T>(reply.rawBody, !byStatus))
                return std::move(*pulled);
        }
        ApiClient::decodeKept(reply);
    }
    rule.check(reply);
    return page<T>(reply, required);
}

/// list: `data` itself.
template<typename T>
QList<T> list(const ApiResponse& reply, bool required = false)
{
    return entries<T>(payload(reply), QStringLiteral("data"), required);
}
/// content list: `data.content`.
template<typename T>
QList<T> contentList(const ApiResponse& reply, bool required = false)
{
    return entries<T>(contentEntries(reply), QStringLiteral("data.content"), required);
}

/// record: `data` parsed by T::fromJson, with the absent/not-object rule.
template<typename T>
T record(const ApiResponse& reply, const RecordRule& rule = {})
{
    const QJsonValue data = payload(reply);
    if (isAbsent(data) && rule.absentText)
        throw AppError(*rule.absentText);
    if (!isAbsent(data) && !data.isObject() && rule.notObjectText)
        throw AppError(*rule.notObjectText);
    return T::fromJson(data);
}

/// record, or nullopt when `data` is absent; present data must be an object.
template<typename T>
std::optional<T> optionalRecord(const ApiResponse& reply)
{
    const QJsonValue data = payload(reply);
    if (isAbsent(data))
        return std::nullopt;
    return T::fromJson(data);
}

/// map: `data` as an object, unparsed; anything else fails the parse.
QJsonObject map(const ApiResponse& reply);

/// value at K: `data` itself (empty key) or `data[key]`; undefined when
/// absent (also when `data` is no object).
QJsonValue value(const ApiResponse& reply, const QString& key = {});

} // namespace shape

} // namespace nestvale::rest
