#include "api_client.h"

#include "platform/http/reply_handle.h"
#include "platform/http/json_body.h"
#include "platform/http/request_url.h"
#include "platform/http/app_error.h"
#include "platform/http/request_session.h"
#include "utils/logger.h"

#include <QCoroNetworkReply>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

// The product text of the User-Agent header; a build may define its own.
#ifndef NESTVALE_USER_AGENT
#define NESTVALE_USER_AGENT "Nestvale-Desktop/1.0"
#endif

namespace nestvale {

namespace {

const QString kNetworkFailed = QStringLiteral("网络请求失败，请稍后重试");
const QString kPreDeleted = QStringLiteral("账户已注销，无法访问此功能");
const QString kPreDeletedStatus = QStringLiteral("PRE_DELETED");
const QString kInvalidAddress = QStringLiteral("请求地址无效");
const QString kRedirectWithBody = QStringLiteral("请求被重定向到另一个服务器，为保护您提交的内容已停止发送");

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QString headerLine(const HttpHeaders& headers)
{
    QStringList parts;
    for (const auto& [name, value] : maskHeaders(headers))
        parts << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value);
    return parts.join(QStringLiteral(", "));
}

QString queryLine(const QueryParameters& query)
{
    QStringList parts;
    for (const auto& item : query.items()) {
        if (!item.value)
            parts << item.key;
        else
            parts << item.key + u'=' + (isSecretKey(item.key) ? QString::fromLatin1(kMasked) : *item.value);
    }
    return parts.join(u'&');
}

/// The message of a failed exchange, from what the reply carried.
QString failureMessage(std::optional<int> status, const QJsonValue& body)
{
    if (body.isObject()) {
        const QJsonValue message = body.toObject().value(QStringLiteral("message"));
        if (message.isUndefined() || message.isNull())
            return kNetworkFailed;
        return JsonBody::textForm(message);
    }
    if (!body.isString())
        return kNetworkFailed; // no reply, no body, or JSON that is not an object
    const QString code = status ? QString::number(*status) : QStringLiteral("null");
    if (body.toString().trimmed().toLower().startsWith(QLatin1String("<html>")))
        return QStringLiteral("服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: %1)。").arg(code);
    return QStringLiteral("服务器返回了非JSON格式的未知错误 (代码: %1)。").arg(code);
}

} // namespace

void ApiClient::decodeKept(ApiResponse& reply)
{
    if (!reply.jsonKept)
        return;
    reply.jsonKept = false;
    if (std::optional<QJsonValue> json = JsonBody::decode(reply.rawBody)) {
        reply.data = *json;
        return;
    }
    throw ApiException(failureMessage(reply.statusCode, QJsonValue(QString::fromUtf8(reply.rawBody))),
                       reply.statusCode);
}

QByteArray methodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

void ApiRequest::setJson(const std::optional<json::Value>& data)
{
    body = data ? json::write(*data) : QByteArray();
    hasBody = true;
}

QByteArray ApiResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// --- construction ------------------------------------------------------------

ApiClient::ApiClient(AppConfig config, QObject* parent)
    : ApiClient(std::move(config), Settings{}, parent)
{
}

