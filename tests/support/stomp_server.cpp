/*
 * Runs a scriptable STOMP broker over WebSocket, all on the thread whose event loop delivers its
 * socket signals. Incoming messages pass from onNewConnection()'s lambdas to onData(), which
 * buffers bytes per peer and cuts them into frames, and then to handle(), which records, signals
 * and answers each one. Replies, beats and test-driven messages leave through write(), the single
 * place where silence and socket state are checked. Peers are addressed by integer id and looked
 * up again after hooks or signals run, because those may close a connection. The waiting methods
 * spin the event loop until the recorded state matches.
 */
#include "stomp_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace nestvale::test {

namespace {

// Replaces the four characters that would break a header line, so a name or value stays on one
// line with one separating colon: "a:b" becomes "a\cb".
QByteArray escape(const QByteArray& text)
{
    QByteArray out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case ':':
            out += "\\c";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reads an escape as a pair, so an escaped backslash followed by "n" gives a backslash and "n",
// not a line end. A backslash at the very end is kept; before any character other than n, r or c
// the backslash is dropped and that character stays.
QByteArray unescape(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'c' ? ':' : next;
    }
    return out;
}

// Not support/async.h: the development server links this file without QCoro.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events, even with a zero timeout. Events must be processed here because the
    // sockets make progress only through the event loop.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Builds a whole frame: RECEIPT with receipt-id 7 and no body becomes "RECEIPT\nreceipt-id:7\n\n"
// and a NUL. The content-length counts bytes and is written only for a non-empty body, which may
// then contain NULs itself.
QByteArray frameBytes(const QByteArray& command, const StompHeaderList& headers, const QByteArray& body)
{
    QByteArray out = command + '\n';
    for (const auto& [name, value] : headers)
        out += escape(name) + ':' + escape(value) + '\n';
    if (!body.isEmpty()) out += "content-length:" + QByteArray::number(body.size()) + '\n';
    out += '\n';
    out += body;
    out += '\0';
    return out;
}

} // namespace

QByteArray ClientFrame::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

// Tells a header with an empty value from a missing one, which header() cannot: it answers empty
// for both. Names are compared case-sensitively.
bool ClientFrame::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first == name) return true;
    return false;
}

QList<QByteArray> ClientFrame::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& h : headers)
        names << h.first;
    return names;
}

// State of one connection. It stays in _peers after the socket is gone, so a test can still ask
// for its heart-beats, identity and subscriptions; `socket` is null from then on.
struct StompServer::Peer
{
    int id = 0;
    QWebSocket* socket = nullptr;
    bool open = true;
    // Set when CONNECT is accepted. Until then the peer gets no beats and takesMessages() is
    // false.
    bool connected = false;
    /// It said DISCONNECT, or its socket began to close: what it is sent
    /// now may never be read.
    bool leaving = false;
    QString identity;
    // Bytes received but not yet cut into frames; a frame may arrive over several WebSocket
    // messages.
    QByteArray buffer;
    int heartBeats = 0;
    /// subscription id → destination, in the order made
    QList<QPair<QByteArray, QByteArray>> subscriptions;
};

StompServer::StompServer(QObject* parent) : StompServer(Listen{}, parent)
{
    if (!isListening())
        ADD_FAILURE() << "the STOMP test server could not listen: " << errorString().toStdString();
}

StompServer::StompServer(const Listen& listen, QObject* parent)
    : QObject(parent), _tls(listen.tls.has_value())
{
    _server =
        new QWebSocketServer(QStringLiteral("nestvale-test-stomp"),
                             _tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
    if (listen.tls) _server->setSslConfiguration(*listen.tls);
    connect(_server, &QWebSocketServer::newConnection, this, &StompServer::onNewConnection);
    _server->listen(QHostAddress::LocalHost, listen.port);
    // Has no effect until setBeatEvery() starts the timer. Beats go through write(), so a silent
    // server stops them too.
    connect(&_beat, &QTimer::timeout, this, [this] {
        for (const auto& p : std::as_const(_peers))
            if (p->open && p->connected) write(*p, "\n", Encoding::Text);
    });
}

StompServer::~StompServer()
{
    for (const auto& p : std::as_const(_peers)) {
        if (!p->socket) continue;
        // The handlers go first: abort() can emit disconnected, whose handler sets p->socket to
        // null, and the deleteLater() below still needs that pointer.
        QObject::disconnect(p->socket, nullptr, this, nullptr);
        p->socket->abort();
        p->socket->deleteLater();
    }
}

bool StompServer::isListening() const
{
    return _server->isListening();
}

QString StompServer::errorString() const
{
    return _server->errorString();
}

quint16 StompServer::port() const
{
    return _server->serverPort();
}

QString StompServer::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(_tls ? "wss" : "ws").arg(port());
}

