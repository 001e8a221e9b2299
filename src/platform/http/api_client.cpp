/*
 * Runs REST requests through one pipeline. The verb methods fill an ApiRequest for send(), which
 * picks the base address, refuses what a pending deletion forbids and sets the token. perform()
 * then has prepare() build an Outgoing and repeats exchange() and followRedirect() until a reply
 * is final, and readReply() turns that reply into an ApiResponse or an ApiException. What changes
 * during a request lives in its own Outgoing and Received, so concurrent requests share only the
 * client's members and the session that send() reads.
 */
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
// Compared with the session's userStatus in send(); unlike the texts around it, it is not a
// message for the user.
const QString kPreDeletedStatus = QStringLiteral("PRE_DELETED");
const QString kInvalidAddress = QStringLiteral("请求地址无效");
const QString kRedirectWithBody = QStringLiteral("请求被重定向到另一个服务器，为保护您提交的内容已停止发送");

// Other 3xx statuses, such as 304, are not followed and end in readReply() as failures.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Removes every entry of that name in any letter case before appending, so exactly one remains: a
// caller's "authorization" gives way to the session's "Authorization" instead of going out beside
// it.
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

// For the log only: values are not percent-encoded, and those under secret keys are masked. A
// parameter without a value shows as its bare key, so page=2 and a valueless flag give
// "page=2&flag".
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
    // A JSON object speaks for itself: its message is used whatever the status, and a missing or
    // null one gives the general network text.
    if (body.isObject()) {
        const QJsonValue message = body.toObject().value(QStringLiteral("message"));
        if (message.isUndefined() || message.isNull())
            return kNetworkFailed;
        return JsonBody::textForm(message);
    }
    if (!body.isString())
        return kNetworkFailed; // no reply, no body, or JSON that is not an object
    const QString code = status ? QString::number(*status) : QStringLiteral("null");
    // Trimming and lower-casing come first, so a page that begins with a blank line and "<HTML>"
    // is recognised too.
    if (body.toString().trimmed().toLower().startsWith(QLatin1String("<html>")))
        return QStringLiteral("服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: %1)。").arg(code);
    return QStringLiteral("服务器返回了非JSON格式的未知错误 (代码: %1)。").arg(code);
}

} // namespace

// Clears the flag before decoding, so a second call does nothing. When the JSON does not parse,
// the body's text goes to failureMessage(), just as readReply() does it, and `data` stays
// undefined.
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
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new method lacks its case.
    return "GET";
}

void ApiRequest::setJson(const std::optional<json::Value>& data)
{
    body = data ? json::write(*data) : QByteArray();
    // Set even when there is no data; that is how prepare() comes to send the JSON content type
    // with zero bytes.
    hasBody = true;
}

QByteArray ApiResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An empty result can mean an absent header or one with an empty value.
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

// prepare() lays the caller's headers over these, so a single request can replace any of them, for
// example with another Accept-Language.
HttpHeaders ApiClient::defaultHeaders() const
{
    return {{"Accept", "*/*"}, {"Accept-Language", "zh-HK"}, {"User-Agent", _settings.userAgent}};
}

Logger& ApiClient::log() const
{
    return _settings.log ? *_settings.log : logger();
}

// Matches by case-sensitive prefix on the path without its base, so "/login" also covers
// "/login/sms". On these paths send() leaves an Authorization header set by the caller as it is.
bool ApiClient::isTokenExempt(const QString& path)
{
    return path.startsWith(QLatin1String("/login")) || path.startsWith(QLatin1String("/system/captchas"))
           || path.startsWith(QLatin1String("/contents/recommendations"));
}

