/*
 * Implements the non-template part of the request builder. Setters fill one request and return the
 * same endpoint for chaining; terminals copy the endpoint into a sending coroutine and, where a
 * shape is wanted, pass that pending task to a reader coroutine. The error rule is checked between
 * the two, so readers see replies that passed it, except through the raw path.
 */
#include "endpoint.h"

namespace nestvale::rest {

Endpoint::Endpoint(HttpMethod method, QString path)
{
    _request.method = method;
    _request.path = std::move(path);
    // POST, PUT and PATCH carry the JSON content type unless told otherwise.
    _request.hasBody = method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Patch;
}

Endpoint& Endpoint::query(QueryParameters query)
{
    _request.query = std::move(query);
    return *this;
}

Endpoint& Endpoint::body(const json::Value& data)
{
    _request.setJson(data);
    return *this;
}

Endpoint& Endpoint::withoutBody()
{
    // Clearing the bytes alone would not do: the constructor already set the flag for POST, PUT
    // and PATCH.
    _request.body.clear();
    _request.hasBody = false;
    return *this;
}

Endpoint& Endpoint::header(QByteArray name, QByteArray value)
{
    // Appends without looking for an earlier entry, so setting the same name twice leaves two
    // entries in the list.
    _request.headers.append({std::move(name), std::move(value)});
    return *this;
}

Endpoint& Endpoint::baseUrl(QString base)
{
    _request.baseUrl = std::move(base);
    return *this;
}

Endpoint& Endpoint::rule(ErrorRule rule)
{
    _rule = std::move(rule);
    return *this;
}

Endpoint& Endpoint::payloadRequired()
{
    _payloadRequired = true;
    return *this;
}

QCoro::Task<ApiResponse> Endpoint::sendChecked(ApiClient& api, Endpoint endpoint)
{
    ApiResponse r = co_await api.send(endpoint._request);
    // A throw here is stored in the task and surfaces in whichever reader awaits it.
    endpoint._rule.check(r);
    co_return r;
}

QCoro::Task<ApiResponse> Endpoint::sendRaw(ApiClient& api, Endpoint endpoint)
{
    co_return co_await api.send(endpoint._request);
}

QCoro::Task<void> Endpoint::readNone(QCoro::Task<ApiResponse> pending)
{
    // The reply is dropped, but awaiting is still needed to rethrow a failed send or rule.
    co_await std::move(pending);
}

QCoro::Task<QJsonObject> Endpoint::readMap(QCoro::Task<ApiResponse> pending)
{
    const ApiResponse r = co_await std::move(pending);
    co_return shape::map(r);
}

QCoro::Task<QJsonValue> Endpoint::readValue(QCoro::Task<ApiResponse> pending, QString key)
{
    const ApiResponse r = co_await std::move(pending);
    co_return shape::value(r, key);
}

QCoro::Task<void> Endpoint::none(ApiClient& api) const
{
    return readNone(sendChecked(api, *this));
}

QCoro::Task<ApiResponse> Endpoint::reply(ApiClient& api) const
{
    return sendChecked(api, *this);
}

QCoro::Task<ApiResponse> Endpoint::raw(ApiClient& api) const
{
    return sendRaw(api, *this);
}

QCoro::Task<QJsonObject> Endpoint::map(ApiClient& api) const
{
    return readMap(sendChecked(api, *this));
}

QCoro::Task<QJsonValue> Endpoint::value(ApiClient& api, QString key) const
{
    return readValue(sendChecked(api, *this), std::move(key));
}

QCoro::Task<void> quiet(QCoro::Task<void> task)
{
    // Swallows failures derived from std::exception; anything else thrown still reaches the
    // awaiting caller.
    try {
        co_await std::move(task);
    } catch (const std::exception&) {
    }
}

} // namespace nestvale::rest
