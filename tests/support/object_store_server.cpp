/*
 * Plays an S3-style object store over plain HTTP or TLS, keeping objects in memory and checking
 * the AWS Signature Version 4 of uploads. After listen(), onNewConnection gives each socket its
 * own buffer and onReadyRead cuts that buffer into complete requests. handle() takes the bucket
 * from the Host header and the key from the path, answers reads from _buckets, and puts a PUT
 * through verifySignature, then a failure ordered by failNext, then storage. The outcome is
 * written to the request's Attempt and announced by attemptReceived; requests refused during
 * parsing get an error reply but no Attempt.
 */
#include "support/object_store_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <algorithm>

namespace nestvale::test {

namespace {

// Bounds what is buffered while the blank line that ends the header section has not come.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
// Compared with the declared Content-Length, so an oversized upload is refused without waiting for
// its body.
constexpr qsizetype kMaxBodyBytes = 512LL * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    // failNext can order any status, so one without a phrase here still yields a well-formed
    // status line.
    default:
        return "Status";
    }
}

// Qt's hash() takes the message first and the key second, the reverse of this helper's order.
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// The host without a port, in lower case.
QString hostName(const QByteArray& hostHeader)
{
    QString host = QString::fromLatin1(hostHeader).trimmed().toLower();
    const qsizetype colon = host.lastIndexOf(':');
    // Cuts only when digits alone follow the last colon: "media.store.test:9000" becomes
    // "media.store.test", while a host without a port stays whole.
    if (colon > 0 && !host.mid(colon + 1).isEmpty() &&
        std::all_of(host.begin() + colon + 1, host.end(), [](QChar c) { return c.isDigit(); }))
        host.truncate(colon);
    return host;
}

// Canonical query as the store rebuilds it from the wire: decode, re-encode
// with the RFC 3986 unreserved set, sort.
QByteArray canonicalQueryFromWire(const QByteArray& rawQuery)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (const QByteArray& item : rawQuery.split('&')) {
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf('=');
        const QByteArray name = eq < 0 ? item : item.left(eq);
        // A parameter without "=" counts as one with an empty value, so "b=2&flag&a=1" ends up as
        // "a=1&b=2&flag=".
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        pairs.append({QByteArray::fromPercentEncoding(name).toPercentEncoding(),
                      QByteArray::fromPercentEncoding(value).toPercentEncoding()});
    }
    // Sorting comes after encoding because the signature scheme orders the encoded names; pairs
    // with equal names are ordered by value.
    std::sort(pairs.begin(), pairs.end());
    QList<QByteArray> joined;
    for (const auto& [name, value] : pairs)
        joined.append(name + '=' + value);
    return joined.join('&');
}

} // namespace

// Answers the first header of that name, ignoring case. An absent header and an empty one both
// give an empty array, which the callers treat alike.
QByteArray ObjectStoreServer::Attempt::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// The endpoint is lowered because hostName() lowers the Host header and handle() compares the two
// exactly.
ObjectStoreServer::ObjectStoreServer(QString endpoint, QObject* parent)
    : QObject(parent), _endpoint(std::move(endpoint).toLower())
{
    // Each attempt's receivedAtMs counts from here, on a clock that changes to the system time do
    // not move.
    _clock.start();
}

ObjectStoreServer::~ObjectStoreServer() = default;

bool ObjectStoreServer::listen(const QHostAddress& address, quint16 port)
{
    // The server is made once and reused, so listening again does not connect onNewConnection a
    // second time.
    if (!_server) {
        _server = new QTcpServer(this);
        connect(_server, &QTcpServer::newConnection, this, &ObjectStoreServer::onNewConnection);
    }
    return _server->listen(address, port);
}

bool ObjectStoreServer::listen(const QSslConfiguration& tls, quint16 port)
{
    if (!_server) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(tls);
        // A TLS connection becomes pending only after its handshake.
        connect(server, &QTcpServer::pendingConnectionAvailable, this, &ObjectStoreServer::onNewConnection);
        _server = server;
    }
    return _server->listen(QHostAddress::LocalHost, port);
}

QString ObjectStoreServer::errorString() const
{
    return _server ? _server->errorString() : QString();
}

quint16 ObjectStoreServer::port() const
{
    return _server ? _server->serverPort() : 0;
}

void ObjectStoreServer::putObject(const QString& bucket, const QString& key, const QByteArray& bytes,
                                  const QByteArray& contentType)
{
    // Creates the bucket on first use and replaces an object already stored under the key. No
    // signature is involved, unlike an upload through handle().
    _buckets[bucket][key] = StoredObject{bytes, contentType};
}

