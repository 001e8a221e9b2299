/*
 * Answers HTTP/1.1 requests on the loopback address from a table of routes and keeps a record of
 * what was asked. Bytes from a socket gather in that connection's buffer, are cut into complete
 * requests, go to the first matching route's handler, and the returned reply value is written
 * back, at once, after a delay, or when a gate opens. A per-connection busy flag holds later
 * requests in the buffer while a reply is outstanding, so answers keep the order of the requests.
 * All of this runs on the Qt event loop, so a test has to keep processing events while it waits.
 */
#include "support/rest_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace nestvale::test {

// --- recorded requests -----------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // The first of several headers with one name wins. A header sent with an empty value looks the
    // same here as a missing one; hasHeader() tells them apart.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Keeps the order and the duplicates of the query. For "a=1&b&c=" it gives a with "1", b with
// nullopt (no "=") and c with an empty string.
QList<QPair<QString, std::optional<QString>>> RecordedRequest::queryItems() const
{
    QList<QPair<QString, std::optional<QString>>> out;
    if (query.isEmpty())
        return out;
    for (const QByteArray& part : query.split('&')) {
        const qsizetype eq = part.indexOf('=');
        // "+" turns into a space before percent-decoding, so that an encoded plus survives:
        // "a+b%2Bc" becomes "a b+c". The other order would turn both into spaces.
        auto decode = [](const QByteArray& s) { return QUrl::fromPercentEncoding(QByteArray(s).replace('+', ' ')); };
        if (eq < 0)
            out.append({decode(part), std::nullopt});
        else
            out.append({decode(part.left(eq)), decode(part.mid(eq + 1))});
    }
    return out;
}

// The first duplicate wins. nullopt means either that the key is absent or that it came without
// "="; queryItems() shows which.
std::optional<QString> RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& [k, v] : queryItems()) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error{};
    // The brackets let a bare value parse as well as an object: "5" is read as "[5]" and gives 5.
    // They also make an empty body an empty array and "1,2" an array of two, which is why the size
    // must be exactly 1.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return QJsonValue::Undefined;
    return doc.array().at(0);
}

// --- replies ---------------------------------------------------------------------

Reply Reply::json(const QJsonValue& body, int status)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    QJsonDocument doc = body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    if (body.isObject() || body.isArray()) {
        r.body = doc.toJson(QJsonDocument::Compact);
    } else {
        // A scalar is serialised inside an array and the two brackets are cut off again: true
        // becomes "[true]", and the 4 bytes from index 1 are "true".
        const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

Reply Reply::text(QByteArray body, int status, QByteArray contentType)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", std::move(contentType)}};
    r.body = std::move(body);
    return r;
}

Reply Reply::html(QByteArray body, int status)
{
    return text(std::move(body), status, "text/html; charset=utf-8");
}

Reply Reply::empty(int status, QByteArray contentType)
{
    Reply r;
    r.status = status;
    // An empty type sends no Content-Type header at all, rather than one with an empty value.
    if (!contentType.isEmpty())
        r.headers = {{"Content-Type", std::move(contentType)}};
    return r;
}

Reply Reply::malformedJson(int status)
{
    // The array and the object are left unclosed, so the status and the Content-Type look right
    // and only parsing the body fails.
    Reply r = text("{\"code\": 0, \"data\": [1, 2", status, "application/json");
    return r;
}

Reply Reply::redirect(const QString& location, int status)
{
    Reply r;
    r.status = status;
    r.headers = {{"Location", location.toUtf8()}};
    return r;
}

// process() leaves the connection open and busy for such a reply, so requests sent later on the
// same connection go unanswered too.
Reply Reply::never()
{
    Reply r;
    r.mode = Mode::Never;
    return r;
}

// respond() aborts the socket for this mode before it writes anything, so the client gets no
// status line.
Reply Reply::closeConnection()
{
    Reply r;
    r.mode = Mode::Close;
    return r;
}

// Changes a copy, as heldBy() and withHeader() do, so one base reply can be varied for several
// routes.
Reply Reply::after(std::chrono::milliseconds pause) const
{
    Reply r = *this;
    r.delay = pause;
    return r;
}