// A separate list from isTokenExempt(): the "/personal/user" paths here still carry the token,
// while the recommendations go without a token but are closed to such an account.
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
    // Not a coroutine itself: it fills the request and returns the task of send(), which takes the
    // request by value, so nothing refers to this frame after the return. The other verb methods
    // work the same way.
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
    // hasBody stays false, which makes exchange() use deleteResource() and not a custom request.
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
        // Thrown inside a coroutine, so the caller meets it when awaiting the task, not at the
        // call.
        throw ApiException(kPreDeleted);
    }

    // The session's token replaces any Authorization the caller set.
    if (!isTokenExempt(request.path)) {
        // Read when the request is sent, not when it was built. With no token, or an empty one, a
        // caller's own Authorization header goes out unchanged.
        const std::optional<QString> token = RequestSession::current().token;
        if (token && !token->isEmpty())
            setHeader(request.headers, "Authorization", "Bearer " + token->toUtf8());
    }

    co_return co_await perform(std::move(request));
}

/// A request on its way: where it goes on this hop and what it carries.
struct ApiClient::Outgoing
{
    /// The caller's method, for the log (a redirect may change `verb`).
    QString methodText;
    /// Where the request was first sent; the token and the body stay with it.
    QUrl origin;
    // The address of the current hop: it starts equal to `origin` and moves with each redirect
    // followed.
    QUrl url;
    HttpHeaders headers;
    QByteArray verb;
    QByteArray body;
    // Kept apart from `body` because an empty body can still be one to send, together with its
    // content type.
    bool sendBody = false;
};

/// What one hop brought back, read out before its reply is released.
struct ApiClient::Received
{
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QByteArray location;
    QByteArray contentType;
    QString errorString;
};

QCoro::Task<ApiResponse> ApiClient::perform(ApiRequest request)
{
    // exchange() takes both objects by reference; they stay valid because they live in this
    // coroutine's frame, which waits for it.
    Outgoing out = prepare(request);
    // With maxRedirects at 5, hops 0 to 4 may be followed, which makes six exchanges at most. A
    // redirect status on the sixth goes to readReply() and fails there like any status outside
    // 200..299.
    for (int hop = 0;; ++hop) {
        const Received in = co_await exchange(request, out);
        if (isRedirectStatus(in.status) && hop < _settings.maxRedirects && followRedirect(request, out, in))
            continue;
        co_return readReply(request, out, in);
    }
}

ApiClient::Outgoing ApiClient::prepare(const ApiRequest& request) const
{
    Outgoing out;
    out.verb = methodName(request.method);
    out.methodText = QString::fromLatin1(out.verb);
    try {
        out.url = RequestUrl::join(request.baseUrl, request.path, request.query);
    } catch (const InvalidRequestUrl& e) {
        if (_settings.logExchanges)
            log().error(QStringLiteral("--x %1 %2\nError: %3")
                            .arg(out.methodText, request.path, QString::fromUtf8(e.what())));
        // Carries no status, since nothing has been sent yet.
        throw ApiException(kInvalidAddress);
    }
    // Stays fixed for the whole request; later hops are compared with this first address, not with
    // the hop before them.
    out.origin = out.url;

    out.headers = defaultHeaders();
    for (const auto& [name, value] : request.headers)
        setHeader(out.headers, name, value);
    if (request.hasBody) {
        // Set after the caller's headers, so it replaces a Content-Type of their own.
        setHeader(out.headers, "Content-Type", "application/json");
        out.body = request.body;
    }
    out.sendBody = request.hasBody;

    if (_settings.logExchanges) {
        // Base, path and query are logged apart because the joined URL would show the secret
        // values that queryLine() masks. All values go into one arg() call, so a "%2" inside a
        // body is not taken for a placeholder.
        log().debug(QStringLiteral("--> %1 %2%3\nHeaders: %4\nQuery: %5\nData: %6")
                        .arg(out.methodText, request.baseUrl, request.path, headerLine(out.headers),
                             queryLine(request.query), maskBody(out.body)));
    }
    return out;
}