void StompServer::setBeatEvery(std::chrono::milliseconds every)
{
    if (every.count() > 0)
        _beat.start(every);
    else
        _beat.stop();
}

// Null for an id that was not handed out; a closed peer is still found, so callers check `open` or
// `socket` as well.
StompServer::Peer* StompServer::peer(int id) const
{
    const auto it = _peers.constFind(id);
    return it == _peers.constEnd() ? nullptr : it->get();
}

void StompServer::onNewConnection()
{
    while (QWebSocket* socket = _server->nextPendingConnection()) {
        auto p = std::make_shared<Peer>();
        // Ids start at 1, which leaves lastPeer()'s 0 free to mean that nobody has connected.
        p->id = _nextPeer++;
        p->socket = socket;
        socket->setParent(this);
        const int id = p->id;
        _peers.insert(id, p);
        _order << id;
        // Text and binary messages feed the same byte buffer, so a client may use either, or split
        // a frame across both.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, id](const QString& text) { onData(id, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, id](const QByteArray& data) { onData(id, data); });
        connect(socket, &QWebSocket::aboutToClose, this, [this, id] {
            if (Peer* p = peer(id)) p->leaving = true;
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id] {
            if (Peer* p = peer(id)) {
                p->open = false;
                p->connected = false;
                // Deleted later, not at once, because this runs inside a signal of that very
                // socket.
                p->socket->deleteLater();
                p->socket = nullptr;
            }
        });
    }
}

// Takes as many complete frames as the buffer holds. When one is incomplete it returns with the
// bytes left in place, and the next message makes it parse that frame again from its command line.
void StompServer::onData(int id, const QByteArray& data)
{
    Peer* p = peer(id);
    if (!p) return;
    p->buffer += data;
    // A client that never ends its frame is cut off before it fills the memory.
    if (p->buffer.size() > 8 * 1024 * 1024) return cut(id);
    for (;;) {
        QByteArray& buf = p->buffer;
        // Ends of line between frames are heart-beats.
        qsizetype start = 0;
        while (start < buf.size() && (buf[start] == '\n' || buf[start] == '\r')) {
            // Only the line feed counts, so "\r\n" is one beat. These bytes are removed at once
            // and are not counted again on the next call.
            if (buf[start] == '\n') ++p->heartBeats;
            ++start;
        }
        buf.remove(0, start);
        if (buf.isEmpty()) return;

        ClientFrame frame;
        frame.peer = id;
        qsizetype pos = 0;
        auto nextLine = [&](QByteArray& line) {
            const qsizetype end = buf.indexOf('\n', pos);
            if (end < 0) return false;
            line = buf.mid(pos, end - pos);
            if (line.endsWith('\r')) line.chop(1);
            pos = end + 1;
            return true;
        };
        QByteArray line;
        if (!nextLine(line)) return;
        frame.command = line;
        // CONNECT headers are taken literally, as STOMP 1.2 leaves them unescaped; a STOMP
        // command's headers are unescaped like the rest.
        const bool escaped = frame.command != "CONNECT";
        bool complete = false;
        while (nextLine(line)) {
            if (line.isEmpty()) {
                complete = true;
                break;
            }
            // The first colon separates name from value; later ones belong to the value, so
            // "destination:/a:b" gives "/a:b".
            const qsizetype colon = line.indexOf(':');
            QByteArray name = line.left(colon), value = colon < 0 ? QByteArray() : line.mid(colon + 1);
            frame.headers.append({escaped ? unescape(name) : name, escaped ? unescape(value) : value});
        }
        if (!complete) return;
        qsizetype end;
        if (frame.hasHeader("content-length")) {
            const qsizetype length = frame.header("content-length").toLongLong();
            // The extra byte is the closing NUL. For "SEND\ncontent-length:2\n\nhi" and a NUL, the
            // body starts at 23, so 26 bytes are needed and `end` is 25.
            if (buf.size() < pos + length + 1) return;
            end = pos + length;
        } else {
            // Without a length the body ends at the first NUL.
            end = buf.indexOf('\0', pos);
            if (end < 0) return;
        }
        frame.body = buf.mid(pos, end - pos);
        frame.raw = buf.left(end + 1);
        // Removed before handle() runs: a hook that spins the event loop can bring onData() back
        // in for this peer, and it must then start at the next frame.
        buf.remove(0, end + 1);
        handle(*p, std::move(frame));
        p = peer(id);
        if (!p) return;
    }
}