// Copies of the reply share the gate, so a single open() releases every request that waits on it.
Reply Reply::heldBy(std::shared_ptr<ReplyGate> gate) const
{
    Reply r = *this;
    r.gate = std::move(gate);
    return r;
}

void ReplyGate::open()
{
    if (_open) return;
    // Set before the signal, so that code run by the signal already sees the gate open. The gate
    // opens once; later calls emit nothing.
    _open = true;
    emit opened();
}

Reply Reply::withHeader(QByteArray name, QByteArray value) const
{
    Reply r = *this;
    // Appends without replacing: a name that the reply already has, such as Content-Type, is then
    // sent twice.
    r.headers.append({std::move(name), std::move(value)});
    return r;
}

Reply envelope(const QJsonValue& data)
{
    QJsonObject body{{"code", 0}, {"message", "success"}};
    // Undefined leaves the "data" key out, while a JSON null keeps it as null, so both shapes can
    // be tested.
    if (!data.isUndefined())
        body.insert("data", data);
    return Reply::json(body);
}

Reply businessError(const QJsonValue& code, const QJsonValue& message)
{
    QJsonObject body{{"code", code}};
    if (!message.isUndefined())
        body.insert("message", message);
    return Reply::json(body);
}

QJsonObject pageOf(const QJsonArray& records, int pageNum, int pageSize, std::optional<int> totalCount,
                   std::optional<int> totalPages)
{
    // The records are passed on as given, not cut to the page size. The page count rounds up: 21
    // records at 10 a page give (21 + 9) / 10 = 3, and 20 give 29 / 10 = 2. A page size of 0 gives
    // 0 pages instead of a division by zero.
    const int count = totalCount.value_or(static_cast<int>(records.size()));
    return QJsonObject{{"records", records},
                       {"pageNum", pageNum},
                       {"pageSize", pageSize},
                       {"totalCount", count},
                       {"totalPages", totalPages.value_or(pageSize > 0 ? (count + pageSize - 1) / pageSize : 0)}};
}

// --- the server --------------------------------------------------------------------

struct RestServer::Route
{
    QByteArray method;
    // The pattern split at "/", so a leading slash makes an empty first segment: "/users/:id" is
    // "", "users", ":id". Request paths are split the same way, which makes the indexes line up.
    QStringList segments;
    Handler handler;

    // Compares segment by segment and collects the ":name" parts: "/users/:id" on "/users/42" sets
    // id to "42". On a mismatch `params` may hold leftovers, so a caller must use it only after
    // true.
    bool matches(const QByteArray& m, const QString& path, QHash<QString, QString>& params) const
    {
        if (method != "*" && method.compare(m, Qt::CaseInsensitive) != 0)
            return false;
        const QStringList parts = path.split(u'/');
        params.clear();
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (segments[i] == u"*" && i == segments.size() - 1)
                return true;
            if (i >= parts.size())
                return false;
            if (segments[i].startsWith(u':'))
                params.insert(segments[i].mid(1), parts[i]);
            else if (segments[i] != parts[i])
                return false;
        }
        // Turns down a path longer than the pattern, such as "/users/42/" with its empty fourth
        // part.
        return parts.size() == segments.size();
    }
};

struct RestServer::Connection
{
    // Bytes received but not yet taken as a request: possibly part of one, possibly several in a
    // row.
    QByteArray buffer;
    bool busy = false; ///< a reply is pending (delayed, or never coming)
};

RestServer::RestServer(QObject* parent)
    : RestServer(Listen{}, parent)
{
    // Only this constructor fails the test when listening fails. After the one that takes a
    // Listen, the caller has to ask isListening().
    if (!isListening())
        ADD_FAILURE() << "the REST test server could not listen: " << errorString().toStdString();
}

RestServer::RestServer(const Listen& listen, QObject* parent)
    : QObject(parent)
    , _tls(listen.tls.has_value())
{
    if (listen.tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(*listen.tls);
        // A TLS connection becomes pending only after its handshake.
        connect(server, &QTcpServer::pendingConnectionAvailable, this, &RestServer::onNewConnection);
        _server = server;
    } else {
        _server = new QTcpServer(this);
        connect(_server, &QTcpServer::newConnection, this, &RestServer::onNewConnection);
    }
    _server->listen(QHostAddress::LocalHost, listen.port);
}

