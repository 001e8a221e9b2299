#pragma once

#include "platform/http/query_parameters.h"
#include "platform/http/request_url.h"
#include "repositories/support/envelope.h"
#include "platform/http/api_client.h"

#include <QCoroTask>

#include <concepts>
#include <exception>
#include <type_traits>

/// The declarative form of one repository operation:
///
///     return rest::get(rest::path("/contents/", id, "/comments"))
///         .query(QueryParameters().add("pageNumber", page).add("pageSize", 20))
///         .rule(rest::prefixed("获取评论列表失败: "))
///         .page<CommentModel>(*_api);
///
/// The terminal (none, record, page, ...) sends exactly one request and
/// reads it by its shape; the endpoint is copied into that task, so a
/// temporary chain is safe. The ApiClient must outlive the task (the app's
/// client lives for the whole run).
namespace nestvale::rest {

namespace detail {
inline void appendPiece(QString& out, const char* fixed)
{
    out += QString::fromUtf8(fixed);
}
inline void appendPiece(QString& out, QLatin1StringView fixed)
{
    out += fixed;
}
inline void appendPiece(QString& out, const QString& value)
{
    out += RequestUrl::encodeSegment(value);
}
template<std::integral T>
    requires(!std::same_as<T, bool>)
void appendPiece(QString& out, T value)
{
    out += QString::number(value);
}
} // namespace detail

/// A request path from fixed pieces and values: string literals are fixed
/// text, integers are written in decimal, and QString values are one
/// percent-encoded path segment each (a "/" in a value cannot add a level).
template<typename... Pieces>
QString path(const Pieces&... pieces)
{
    QString out;
    (detail::appendPiece(out, pieces), ...);
    return out;
}

class Endpoint
{
public:
    Endpoint(HttpMethod method, QString path);

    /// The query, in the order given.
    Endpoint& query(QueryParameters query);
    /// The JSON body (Content-Type "application/json"), keys in their given order.
    Endpoint& body(const json::Value& data);
    /// A POST with neither body nor content type.
    Endpoint& withoutBody();
    /// A header of this request only (the session token still wins).
    Endpoint& header(QByteArray name, QByteArray value);
    /// A base address for this request only.
    Endpoint& baseUrl(QString base);
    /// What a failed success test does; rest::prefixed, ... (default: none
    /// set, which fails with an empty prefix, so always set one).
    Endpoint& rule(ErrorRule rule);
    /// An absent list payload fails the parse instead of yielding [].
    Endpoint& payloadRequired();

    const ApiRequest& request() const { return _request; }
    const ErrorRule& errorRule() const { return _rule; }
    bool isPayloadRequired() const { return _payloadRequired; }

    // --- terminals: each sends the request once ---------------------------

    /// Shape none: nothing beyond the rule.
    QCoro::Task<void> none(ApiClient& api) const;
    /// The reply after the rule passed, for operations that read it themselves.
    QCoro::Task<ApiResponse> reply(ApiClient& api) const;
    /// Raw reply: no rule, the whole reply goes to the caller.
    QCoro::Task<ApiResponse> raw(ApiClient& api) const;
    /// Map: `data` as an object.
    QCoro::Task<QJsonObject> map(ApiClient& api) const;
    /// Value at K (`data` itself for an empty key); undefined when absent.
    QCoro::Task<QJsonValue> value(ApiClient& api, QString key = {}) const;