void StompServer::handle(Peer& p, ClientFrame frame)
{
    if (_recording) _frames << frame;
    const int id = p.id;
    emit frameReceived(frame);
    // A slot of frameReceived may have closed the connection; the frame stays recorded but gets no
    // answer and changes no subscription.
    Peer* alive = peer(id);
    if (!alive || !alive->open) return;

    if (frame.command == "CONNECT" || frame.command == "STOMP") {
        const ConnectDecision decision = onConnect ? onConnect(frame) : ConnectDecision{};
        switch (decision.kind) {
        case ConnectDecision::Kind::Ignore:
            return;
        case ConnectDecision::Kind::Refuse:
            // ERROR is sent before closing, since write() refuses a closed socket. Returning here
            // also leaves `connected` false and skips the receipt.
            sendError(id, decision.error);
            close(id);
            return;
        case ConnectDecision::Kind::Accept:
            break;
        }
        alive->connected = true;
        alive->identity = decision.identity;
        StompHeaderList headers{{"version", version}};
        if (!heartBeat.isEmpty()) headers.append({"heart-beat", heartBeat});
        // CONNECTED goes unescaped, as STOMP 1.2 has it.
        QByteArray bytes = "CONNECTED\n";
        for (const auto& [name, value] : headers)
            bytes += name + ':' + value + '\n';
        bytes += "\n";
        bytes += '\0';
        write(*alive, bytes, Encoding::Text);
    } else if (frame.command == "SUBSCRIBE") {
        alive->subscriptions.append({frame.header("id"), frame.header("destination")});
        // Runs after the subscription is stored, so the hook can already deliver to it.
        if (onSubscribe) onSubscribe(frame);
    } else if (frame.command == "UNSUBSCRIBE") {
        alive->subscriptions.removeIf([&](const auto& s) { return s.first == frame.header("id"); });
    } else if (frame.command == "SEND") {
        if (onSend) onSend(frame);
    } else if (frame.command == "DISCONNECT") {
        // It closes once it has the receipt: messages end here.
        alive->leaving = true;
    }
    // The hooks above may have cut the peer. The receipt comes after them, so messages that onSend
    // sends to this peer precede it. It still goes out after DISCONNECT, because write() does not
    // look at `leaving`.
    alive = peer(id);
    if (alive && alive->open && answerReceipts && frame.hasHeader("receipt"))
        write(*alive, frameBytes("RECEIPT", {{"receipt-id", frame.header("receipt")}}, {}), Encoding::Text);
}

bool StompServer::write(Peer& p, const QByteArray& bytes, Encoding encoding)
{
    if (!p.socket || !p.open || _silent) return false;
    if (p.socket->state() != QAbstractSocket::ConnectedState) return false;
    // Text passes through QString, so bytes that are not valid UTF-8 get replaced; a piece that
    // splits a multi-byte character has to be sent as Binary.
    const qint64 written = encoding == Encoding::Binary ? p.socket->sendBinaryMessage(bytes)
                                                        : p.socket->sendTextMessage(QString::fromUtf8(bytes));
    return written > 0;
}

QList<ClientFrame> StompServer::framesOf(const QByteArray& command) const
{
    QList<ClientFrame> out;
    for (const ClientFrame& f : _frames)
        if (f.command == command) out << f;
    return out;
}

bool StompServer::isOpen(int id) const
{
    const Peer* p = peer(id);
    return p && p->open;
}

int StompServer::openCount() const
{
    int n = 0;
    for (const auto& p : _peers)
        n += p->open ? 1 : 0;
    return n;
}

int StompServer::heartBeatsFrom(int id) const
{
    const Peer* p = peer(id);
    return p ? p->heartBeats : 0;
}