RestServer::~RestServer()
{
    for (auto it = _connections.begin(); it != _connections.end(); ++it) {
        // Disconnected first because abort() can emit disconnected(), whose slot removes the entry
        // from the map this loop is walking.
        it.key()->disconnect(this);
        it.key()->abort();
    }
}

bool RestServer::isListening() const
{
    return _server->isListening();
}

QString RestServer::errorString() const
{
    return _server->errorString();
}

QString RestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(_tls ? u"https" : u"http").arg(port());
}

quint16 RestServer::port() const
{
    return _server->serverPort();
}

void RestServer::on(const QByteArray& method, const QString& pattern, Handler handler)
{
    auto route = std::make_shared<Route>();
    route->method = method;
    route->segments = pattern.split(u'/');
    route->handler = std::move(handler);
    _routes.prepend(route); // the latest registration wins
}

void RestServer::on(const QByteArray& method, const QString& pattern, Reply reply)
{
    // The reply is captured by value and given to each matching request, along with any gate it
    // shares.
    on(method, pattern, [reply](const RecordedRequest&) { return reply; });
}

QList<RecordedRequest> RestServer::requestsTo(const QByteArray& method, const QString& path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : _requests) {
        // Compares the method exactly, although routes ignore its case, and the decoded path
        // without its query.
        if (r.method == method && r.path == path)
            out.append(r);
    }
    return out;
}

RecordedRequest RestServer::last() const
{
    if (_requests.isEmpty()) {
        ADD_FAILURE() << "the REST test server received no request";
        return {};
    }
    return _requests.last();
}

namespace {
// The development server links this file without the tests' helpers.
bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of zero.
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
} // namespace

bool RestServer::waitForRequests(int count, std::chrono::milliseconds timeout) const
{
    return processEventsUntil([&] { return requestCount() >= count; }, timeout);
}

bool RestServer::waitForRequestsTo(const QByteArray& method, const QString& path, int count,
                                   std::chrono::milliseconds timeout) const
{
    // The count is a total over the recorded requests, including those from before this call: to
    // wait for a second one, pass 2. While recording is off nothing is added to it.
    return processEventsUntil([&] { return requestsTo(method, path).size() >= count; }, timeout);
}

void RestServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        _connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _connections.remove(socket);
            // Deleted later because the socket is still emitting this signal. Pending replies
            // watch the socket through a QPointer and find it gone.
            socket->deleteLater();
        });
    }
}

void RestServer::onReadyRead(QTcpSocket* socket)
{
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    it.value()->buffer += socket->readAll();
    process(socket);
}

namespace {

/// One complete request at the front of `buffer`, or nullopt while it is incomplete.
std::optional<RecordedRequest> takeRequest(QByteArray& buffer)
{
    // Until a request is complete the buffer is left untouched, and the next call parses it again
    // from the front.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // value() gives an empty array for a missing part, so a malformed request line leads to an
    // empty method or target instead of an out-of-range access.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype q = target.indexOf('?');
    request.rawPath = q < 0 ? target : target.left(q);
    request.query = q < 0 ? QByteArray() : target.mid(q + 1);
    // Routes match this decoded form, so an encoded slash ("%2F") separates segments like a plain
    // one; rawPath keeps what was sent.
    request.path = QUrl::fromPercentEncoding(request.rawPath);
    qsizetype contentLength = 0;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && value.toLower().contains("chunked"))
            chunked = true;
    }
    qsizetype pos = headerEnd + 4;
    // Chunked framing takes precedence over any Content-Length. "4\r\nWiki\r\n0\r\n\r\n" gives the
    // body "Wiki".
    if (chunked) {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return std::nullopt;
            bool ok = false;
            // The size is hexadecimal, and anything after ";" is a chunk extension that is
            // dropped: "1a;x=y" means 26 bytes.
            const qsizetype size = buffer.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return std::nullopt;
            pos = lineEnd + 2;
            if (size == 0) {
                // The line after the zero chunk must have arrived too; otherwise its CRLF would
                // stay behind and be read as the start of the next request.
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return std::nullopt;
                pos = trailerEnd + 2;
                break;
            }
            // The 2 is for the CRLF that follows the chunk's data and is not part of the body.
            if (buffer.size() < pos + size + 2)
                return std::nullopt;
            body += buffer.mid(pos, size);
            pos += size + 2;
        }
        request.body = body;
    } else {
        if (buffer.size() < pos + contentLength)
            return std::nullopt;
        request.body = buffer.mid(pos, contentLength);
        pos += contentLength;
    }
    // Removes just this request, so that one sent right behind it is found by the next call.
    buffer.remove(0, pos);
    return request;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    }
    // Other codes get a placeholder, as in "HTTP/1.1 418 Status"; clients go by the number.
    return "Status";
}

} // namespace