ApiClient::ApiClient(AppConfig config, Settings settings, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _baseUrlInterceptor(std::move(config))
    , _network(new QNetworkAccessManager(this))
{
    // Redirects are followed by hand, so that a hop to another origin can
    // drop the bearer token.
    _network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QByteArray ApiClient::defaultUserAgent()
{
    return QByteArrayLiteral(NESTVALE_USER_AGENT);
}

bool ApiClient::defaultLogExchanges()
{
    return isDebugBuild();
}

HttpHeaders ApiClient::defaultHeaders() const
{
    return {{"Accept", "*/*"}, {"Accept-Language", "zh-HK"}, {"User-Agent", _settings.userAgent}};
}

Logger& ApiClient::log() const
{
    return _settings.log ? *_settings.log : logger();
}

bool ApiClient::isTokenExempt(const QString& path)
{
    return path.startsWith(QLatin1String("/login")) || path.startsWith(QLatin1String("/system/captchas"))
           || path.startsWith(QLatin1String("/contents/recommendations"));
}

bool ApiClient::isOpenWhilePreDeleted(const QString& path)
{
    // Signing in (and asking for a sign-in code) stays open too: a user who
    // declined the restore must be able to sign in again, and the sign-in
    // replaces the status with the one the server reports then.
    return path.startsWith(QLatin1String("/personal/user/infos"))
           || path.startsWith(QLatin1String("/personal/user/cancelDelete"))
           || path.startsWith(QLatin1String("/login")) || path.startsWith(QLatin1String("/system/captchas"));
}

// --- operations ----------------------------------------------------------------

QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParameters query, RequestOptions options,
                                        std::optional<QString> overrideBaseUrl)
{
    ApiRequest request;
    request.method = HttpMethod::Get;
    request.path = std::move(path);
    request.query = std::move(query);
    request.headers = std::move(options.headers);
    // The override travels in this request only; nothing shared changes.
    if (overrideBaseUrl)
        request.baseUrl = *overrideBaseUrl;
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<json::Value> data, bool hasBody)
{
    ApiRequest request;
    request.method = HttpMethod::Post;
    request.path = std::move(path);
    if (hasBody)
        request.setJson(data);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, std::optional<json::Value> data, QueryParameters query)
{
    ApiRequest request;
    request.method = HttpMethod::Put;
    request.path = std::move(path);
    request.query = std::move(query);
    request.setJson(data);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, json::Value data)
{
    ApiRequest request;
    request.method = HttpMethod::Patch;
    request.path = std::move(path);
    request.setJson(data);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::delete_(QString path)
{
    ApiRequest request;
    request.method = HttpMethod::Delete;
    request.path = std::move(path);
    return send(std::move(request));
}

// --- the pipeline --------------------------------------------------------------

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    // Choose the base address by the session, unless the request brought its own.
    _baseUrlInterceptor.onRequest(request);

    // An account whose deletion is pending may only look at itself,
    // cancel the deletion or sign in anew; the refusal is not sent and has
    // no status.
    if (RequestSession::current().userStatus == kPreDeletedStatus && !isOpenWhilePreDeleted(request.path)) {
        if (_settings.logExchanges)
            log().info(QStringLiteral("--x %1 %2 refused: account pending deletion")
                           .arg(QString::fromLatin1(methodName(request.method)), request.path));
        throw ApiException(kPreDeleted);
    }

    // The session's token replaces any Authorization the caller set.
    if (!isTokenExempt(request.path)) {
        const std::optional<QString> token = RequestSession::current().token;
        if (token && !token->isEmpty())
            setHeader(request.headers, "Authorization", "Bearer " + token->toUtf8());
    }

    co_return co_await perform(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::perform(ApiRequest request)
{
    const QByteArray method = methodName(request.method);
    const QString methodText = QString::fromLatin1(method);

    QUrl url;
    try {
        url = RequestUrl::join(request.baseUrl, request.path, request.query);
    } catch (const InvalidRequestUrl& e) {
        if (_settings.logExchanges)
            log().error(QStringLiteral("--x %1 %2\nError: %3").arg(methodText, request.path, QString::fromUtf8(e.what())));
        throw ApiException(kInvalidAddress);
    }
    const QUrl origin = url;

    HttpHeaders headers = defaultHeaders();
    for (const auto& [name, value] : request.headers)
        setHeader(headers, name, value);
    QByteArray body;
    if (request.hasBody) {
        setHeader(headers, "Content-Type", "application/json");
        body = request.body;
    }

    if (_settings.logExchanges) {
        log().debug(QStringLiteral("--> %1 %2%3\nHeaders: %4\nQuery: %5\nData: %6")
                        .arg(methodText, request.baseUrl, request.path, headerLine(headers),
                             queryLine(request.query), maskBody(body)));
    }

    QByteArray verb = method;
    bool sendBody = request.hasBody;
    for (int hop = 0;; ++hop) {
        QNetworkRequest netRequest(url);
        netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        netRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        netRequest.setTransferTimeout(static_cast<int>(_settings.receiveTimeout.count()));
        const bool sameOriginHop = RequestUrl::sameOrigin(url, origin);
        for (const auto& [name, value] : headers) {
            if (!sameOriginHop && name.compare("Authorization", Qt::CaseInsensitive) == 0)
                continue; // the token stays with the origin it was meant for
            if (!sendBody && name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                continue;
            netRequest.setRawHeader(name, value);
        }

        QNetworkReply* raw = nullptr;
        if (verb == "GET" && !sendBody)
            raw = _network->get(netRequest);
        else if (verb == "DELETE" && !sendBody)
            raw = _network->deleteResource(netRequest);
        else if (verb == "POST")
            raw = _network->post(netRequest, body);
        else if (verb == "PUT")
            raw = _network->put(netRequest, body);
        else
            raw = _network->sendCustomRequest(netRequest, verb, body);
        ReplyHandle reply(raw);

        // Connect time-out: until the request is out on a connection.
        bool timedOut = false;
        auto connectTimer = std::make_unique<QTimer>();
        connectTimer->setSingleShot(true);
        QObject::connect(connectTimer.get(), &QTimer::timeout, raw, [&timedOut, raw] {
            timedOut = true;
            raw->abort();
        });
        QObject::connect(raw, &QNetworkReply::requestSent, connectTimer.get(), &QTimer::stop);
        connectTimer->start(_settings.connectTimeout);

        co_await raw;
        connectTimer.reset();

        const QNetworkReply::NetworkError error = raw->error();
        const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Errors below 200 are the network and proxy layers: no reply came.
        const bool noReply = timedOut || !statusAttribute.isValid()
                             || (error != QNetworkReply::NoError && error < 200);
        if (noReply) {
            const bool timeOut = timedOut || error == QNetworkReply::OperationCanceledError
                                 || error == QNetworkReply::TimeoutError;
            const QString kind = timeOut ? QStringLiteral("time-out") : raw->errorString();
            if (_settings.logExchanges)
                log().error(QStringLiteral("<-- - %1 %2\nError: %3\nResponse: ").arg(methodText, request.path, kind));
            throw ApiException(kNetworkFailed);
        }

        const int status = statusAttribute.toInt();
        const HttpHeaders replyHeaders = raw->rawHeaderPairs();
        const QByteArray replyBody = raw->readAll();

        if (isRedirectStatus(status) && hop < _settings.maxRedirects) {
            const QByteArray location = raw->rawHeader("Location");
            const QUrl next = url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
            const QString scheme = next.scheme().toLower();
            const bool downgrade = url.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https");
            if (!location.isEmpty() && next.isValid() && !downgrade
                && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
                if (_settings.logExchanges)
                    log().debug(QStringLiteral("<-- %1 %2 %3 redirected to %4")
                                    .arg(QString::number(status), methodText, request.path, next.toDisplayString()));
                // 303, and 301/302 after anything but GET, continue as a GET without body.
                if (status == 303 || ((status == 301 || status == 302) && verb != "GET" && verb != "HEAD")) {
                    verb = "GET";
                    sendBody = false;
                    body.clear();
                }
                // A 307/308 keeps the body, and the body (a password, say) was
                // meant for its own origin only.
                if (sendBody && !RequestUrl::sameOrigin(next, origin)) {
                    if (_settings.logExchanges)
                        log().error(QStringLiteral("--x %1 %2 refused: a %3 to %4 would carry the body there")
                                        .arg(methodText, request.path, QString::number(status),
                                             next.adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                           QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                                 .toDisplayString()));
                    throw ApiException(kRedirectWithBody, status);
                }
                url = next;
                continue;
            }
        }

        // Decode: JSON by content type, anything else as text.
        QJsonValue decoded = QJsonValue::Undefined;
        bool malformed = false;
        bool kept = false;
        if (!replyBody.isEmpty()) {
            std::optional<QJsonValue> json;
            const bool isJson = JsonBody::isJsonContentType(raw->rawHeader("Content-Type"));
            if (isJson && request.keepJsonUndecoded && status >= 200 && status < 300) {
                kept = true;
            } else if (isJson) {
                json = JsonBody::decode(replyBody);
                malformed = !json;
            }
            if (!kept)
                decoded = json ? *json : QJsonValue(QString::fromUtf8(replyBody));
        }

        if (_settings.logExchanges)
            log().debug(QStringLiteral("Reply headers: %1").arg(headerLine(replyHeaders)));

        if (status >= 200 && status < 300 && !malformed) {
            if (_settings.logExchanges)
                log().info(QStringLiteral("<-- %1 %2 %3\nResponse: %4")
                               .arg(QString::number(status), methodText, request.path, maskBody(replyBody)));
            ApiResponse response;
            response.statusCode = status;
            response.headers = replyHeaders;
            response.rawBody = replyBody;
            response.data = decoded;
            response.jsonKept = kept;
            co_return response;
        }

        // A declared JSON body that does not parse fails like a text reply.
        if (_settings.logExchanges)
            log().error(QStringLiteral("<-- %1 %2 %3\nError: %4\nResponse: %5")
                            .arg(QString::number(status), methodText, request.path,
                                 malformed ? QStringLiteral("malformed JSON") : raw->errorString(),
                                 maskBody(replyBody)));
        throw ApiException(failureMessage(status, decoded), status);
    }
}

} // namespace nestvale