QString StompServer::identityOf(int id) const
{
    const Peer* p = peer(id);
    return p ? p->identity : QString();
}

// With several subscriptions to one destination, the earliest still in place is answered.
QByteArray StompServer::subscriptionOf(int id, const QByteArray& destination) const
{
    if (const Peer* p = peer(id))
        for (const auto& [sub, dest] : p->subscriptions)
            if (dest == destination) return sub;
    return {};
}

bool StompServer::waitForPeers(int count, std::chrono::milliseconds timeout) const
{
    // Counts every connection made so far, closed ones included.
    return waitUntil([&] { return _order.size() >= count; }, timeout);
}

bool StompServer::waitForFrames(const QByteArray& command, int count, std::chrono::milliseconds timeout) const
{
    // Looks at recorded frames, so with recording off new frames do not count towards it.
    return waitUntil([&] { return framesOf(command).size() >= count; }, timeout);
}

bool StompServer::waitForSubscription(int id, const QByteArray& destination,
                                      std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return !subscriptionOf(id, destination).isEmpty(); }, timeout);
}

QByteArray StompServer::messageFrame(const QByteArray& subscription, const QByteArray& destination,
                                     const QByteArray& body, const StompHeaderList& extra)
{
    // Shared by all servers in the process, so message ids (m-1, m-2, ...) do not repeat between
    // them.
    static int counter = 0;
    StompHeaderList headers{{"destination", destination},
                            {"content-type", "application/json"},
                            {"subscription", subscription},
                            {"message-id", "m-" + QByteArray::number(++counter)}};
    headers += extra;
    return frameBytes("MESSAGE", headers, body);
}

bool StompServer::sendMessage(int id, const QByteArray& destination, const QByteArray& body,
                              const StompHeaderList& extra)
{
    Peer* p = peer(id);
    if (!p) return false;
    const QByteArray sub = subscriptionOf(id, destination);
    if (sub.isEmpty()) return false;
    // The result is not passed on: true means a subscription was found, even if a silent server
    // sent nothing. deliver() reports the write itself.
    write(*p, messageFrame(sub, destination, body, extra), Encoding::Text);
    return true;
}

void StompServer::sendRaw(int id, const QByteArray& bytes, Encoding encoding)
{
    if (Peer* p = peer(id)) write(*p, bytes, encoding);
}

void StompServer::sendPieces(int id, const QList<QByteArray>& pieces, Encoding encoding)
{
    for (const QByteArray& piece : pieces)
        sendRaw(id, piece, encoding);
}

void StompServer::sendError(int id, const QByteArray& message, const QByteArray& body)
{
    if (Peer* p = peer(id)) write(*p, frameBytes("ERROR", {{"message", message}}, body), Encoding::Text);
}

bool StompServer::takesMessages(int id) const
{
    const Peer* p = peer(id);
    return p && p->open && p->connected && !p->leaving && p->socket &&
           p->socket->state() == QAbstractSocket::ConnectedState;
}

bool StompServer::deliver(int id, const QByteArray& destination, const QByteArray& body)
{
    Peer* p = peer(id);
    if (!p || !takesMessages(id)) return false;
    const QByteArray sub = subscriptionOf(id, destination);
    return !sub.isEmpty() && write(*p, messageFrame(sub, destination, body), Encoding::Text);
}

// Counts frames, not connections: a user with one connection holding two matching subscriptions
// and another holding one gets 3.
int StompServer::deliverToUser(const QString& identity, const QByteArray& destination, const QByteArray& body)
{
    int delivered = 0;
    for (int id : std::as_const(_order)) {
        Peer* p = peer(id);
        if (!p || p->identity != identity || !takesMessages(id)) continue;
        for (const auto& [sub, dest] : p->subscriptions) {
            if (dest != destination) continue;
            if (write(*p, messageFrame(sub, destination, body), Encoding::Text)) ++delivered;
        }
    }
    return delivered;
}

void StompServer::close(int id)
{
    // `open` stays true until the socket reports disconnected, while aboutToClose already marks
    // the peer as leaving.
    if (Peer* p = peer(id); p && p->socket) p->socket->close();
}

void StompServer::cut(int id)
{
    if (Peer* p = peer(id); p && p->socket) p->socket->abort();
}

void StompServer::cutAll()
{
    for (int id : std::as_const(_order))
        cut(id);
}

} // namespace nestvale::test