void RestServer::process(QTcpSocket* socket)
{
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    // A copy of the shared pointer keeps the state alive if the socket disconnects, and its map
    // entry goes, while the loop still uses it.
    const std::shared_ptr<Connection> connection = it.value();
    // One request at a time per connection, as HTTP/1.1 answers in order.
    while (!connection->busy) {
        std::optional<RecordedRequest> request = takeRequest(connection->buffer);
        if (!request)
            return;
        // Runs before the request is recorded because it fills in `params`, which the recorded
        // copy should have. A handler therefore does not yet find its own request in the record.
        const Reply reply = dispatch(*request);
        if (_recording)
            _requests.append(*request);
        if (reply.mode == Reply::Mode::Never) {
            connection->busy = true;
            return;
        }
        if (reply.gate && !reply.gate->isOpen()) {
            connection->busy = true;
            QPointer<QTcpSocket> guard(socket);
            Reply released = reply;
            // The lambda below is stored with the gate's own connection, so a gate captured in it
            // would keep itself alive. If the last owner drops the gate unopened, the reply never
            // goes out and this connection stays busy.
            released.gate.reset();
            connect(
                reply.gate.get(), &ReplyGate::opened, this,
                [this, guard, released, connection] {
                    if (!guard)
                        return;
                    // Then as any reply, its delay included; the requests
                    // behind it follow.
                    QTimer::singleShot(released.delay, this, [this, guard, released, connection] {
                        if (!guard)
                            return;
                        // Cleared before process() is called again, since its loop takes requests
                        // only while the connection is not busy.
                        connection->busy = false;
                        respond(guard, released);
                        // respond() may have aborted the socket, in which case the requests behind
                        // this one are not handled.
                        if (guard && guard->state() == QAbstractSocket::ConnectedState)
                            process(guard);
                    });
                },
                Qt::SingleShotConnection);
            return;
        }
        if (reply.delay.count() > 0) {
            // Data that arrives during the delay is only added to the buffer; the timer's call to
            // process() picks it up after the reply.
            connection->busy = true;
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(reply.delay, this, [this, guard, reply, connection] {
                if (!guard)
                    return;
                connection->busy = false;
                respond(guard, reply);
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    process(guard);
            });
            return;
        }
        respond(socket, reply);
        if (reply.mode == Reply::Mode::Close)
            return;
    }
}

Reply RestServer::dispatch(RecordedRequest& request) const
{
    for (const auto& route : _routes) {
        QHash<QString, QString> params;
        if (route->matches(request.method, request.path, params)) {
            // Set before the handler runs, which reads the path's values from the request.
            request.params = params;
            return route->handler(request);
        }
    }
    // An unmatched request gets a 404 that names its method and path, so a missing or misspelt
    // route shows in the client's error.
    const QString message = QStringLiteral("no route for %1 %2").arg(QString::fromLatin1(request.method), request.path);
    return Reply::json(QJsonObject{{"code", 404}, {"message", message}}, 404);
}

void RestServer::respond(QTcpSocket* socket, const Reply& reply)
{
    if (reply.mode == Reply::Mode::Close) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // Computed here from the body, so replies need not carry it. On a connection that stays open,
    // the length is how the client knows where the reply ends.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
}

} // namespace nestvale::test