QCoro::Task<ApiClient::Received> ApiClient::exchange(const ApiRequest& request, const Outgoing& out)
{
    QNetworkRequest netRequest(out.url);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Manual cookie handling neither sends stored cookies nor saves received ones, and
    // AlwaysNetwork bypasses any cache, so one exchange leaves nothing behind that could alter the
    // next.
    netRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // This limits the time without any data moving, not the whole transfer; a long download that
    // keeps flowing may take longer.
    netRequest.setTransferTimeout(static_cast<int>(_settings.receiveTimeout.count()));
    // Only this hop's copy loses the token; `out.headers` keeps it. On a path from A to B and back
    // to A, it is sent to A, withheld from B and sent to A again.
    const bool sameOriginHop = RequestUrl::sameOrigin(out.url, out.origin);
    for (const auto& [name, value] : out.headers) {
        if (!sameOriginHop && name.compare("Authorization", Qt::CaseInsensitive) == 0)
            continue; // the token stays with the origin it was meant for
        // After a redirect has turned a POST into a GET, the header list still names the content
        // type of the dropped body.
        if (!out.sendBody && name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            continue;
        netRequest.setRawHeader(name, value);
    }

    QNetworkReply* raw = nullptr;
    // PATCH has no call of its own and takes the last branch, as would a GET or DELETE that
    // carries a body.
    if (out.verb == "GET" && !out.sendBody)
        raw = _network->get(netRequest);
    else if (out.verb == "DELETE" && !out.sendBody)
        raw = _network->deleteResource(netRequest);
    else if (out.verb == "POST")
        raw = _network->post(netRequest, out.body);
    else if (out.verb == "PUT")
        raw = _network->put(netRequest, out.body);
    else
        raw = _network->sendCustomRequest(netRequest, out.verb, out.body);
    ReplyHandle reply(raw);

    // Connect time-out: until the request is out on a connection.
    bool timedOut = false;
    auto connectTimer = std::make_unique<QTimer>();
    connectTimer->setSingleShot(true);
    QObject::connect(connectTimer.get(), &QTimer::timeout, raw, [&timedOut, raw] {
        // Set before abort(), which can emit finished() at once and resume the coroutine, where
        // the flag is read.
        timedOut = true;
        raw->abort();
    });
    // From here on only the transfer time-out set above applies. Each hop starts both limits
    // afresh.
    QObject::connect(raw, &QNetworkReply::requestSent, connectTimer.get(), &QTimer::stop);
    connectTimer->start(_settings.connectTimeout);

    co_await raw;
    // The timer's handler refers to this frame's `timedOut`, so the timer must be gone once the
    // wait is over.
    connectTimer.reset();

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the network and proxy layers: no reply came.
    const bool noReply = timedOut || !statusAttribute.isValid()
                         || (error != QNetworkReply::NoError && error < 200);
    // An HTTP error also sets error(): a 404 gives 203 with a valid status and goes on to
    // readReply(). A connection closed midway gives 2 and fails here, even if a status had already
    // arrived.
    if (noReply) {
        // The distinction serves the log only; the exception has the same message and no status in
        // both cases.
        const bool timeOut = timedOut || error == QNetworkReply::OperationCanceledError
                             || error == QNetworkReply::TimeoutError;
        const QString kind = timeOut ? QStringLiteral("time-out") : raw->errorString();
        if (_settings.logExchanges)
            log().error(QStringLiteral("<-- - %1 %2\nError: %3\nResponse: ").arg(out.methodText, request.path, kind));
        throw ApiException(kNetworkFailed);
    }

    Received in;
    in.status = statusAttribute.toInt();
    in.headers = raw->rawHeaderPairs();
    in.body = raw->readAll();
    in.location = raw->rawHeader("Location");
    in.contentType = raw->rawHeader("Content-Type");
    in.errorString = raw->errorString();
    co_return in;
}

bool ApiClient::followRedirect(const ApiRequest& request, Outgoing& out, const Received& in) const
{
    // A relative Location is resolved against the current hop, not the first address: "c" received
    // from "/a/b" leads to "/a/c".
    const QUrl next = out.url.resolved(QUrl::fromEncoded(in.location, QUrl::StrictMode));
    const QString scheme = next.scheme().toLower();
    // Leaving https counts as a downgrade, while a step from http up to https is followed.
    const bool downgrade = out.url.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https");
    if (in.location.isEmpty() || !next.isValid() || downgrade
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false; // read as the reply it is

    if (_settings.logExchanges)
        log().debug(QStringLiteral("<-- %1 %2 %3 redirected to %4")
                        .arg(QString::number(in.status), out.methodText, request.path, next.toDisplayString()));
    // 303, and 301/302 after anything but GET, continue as a GET without body.
    if (in.status == 303 || ((in.status == 301 || in.status == 302) && out.verb != "GET" && out.verb != "HEAD")) {
        // The change stays in `out` for later hops: a 307 after this one repeats the GET, not the
        // original method.
        out.verb = "GET";
        out.sendBody = false;
        out.body.clear();
    }
    // A 307/308 keeps the body, and the body (a password, say) was
    // meant for its own origin only.
    if (out.sendBody && !RequestUrl::sameOrigin(next, out.origin)) {
        if (_settings.logExchanges)
            log().error(QStringLiteral("--x %1 %2 refused: a %3 to %4 would carry the body there")
                            .arg(out.methodText, request.path, QString::number(in.status),
                                 next.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                               QUrl::RemoveUserInfo)
                                     .toDisplayString()));
        throw ApiException(kRedirectWithBody, in.status);
    }
    // Moved only after the checks have passed, so when this method returns false `out` still
    // describes the hop that was answered.
    out.url = next;
    return true;
}

ApiResponse ApiClient::readReply(const ApiRequest& request, const Outgoing& out, const Received& in) const
{
    // Decode: JSON by content type, anything else as text.
    QJsonValue decoded = QJsonValue::Undefined;
    bool malformed = false;
    bool kept = false;
    // An empty body leaves `decoded` undefined and `malformed` false, so a 204 succeeds even if it
    // declares JSON.
    if (!in.body.isEmpty()) {
        std::optional<QJsonValue> json;
        const bool isJson = JsonBody::isJsonContentType(in.contentType);
        // Only a successful reply is kept undecoded; a failed one must be decoded for
        // failureMessage() to find its "message".
        if (isJson && request.keepJsonUndecoded && in.status >= 200 && in.status < 300) {
            kept = true;
        } else if (isJson) {
            json = JsonBody::decode(in.body);
            malformed = !json;
        }
        // JSON that did not parse falls back to its text here, which leads failureMessage() to the
        // wording that names the status code.
        if (!kept)
            decoded = json ? *json : QJsonValue(QString::fromUtf8(in.body));
    }

    if (_settings.logExchanges)
        log().debug(QStringLiteral("Reply headers: %1").arg(headerLine(in.headers)));

    if (in.status >= 200 && in.status < 300 && !malformed) {
        if (_settings.logExchanges)
            log().info(QStringLiteral("<-- %1 %2 %3\nResponse: %4")
                           .arg(QString::number(in.status), out.methodText, request.path, maskBody(in.body)));
        ApiResponse response;
        response.statusCode = in.status;
        response.headers = in.headers;
        // Filled whether or not the body was decoded, since decodeKept() and a caller's own reader
        // work from these bytes.
        response.rawBody = in.body;
        response.data = decoded;
        response.jsonKept = kept;
        return response;
    }

    // A declared JSON body that does not parse fails like a text reply.
    if (_settings.logExchanges)
        log().error(QStringLiteral("<-- %1 %2 %3\nError: %4\nResponse: %5")
                        .arg(QString::number(in.status), out.methodText, request.path,
                             malformed ? QStringLiteral("malformed JSON") : in.errorString, maskBody(in.body)));
    // A 400 with {"message":"x"} throws "x", a 500 with an empty body the general network text,
    // and a 200 with malformed JSON the non-JSON text with code 200.
    throw ApiException(failureMessage(in.status, decoded), in.status);
}

} // namespace nestvale