void ObjectStoreServer::addAccount(const Account& account)
{
    _accounts.insert(account.accessKeyId, account);
}

void ObjectStoreServer::setRequiredSignedHeaders(const QList<QByteArray>& lowerCaseNames)
{
    _requiredSignedHeaders = lowerCaseNames;
}

// Sets the count rather than adding to it, so a later call replaces what is left of an earlier
// one. The status matters for Failure::HttpError alone.
void ObjectStoreServer::failNext(int count, Failure how, int status)
{
    _pendingFailures = count;
    _failure = how;
    _failureStatus = status;
}

// A missing bucket or key gives nullopt, which keeps it apart from a stored object of zero bytes.
// Looking up with constFind creates no entry.
std::optional<QByteArray> ObjectStoreServer::object(const QString& bucket, const QString& key) const
{
    const auto b = _buckets.constFind(bucket);
    if (b == _buckets.cend()) return std::nullopt;
    const auto o = b->constFind(key);
    if (o == b->cend()) return std::nullopt;
    return o->bytes;
}

QStringList ObjectStoreServer::keys(const QString& bucket) const
{
    QStringList out = _buckets.value(bucket).keys();
    out.sort();
    return out;
}

QByteArray ObjectStoreServer::contentType(const QString& bucket, const QString& key) const
{
    return _buckets.value(bucket).value(key).contentType;
}

void ObjectStoreServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained until it
    // answers null.
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Both containers hold the raw pointer, so it must leave them before the socket goes.
        // deleteLater() is needed because the socket is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            _stalled.removeAll(socket);
            socket->deleteLater();
        });
    }
}

// Gathers bytes until a whole request is there, hands it to handle(), and goes on with what
// remains. A request may arrive in many pieces, and one read may carry several requests.
void ObjectStoreServer::onReadyRead(QTcpSocket* socket)
{
    // A socket under Failure::NoReply stays open but unanswered; its input is read and dropped so
    // that it does not pile up.
    if (_stalled.contains(socket)) {
        socket->readAll();
        return;
    }
    QByteArray& buffer = _buffers[socket];
    buffer.append(socket->readAll());

    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buffer.size() > kMaxHeaderBytes) {
                reply(socket, 431, errorBody("RequestHeaderSectionTooLarge", "header section too large"));
                socket->disconnectFromHost();
            }
            return;
        }

        Attempt attempt;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            reply(socket, 400, errorBody("InvalidRequest", "malformed request line"));
            socket->disconnectFromHost();
            return;
        }
        attempt.method = requestLine[0];
        attempt.target = requestLine[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at the line feed leaves a carriage return on all but the last line, whose
            // own lies beyond headerEnd, hence the conditional cut.
            const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
            const qsizetype colon = line.indexOf(':');
            // Refuses a line with no colon or no name, and also a folded continuation line, which
            // starts with a space or tab.
            if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
                reply(socket, 400, errorBody("InvalidRequest", "malformed header line"));
                socket->disconnectFromHost();
                return;
            }
            attempt.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }

        // The body's end is found through Content-Length alone, so a body with a transfer encoding
        // could not be told from the next request.
        if (!attempt.header("transfer-encoding").isEmpty()) {
            reply(socket, 501, errorBody("NotImplemented", "chunked bodies are not supported"));
            socket->disconnectFromHost();
            return;
        }
        qsizetype bodyLength = 0;
        const QByteArray lengthHeader = attempt.header("content-length");
        if (!lengthHeader.isEmpty()) {
            bool ok = false;
            bodyLength = lengthHeader.toLongLong(&ok);
            if (!ok || bodyLength < 0) {
                reply(socket, 400, errorBody("InvalidArgument", "bad Content-Length"));
                socket->disconnectFromHost();
                return;
            }
        } else if (attempt.method == "PUT") {
            reply(socket, 411, errorBody("MissingContentLength", "PUT needs a Content-Length"));
            socket->disconnectFromHost();
            return;
        }
        if (bodyLength > kMaxBodyBytes) {
            reply(socket, 413, errorBody("EntityTooLarge", "body too large"));
            socket->disconnectFromHost();
            return;
        }
        // The 4 is the blank line's CR LF CR LF: with headerEnd 100 and a body of 20, 124 bytes
        // must be there. Nothing has been removed yet, so the next readyRead parses the same
        // headers again.
        if (buffer.size() < headerEnd + 4 + bodyLength) return; // wait for the rest of the body
        attempt.body = buffer.mid(headerEnd + 4, bodyLength);
        // Removes exactly this request, leaving the start of a following one in place for the next
        // turn of the loop.
        buffer.remove(0, headerEnd + 4 + bodyLength);
        attempt.receivedAtMs = _clock.elapsed();

        const bool keepOpen = handle(socket, std::move(attempt));
        // False means the socket is closing or stalled, so whatever is left in the buffer must not
        // be answered.
        if (!keepOpen) return;
    }
}