    template<typename T>
    QCoro::Task<T> record(ApiClient& api, RecordRule absent = {}) const
    {
        return readRecord<T>(reply(api), std::move(absent));
    }
    /// Record, or nullopt when `data` is absent.
    template<typename T>
    QCoro::Task<std::optional<T>> optionalRecord(ApiClient& api) const
    {
        return readOptional<T>(reply(api));
    }
    /// Record or null: an object is parsed; anything else and every failed
    /// success test yield nullopt (an ApiException still reaches the caller).
    template<typename T>
    QCoro::Task<std::optional<T>> recordOrNull(ApiClient& api) const
    {
        return readRecordOrNull<T>(raw(api));
    }
    /// Page: the entries with the page number, total pages and total.
    template<typename T>
    QCoro::Task<Page<T>> page(ApiClient& api) const
    {
        // Records with a reader of their own (a feed page) skip the JSON tree.
        if constexpr (requires(JsonPull& in, T& item) { T::read(in, item); }) {
            if (shape::readsPulled(_rule)) {
                Endpoint kept = *this;
                kept._request.keepJsonUndecoded = true;
                return readKeptPage<T>(sendRaw(api, std::move(kept)), _rule, _payloadRequired);
            }
        }
        return readShape<Page<T>>(reply(api), &shape::page<T>, _payloadRequired);
    }
    /// The entries of a page only, for operations that fetch one fixed page.
    template<typename T>
    QCoro::Task<QList<T>> pageItems(ApiClient& api) const
    {
        return readShape<QList<T>>(reply(api), &shape::pageItems<T>, _payloadRequired);
    }
    template<typename T>
    QCoro::Task<QList<T>> list(ApiClient& api) const
    {
        return readShape<QList<T>>(reply(api), &shape::list<T>, _payloadRequired);
    }
    template<typename T>
    QCoro::Task<QList<T>> contentList(ApiClient& api) const
    {
        return readShape<QList<T>>(reply(api), &shape::contentList<T>, _payloadRequired);
    }

private:
    // Static, with the endpoint by value: a member coroutine would reach a
    // temporary endpoint through `this` after it is gone.
    static QCoro::Task<ApiResponse> sendChecked(ApiClient& api, Endpoint endpoint);
    static QCoro::Task<ApiResponse> sendRaw(ApiClient& api, Endpoint endpoint);
    static QCoro::Task<void> readNone(QCoro::Task<ApiResponse> pending);
    static QCoro::Task<QJsonObject> readMap(QCoro::Task<ApiResponse> pending);
    static QCoro::Task<QJsonValue> readValue(QCoro::Task<ApiResponse> pending, QString key);

    template<typename T>
    static QCoro::Task<T> readRecord(QCoro::Task<ApiResponse> pending, RecordRule absent)
    {
        const ApiResponse r = co_await std::move(pending);
        co_return shape::record<T>(r, absent);
    }
    template<typename T>
    static QCoro::Task<std::optional<T>> readOptional(QCoro::Task<ApiResponse> pending)
    {
        const ApiResponse r = co_await std::move(pending);
        co_return shape::optionalRecord<T>(r);
    }
    template<typename T>
    static QCoro::Task<std::optional<T>> readRecordOrNull(QCoro::Task<ApiResponse> pending)
    {
        const ApiResponse r = co_await std::move(pending);
        const QJsonValue data = payload(r);
        if (!isSuccess(r) || !data.isObject())
            co_return std::nullopt;
        co_return T::fromJson(data);
    }
    template<typename T>
    static QCoro::Task<Page<T>> readKeptPage(QCoro::Task<ApiResponse> pending, ErrorRule rule, bool required)
    {
        ApiResponse r = co_await std::move(pending);
        co_return shape::keptPage<T>(r, rule, required);
    }
    template<typename R>
    static QCoro::Task<R> readShape(QCoro::Task<ApiResponse> pending, R (*read)(const ApiResponse&, bool),
                                    bool required)
    {
        const ApiResponse r = co_await std::move(pending);
        co_return read(r, required);
    }

    ApiRequest _request;
    ErrorRule _rule = prefixed({});
    bool _payloadRequired = false;
};

inline Endpoint get(QString path)
{
    return Endpoint(HttpMethod::Get, std::move(path));
}
/// A POST with the JSON content type (with an empty body until body() is set).
inline Endpoint post(QString path)
{
    return Endpoint(HttpMethod::Post, std::move(path));
}
inline Endpoint put(QString path)
{
    return Endpoint(HttpMethod::Put, std::move(path));
}
inline Endpoint patch(QString path)
{
    return Endpoint(HttpMethod::Patch, std::move(path));
}
/// DELETE without body (`delete` is a C++ keyword).
inline Endpoint delete_(QString path)
{
    return Endpoint(HttpMethod::Delete, std::move(path));
}

/// Rule "quiet V": any failure of the task (ApiException, business error,
/// parse error) yields `fallback` without an error.
template<typename T>
QCoro::Task<T> quiet(QCoro::Task<T> task, T fallback)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception&) {
        co_return fallback;
    }
}
QCoro::Task<void> quiet(QCoro::Task<void> task);

} // namespace nestvale::rest
