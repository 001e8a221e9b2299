#pragma once

#include "config/app_config.h"
#include "platform/http/query_parameters.h"
#include "platform/json/json_writer.h"
#include "platform/http/api_exception.h"
#include "platform/http/dynamic_base_url_interceptor.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace nestvale {

class Logger;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

enum class HttpMethod { Get, Post, Put, Patch, Delete };

/// "GET", "POST", ...
QByteArray methodName(HttpMethod method);

/// One REST request as the client's pipeline sees it.
struct ApiRequest
{
    HttpMethod method = HttpMethod::Get;
    /// Begins with a single "/"; joined to the base as text.
    QString path;
    QueryParameters query;
    /// The caller's own headers (an `Authorization` here yields to the session token).
    HttpHeaders headers;
    /// Empty: the session's base is chosen when the request is sent.
    QString baseUrl;
    /// With `hasBody`, these bytes go out as they are, with `Content-Type`
    /// "application/json" (empty: that content type and an empty body).
    /// Without `hasBody`: neither body nor content type.
    QByteArray body;
    bool hasBody = false;
    /// A JSON reply of 200..299 is left in `rawBody` for the caller's own
    /// reader (a feed page), not decoded into `data`; see ApiResponse.
    bool keepJsonUndecoded = false;

    /// Sets the JSON body, written in its keys' order; absent: an empty body.
    void setJson(const std::optional<json::Value>& data);
};

/// Per-request options of `get`.
struct RequestOptions
{
    HttpHeaders headers;
};

/// A reply with a status of 200..299.
struct ApiResponse
{
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray rawBody;
    /// A JSON reply decoded (objects, lists, scalars), any other reply as
    /// its text; undefined when the reply has no body.
    QJsonValue data = QJsonValue::Undefined;
    /// The request kept this JSON reply undecoded: `data` is undefined until
    /// ApiClient::decodeKept() fills it.
    bool jsonKept = false;

    /// False for an empty reply and a JSON `null`.
    bool hasBody() const { return !data.isUndefined() && !data.isNull(); }
    /// The first header of that name (case-insensitive); empty when none.
    QByteArray header(const QByteArray& name) const;
};

/// The app's one REST client. Chooses the base address by the session,
/// adds the fixed headers and the bearer token, refuses requests of an
/// account being deleted, logs each exchange (masked, debug builds only)
/// and turns every failed exchange into an ApiException.
///
/// It reads the session through RequestSession on every request and
/// holds no session state itself. Requests run concurrently; a base
/// override lives in its one request.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        std::chrono::milliseconds connectTimeout{10'000};
        std::chrono::milliseconds receiveTimeout{10'000};
        QByteArray userAgent = defaultUserAgent();
        /// Where exchanges are logged; the app's logger when null.
        Logger* log = nullptr;
        /// Exchanges are formatted for the log only when set (debug builds).
        bool logExchanges = defaultLogExchanges();
        int maxRedirects = 5;
    };

    explicit ApiClient(AppConfig config, QObject* parent = nullptr);
    ApiClient(AppConfig config, Settings settings, QObject* parent = nullptr);
    ~ApiClient() override;

    QCoro::Task<ApiResponse> get(QString path, QueryParameters query = {}, RequestOptions options = {},
                                 std::optional<QString> overrideBaseUrl = std::nullopt);
    /// With `hasBody` false the request has neither body nor content type.
    QCoro::Task<ApiResponse> post(QString path, std::optional<json::Value> data = std::nullopt,
                                  bool hasBody = true);
    QCoro::Task<ApiResponse> put(QString path, std::optional<json::Value> data = std::nullopt,
                                 QueryParameters query = {});
    QCoro::Task<ApiResponse> patch(QString path, json::Value data);
    /// DELETE without body (`delete` is a C++ keyword).
    QCoro::Task<ApiResponse> delete_(QString path);

    /// Runs one request through the pipeline; the operations above are
    /// short forms of it. Throws ApiException for every failed exchange.
    QCoro::Task<ApiResponse> send(ApiRequest request);

    /// Decodes a reply whose JSON was kept undecoded as the client would have
    /// done, with the same ApiException for JSON that does not parse.
    static void decodeKept(ApiResponse& reply);

    /// `Accept`, `Accept-Language` and `User-Agent`, sent with every request.
    HttpHeaders defaultHeaders() const;

    static QByteArray defaultUserAgent();
    static bool defaultLogExchanges();

    /// Paths that never carry the session's bearer token.
    static bool isTokenExempt(const QString& path);
    /// Paths still open to an account whose deletion is pending.
    static bool isOpenWhilePreDeleted(const QString& path);

private:
    struct Outgoing;
    struct Received;

    /// The exchange after the session's part: each hop sent and awaited,
    /// redirects followed, and the last reply read.
    QCoro::Task<ApiResponse> perform(ApiRequest request);
    /// The address, headers and body; an address that cannot be formed fails here.
    Outgoing prepare(const ApiRequest& request) const;
    /// Sends one hop and waits for its reply; no reply at all (time-out,
    /// network) fails here.
    QCoro::Task<Received> exchange(const ApiRequest& request, const Outgoing& out);
    /// True when `in` redirects to an address that may be followed; `out`
    /// then goes there. A body that would leave its origin fails here.
    bool followRedirect(const ApiRequest& request, Outgoing& out, const Received& in) const;
    /// The reply decoded, or the ApiException of a failed status.
    ApiResponse readReply(const ApiRequest& request, const Outgoing& out, const Received& in) const;
    Logger& log() const;

    Settings _settings;
    DynamicBaseUrlInterceptor _baseUrlInterceptor;
    QNetworkAccessManager* _network;
};

} // namespace nestvale