// Answers one complete request and tells whether the connection may serve another. With endpoint
// "store.test", host "media.store.test" and target "/a%20b.png?x=1" give bucket "media" and key "a
// b.png"; the query plays no part in finding the object.
bool ObjectStoreServer::handle(QTcpSocket* socket, Attempt attempt)
{
    const qsizetype question = attempt.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? attempt.target : attempt.target.left(question);
    attempt.key = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    if (attempt.key.startsWith('/')) attempt.key.remove(0, 1);
    const QString host = hostName(attempt.header("host"));
    const QString suffix = '.' + _endpoint;
    // The size check keeps out a host that is nothing but a dot and the endpoint, which would name
    // an empty bucket.
    if (host.endsWith(suffix) && host.size() > suffix.size())
        attempt.bucket = host.left(host.size() - suffix.size());
    // Searches within each part because the first one also carries the scheme name; 14 is the
    // length of "SignedHeaders=". This just records the names, and verifySignature parses the
    // header strictly on its own.
    for (const QByteArray& name : attempt.header("authorization").split(','))
        if (const qsizetype at = name.indexOf("SignedHeaders="); at >= 0)
            attempt.signedHeaders = name.mid(at + 14).trimmed().split(';');

    // Without recording, the attempt lives only while it is handled.
    Attempt unrecorded;
    // The position the new attempt is about to take, sent with attemptReceived; -1 tells listeners
    // that nothing was recorded.
    const qsizetype index = _recording ? _attempts.size() : -1;
    if (_recording)
        _attempts.append(attempt);
    else
        unrecorded = attempt;
    // Results must be written through this reference, since attempt itself is a separate copy that
    // ends with the call.
    Attempt& recorded = _recording ? _attempts.last() : unrecorded;
    const bool closeAfter = attempt.header("connection").toLower() == "close";

    auto finish = [&](int status, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool headOnly = false) {
        // The status is stored before the signal goes out, so a listener that looks up the attempt
        // finds it filled in.
        recorded.status = status;
        reply(socket, status, body, headers, headOnly);
        emit attemptReceived(int(index));
        if (closeAfter) {
            socket->disconnectFromHost();
            return false;
        }
        return true;
    };

    if (attempt.bucket.isEmpty())
        return finish(400, errorBody("InvalidBucketName", "the Host names no bucket under " + _endpoint));

    // Reads are answered without a signature check and do not use up ordered failures.
    if (attempt.method == "GET" || attempt.method == "HEAD") {
        const auto bytes = object(attempt.bucket, attempt.key);
        if (!bytes) return finish(404, errorBody("NoSuchKey", attempt.key));
        return finish(200, *bytes, {{"Content-Type", contentType(attempt.bucket, attempt.key)}},
                      attempt.method == "HEAD");
    }
    if (attempt.method != "PUT")
        return finish(405, errorBody("MethodNotAllowed", QString::fromLatin1(attempt.method)));
    if (attempt.key.isEmpty()) return finish(400, errorBody("InvalidRequest", "no object key"));

    // Checked before any ordered failure, so the verdict is on record even for an upload that is
    // then made to fail.
    recorded.signatureError = verifySignature(attempt);
    recorded.signatureValid = recorded.signatureError.isEmpty();

    // Requests without a bucket, reads, other methods and PUTs without a key have returned by now,
    // so the count covers addressed uploads only. A failed upload stores nothing.
    if (_pendingFailures > 0) {
        --_pendingFailures;
        switch (_failure) {
        case Failure::HttpError:
            return finish(_failureStatus, errorBody("ServiceUnavailable", "failing as told"));
        case Failure::BrokenReply:
            // Promises 64 bytes but sends 5 before closing, so the client sees a success status
            // with a truncated body. Like NoReply, this goes round finish(), so recorded.status is
            // not set.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 64\r\n\r\n<Part");
            socket->flush();
            emit attemptReceived(int(index));
            socket->disconnectFromHost();
            return false;
        case Failure::NoReply:
            _stalled.append(socket);
            emit attemptReceived(int(index));
            return false;
        }
    }

    if (!recorded.signatureValid) {
        // The text before the first colon is the error code and the rest is the message, so
        // "InvalidToken: the security token..." gives code InvalidToken with status 403.
        const QString code = recorded.signatureError.section(':', 0, 0);
        const int status = code == "XAmzContentSHA256Mismatch" ? 400 : 403;
        return finish(status, errorBody(code, recorded.signatureError.section(':', 1).trimmed()));
    }

    StoredObject& stored = _buckets[attempt.bucket][attempt.key];
    stored.bytes = attempt.body;
    stored.contentType = attempt.header("content-type");
    // S3 gives a single-part upload the MD5 of its body as ETag, in hex and inside double quotes.
    const QByteArray etag =
        '"' + QCryptographicHash::hash(attempt.body, QCryptographicHash::Md5).toHex() + '"';
    return finish(200, {}, {{"ETag", etag}});
}

// Returns an empty string for a valid signature, otherwise "Code: explanation", a form handle()
// relies on to build its reply. The first check that fails decides the answer, so the final
// mismatch is reached only when the scope, date, headers, token and payload hash are all in order.
QString ObjectStoreServer::verifySignature(const Attempt& request) const
{
    // Written from the published algorithm, deliberately apart from the app's
    // signer: the store rebuilds everything from what came over the wire.
    const QByteArray authorization = request.header("authorization");
    const QByteArray scheme = "AWS4-HMAC-SHA256 ";
    if (authorization.isEmpty()) return QStringLiteral("AccessDenied: no Authorization header");
    if (!authorization.startsWith(scheme))
        return QStringLiteral("AccessDenied: Authorization is not AWS4-HMAC-SHA256");

    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray& rawPart : authorization.mid(scheme.size()).split(',')) {
        const QByteArray part = rawPart.trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq <= 0)
            return QStringLiteral("AuthorizationHeaderMalformed: bad component '%1'")
                .arg(QString::fromLatin1(part));
        fields.insert(part.left(eq), part.mid(eq + 1));
    }
    const QByteArray credential = fields.value("Credential");
    const QByteArray signedHeaderList = fields.value("SignedHeaders");
    const QByteArray presented = fields.value("Signature");
    if (credential.isEmpty() || signedHeaderList.isEmpty() || presented.isEmpty())
        return QStringLiteral(
            "AuthorizationHeaderMalformed: Credential, SignedHeaders and Signature are required");

    // The parts are key id, day, region, service and terminator, as in
    // "KEY/20260501/region/s3/aws4_request". A key id with a slash in it would give more than five
    // and be refused.
    const QList<QByteArray> scope = credential.split('/');
    if (scope.size() != 5)
        return QStringLiteral("AuthorizationHeaderMalformed: the credential scope has %1 parts")
            .arg(scope.size());
    const auto account = _accounts.constFind(QString::fromUtf8(scope[0]));
    if (account == _accounts.cend()) return QStringLiteral("InvalidAccessKeyId: unknown key id");
    if (scope[3] != "s3" || scope[4] != "aws4_request")
        return QStringLiteral("AuthorizationHeaderMalformed: the scope is not for s3");
    if (QString::fromUtf8(scope[2]) != account->region)
        return QStringLiteral("AuthorizationHeaderMalformed: region '%1' is wrong")
            .arg(QString::fromUtf8(scope[2]));

    const QByteArray amzDate = request.header("x-amz-date");
    QDateTime signedAt =
        QDateTime::fromString(QString::fromLatin1(amzDate), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!signedAt.isValid()) return QStringLiteral("AccessDenied: x-amz-date is missing or malformed");
    // The quoted Z in the pattern is plain text, so the parsed value is in local time. This keeps
    // its digits and reads them as UTC; otherwise the skew would include the machine's offset.
    signedAt.setTimeZone(QTimeZone::utc());
    if (amzDate.left(8) != scope[1])
        return QStringLiteral("SignatureDoesNotMatch: the scope date is not the x-amz-date day");
    // The absolute value limits clocks that run ahead as well as behind; a difference of exactly
    // _allowedSkewSeconds still passes.
    if (std::abs(signedAt.secsTo(QDateTime::currentDateTimeUtc())) > _allowedSkewSeconds)
        return QStringLiteral("RequestTimeTooSkewed: signed at %1").arg(QString::fromLatin1(amzDate));

    const QList<QByteArray> signedNames = signedHeaderList.split(';');
    for (qsizetype i = 0; i < signedNames.size(); ++i) {
        // Each name must be strictly greater than the one before, which rules out duplicates as
        // well as wrong order.
        if (signedNames[i].isEmpty() || signedNames[i] != signedNames[i].toLower() ||
            (i > 0 && !(signedNames[i - 1] < signedNames[i])))
            return QStringLiteral(
                "AuthorizationHeaderMalformed: SignedHeaders must be lower case and sorted");
    }
    QList<QByteArray> required = {"host", "x-amz-content-sha256", "x-amz-date"};
    required += _requiredSignedHeaders;
    if (!account->sessionToken.isEmpty()) required.append("x-amz-security-token");
    for (const QByteArray& name : required)
        if (!signedNames.contains(name))
            return QStringLiteral("AccessDenied: header '%1' is not signed").arg(QString::fromLatin1(name));

    const QByteArray token = request.header("x-amz-security-token");
    // An absent header reads as empty, so an account without a session token passes only if the
    // request carries none either.
    if (token != account->sessionToken.toUtf8())
        return QStringLiteral("InvalidToken: the security token does not belong to this key");

    const QByteArray payloadHash = request.header("x-amz-content-sha256");
    // With the literal UNSIGNED-PAYLOAD the body is not checked, but the literal itself still
    // enters the canonical request below.
    if (payloadHash != "UNSIGNED-PAYLOAD" &&
        payloadHash != QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex())
        return QStringLiteral("XAmzContentSHA256Mismatch: the body does not have the signed hash");

    // Canonical request, from the wire.
    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    const QByteArray rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    // Decoding first gives one spelling whatever the client escaped: "/a+b" and "/a%2bb" both
    // become "/a%2Bb". Slashes are exempt, as they separate path segments.
    QByteArray canonicalUri = QByteArray::fromPercentEncoding(rawPath).toPercentEncoding("/");
    if (canonicalUri.isEmpty()) canonicalUri = "/";

    QByteArray headerLines;
    for (const QByteArray& name : signedNames) {
        // Headers sent more than once are joined by commas in the order they arrived, with runs of
        // white space reduced to one space, as the canonical form demands.
        QList<QByteArray> values;
        for (const auto& [n, v] : request.headers)
            if (n.toLower() == name) values.append(QString::fromUtf8(v).simplified().toUtf8());
        if (values.isEmpty())
            return QStringLiteral("AccessDenied: signed header '%1' was not sent")
                .arg(QString::fromLatin1(name));
        headerLines += name + ':' + values.join(',') + '\n';
    }

    // Each header line already ends in a line feed, so the extra one after headerLines makes the
    // blank line the format requires before the list of signed names.
    const QByteArray canonical = request.method + '\n' + canonicalUri + '\n' +
                                 canonicalQueryFromWire(rawQuery) + '\n' + headerLines + '\n' +
                                 signedHeaderList + '\n' + payloadHash;
    const QByteArray scopeText = scope[1] + '/' + scope[2] + "/s3/aws4_request";
    const QByteArray toSign = "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scopeText + '\n' +
                              QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex();
    // Each HMAC result is the key for the next step, so the order day, region, service, terminator
    // matters. The intermediate keys stay raw bytes; only the final signature is turned into hex.
    QByteArray key = "AWS4" + account->secretAccessKey.toUtf8();
    for (const QByteArray& step : {scope[1], scope[2], QByteArray("s3"), QByteArray("aws4_request")})
        key = hmacSha256(key, step);
    const QByteArray expected = hmacSha256(key, toSign).toHex();
    if (expected != presented)
        return QStringLiteral("SignatureDoesNotMatch: the signature does not match the request");
    return {};
}

// Queues the reply without waiting for it to be sent. Callers may call disconnectFromHost()
// straight after, because Qt closes the socket only once pending data is written.
void ObjectStoreServer::reply(QTcpSocket* socket, int status, const QByteArray& body,
                              const QList<QPair<QByteArray, QByteArray>>& headers, bool headOnly)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    bool hasContentType = false;
    for (const auto& [name, value] : headers) {
        hasContentType |= name.compare("content-type", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasContentType && !body.isEmpty()) out += "Content-Type: application/xml\r\n";
    // For a HEAD request this still states the size the body would have, though the body is left
    // out.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    if (!headOnly) out += body;
    socket->write(out);
}

QByteArray ObjectStoreServer::errorBody(const QString& code, const QString& message)
{
    // Both texts can contain parts of the request, such as an object key, so markup characters are
    // escaped to keep the XML well formed.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code.toHtmlEscaped().toUtf8() +
           "</Code><Message>" + message.toHtmlEscaped().toUtf8() + "</Message></Error>";
}

} // namespace nestvale::test
