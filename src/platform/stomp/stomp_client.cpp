/*
 * Runs a STOMP session over a WebSocket: an attempt opens a new socket, sends CONNECT once it is
 * open, and counts as connected when a CONNECTED frame comes back. Incoming data passes through
 * the parser to handleFrame(), which feeds subscription handlers and signals. A lost or cut
 * connection ends in onSocketClosed(), which clears what belonged to it and, by _state, stops or
 * schedules the next attempt; a deliberate stop therefore sets _state before closing. Listeners
 * may stop, restart or delete the client from inside a signal, so methods recheck _attempt,
 * _generation or a QPointer after emitting.
 */
#include "stomp_client.h"

#include <QNetworkRequest>
#include <QStringDecoder>
#include <QWebSocket>

#include <algorithm>

namespace nestvale {

namespace {

/// "sx,sy" of a CONNECTED frame; none when it is not two whole numbers.
std::optional<std::pair<qint64, qint64>> heartBeatOf(const QByteArray& value)
{
    // Spaces around the numbers are accepted, so "10000, 5000" gives 10000 and 5000. A missing
    // part, a third part or a negative number gives none, and the caller then runs without
    // heart-beats.
    const QList<QByteArray> parts = value.split(',');
    if (parts.size() != 2) return std::nullopt;
    bool okX = false, okY = false;
    const qint64 x = parts[0].trimmed().toLongLong(&okX);
    const qint64 y = parts[1].trimmed().toLongLong(&okY);
    if (!okX || !okY || x < 0 || y < 0) return std::nullopt;
    return std::pair{x, y};
}

// The slower side decides: 10000 ms of ours against 20000 of theirs gives 20000. Zero on either
// side means that side does not take part, and the result 0 turns this direction off.
std::chrono::milliseconds agreed(std::chrono::milliseconds ours, qint64 theirs)
{
    if (ours.count() <= 0 || theirs <= 0) return std::chrono::milliseconds(0);
    // A period past a day is as good as none, and keeps timers in range.
    constexpr qint64 day = 24 * 3600 * 1000;
    return std::chrono::milliseconds(std::min(std::max<qint64>(ours.count(), theirs), day));
}

} // namespace

StompSendError::StompSendError(const QString& reason) : std::runtime_error(reason.toStdString()) {}

// The three timers made single-shot wait for one event each, while the two beat timers repeat.
// Every slot runs through guarded(), since Qt does not support exceptions that leave a slot.
StompClient::StompClient(Config config, QObject* parent)
    : QObject(parent), _config(std::move(config)), _parser(_config.limits)
{
    for (QTimer* t : {&_reconnectTimer, &_connectTimer, &_receiptTimer})
        t->setSingleShot(true);
    connect(&_reconnectTimer, &QTimer::timeout, this, [this] {
        guarded([this] {
            // Both conditions are checked again because the state may have moved on since the
            // timer was started.
            if (_state == State::Waiting && !_socket) startAttempt();
        });
    });
    connect(&_connectTimer, &QTimer::timeout, this, [this] { guarded([this] { cut(); }); });
    connect(&_receiptTimer, &QTimer::timeout, this, [this] { guarded([this] { cut(); }); });
    connect(&_beatOut, &QTimer::timeout, this,
            [this] { guarded([this] { writeRaw(QByteArrayLiteral("\n")); }); });
    connect(&_beatCheck, &QTimer::timeout, this, [this] {
        guarded([this] {
            // One late beat is tolerated. With 10000 ms agreed, the check runs every 10 s and cuts
            // once more than 20 s have passed without data, so a dead peer is noticed roughly 20
            // to 30 s after its last sign of life.
            if (_lastReceived.elapsed() > 2 * _expectEvery.count()) cut();
        });
    });
}

StompClient::~StompClient()
{
    stopTimers();
    _reconnectTimer.stop();
    if (_socket) {
        // Disconnected before abort(), so that a signal from the dying socket cannot run a slot of
        // a client that is being destroyed.
        QObject::disconnect(_socket, nullptr, this, nullptr);
        _socket->abort();
        delete _socket;
    }
}

void StompClient::activate()
{
    if (isActive()) return;
    if (_state == State::Closing) {
        // The old socket is still closing: the new attempt waits for it.
        _state = State::Waiting;
        return;
    }
    startAttempt();
}

void StompClient::startAttempt()
{
    _state = State::Connecting;
    // The state alone cannot tell this attempt from one that a listener started after a stop, as
    // both are Connecting; the number can.
    const int attempt = ++_attempt;
    QPointer<StompClient> self(this);
    emit beforeConnect();
    // A listener stopped it, or stopped it and started the next one.
    if (!self || attempt != _attempt || _state != State::Connecting) return;

    QString unsendable;
    try {
        // A trial run whose result is thrown away: it finds headers that cannot be encoded before
        // a socket is opened. The frame is built again in onSocketConnected().
        connectFrame().encode();
    } catch (const std::invalid_argument& e) {
        unsendable = QString::fromUtf8(e.what());
    }
    if (!unsendable.isEmpty()) {
        // The same headers would fail at every attempt: none follows.
        _state = State::Inactive;
        emit failed(unsendable);
        if (self && _state == State::Inactive) emit stopped();
        return;
    }

    // The socket's slots below carry this number, so a late signal of an earlier socket no longer
    // matches and is ignored.
    const int generation = ++_generation;
    // A new parser drops any half-received frame of the previous connection, which would otherwise
    // run into the first bytes of this one.
    _parser = StompParser(_config.limits);
    // Subscriptions end with their connection and are not renewed here; a user has to subscribe
    // again after each connected().
    _handlers.clear();
    _subscriptionCounter = 0;
    _receiptCounter = 0;
    _stompConnected = false;
    _errorReported = false;
    _lastReceived.start();

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(
        quint64(_config.limits.maxBodyBytes + _config.limits.maxHeaderBytes + 16));
    _socket = socket;
    connect(socket, &QWebSocket::connected, this,
            [this, generation] { guarded([&] { onSocketConnected(generation); }); });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, generation](const QString& text) { guarded([&] { onData(generation, text.toUtf8()); }); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, generation](const QByteArray& data) { guarded([&] { onData(generation, data); }); });
    connect(socket, &QWebSocket::disconnected, this,
            [this, generation] { guarded([&] { onSocketClosed(generation); }); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, generation, socket](QAbstractSocket::SocketError) {
                guarded([&] {
                    if (generation != _generation) return;
                    QPointer<StompClient> self(this);
                    reportSocketError(socket);
                    // A failed opening may report an error without a disconnect, so the close is
                    // handled here too. If both arrive, the second finds the generation changed or
                    // _socket null and returns.
                    if (self && socket->state() == QAbstractSocket::UnconnectedState)
                        onSocketClosed(generation);
                });
            });
    // Covers the socket opening and the wait for CONNECTED together, as it keeps running until
    // handleConnected() or the close stops it.
    _connectTimer.start(_config.connectTimeout);
    socket->open(QNetworkRequest(_config.url));
}

StompFrame StompClient::connectFrame() const
{
    StompFrame connect{"CONNECT", _config.connectHeaders, {}};
    connect.headers.append({"accept-version", _config.acceptVersion});
    // The order is what we can send, then what we want to receive: 10000 outgoing and 5000
    // incoming give "10000,5000".
    connect.headers.append({"heart-beat", QByteArray::number(qint64(_config.outgoingHeartBeat.count())) +
                                              ',' +
                                              QByteArray::number(qint64(_config.incomingHeartBeat.count()))});
    return connect;
}

void StompClient::onSocketConnected(int generation)
{
    if (generation != _generation || !_socket) return;
    writeFrame(connectFrame());
}

void StompClient::onData(int generation, QByteArrayView data)
{
    if (generation != _generation || !_socket) return;
    // Any data counts as a sign of life, including a bare newline that yields no frame.
    _lastReceived.restart();
    const StompParser::Result result = _parser.feed(data);
    QPointer<StompClient> self(this);
    for (const StompFrame& frame : result.frames) {
        handleFrame(frame);
        // A listener or handler may have deleted the client or ended this connection; the
        // remaining frames then belong to nobody and are dropped.
        if (!self || generation != _generation || !_socket) return;
    }
    // Frames completed before the broken part have been delivered by now. The parser cannot go on
    // after an error, so the connection is given up.
    if (!result.error.isEmpty()) {
        emit protocolError(result.error);
        if (self && generation == _generation) cut();
    }
}

void StompClient::handleFrame(const StompFrame& frame)
{
    if (frame.command == "CONNECTED") {
        // A repeated CONNECTED, or one that arrives while closing, is ignored.
        if (!_stompConnected && _state == State::Connecting) handleConnected(frame);
    } else if (frame.command == "MESSAGE") {
        const auto it = _handlers.constFind(frame.headerOr("subscription"));
        if (it != _handlers.constEnd()) {
            const MessageHandler handler = *it; // the handler may unsubscribe itself
            handler(frame);
        }
    } else if (frame.command == "ERROR") {
        emit errorFrame(frame);
    } else if (frame.command == "RECEIPT") {
        const QByteArray id = frame.headerOr("receipt-id");
        if (_state == State::Closing && !_disconnectReceipt.isEmpty() && id == _disconnectReceipt) {
            _disconnectReceipt.clear();
            // The close handshake gets as long. Started first: a close that
            // ends at once stops it, and it must not cut the next socket.
            _receiptTimer.start(_config.receiptTimeout);
            _socket->close();
        } else {
            emit receipt(id);
        }
    }
}

void StompClient::handleConnected(const StompFrame& frame)
{
    _connectTimer.stop();
    _stompConnected = true;
    _state = State::Connected;
    _sendEvery = _expectEvery = std::chrono::milliseconds(0);
    const std::optional<QByteArray> beat = frame.header("heart-beat");
    if (beat && frame.headerOr("version") != "1.0") {
        if (const auto server = heartBeatOf(*beat)) {
            // The pairs cross over: the server's second number is what it wants to receive, its
            // first what it can send. With 10000 both ways on our side and "0,20000" from the
            // server, we send every 20000 ms and expect nothing.
            _sendEvery = agreed(_config.outgoingHeartBeat, server->second);
            _expectEvery = agreed(_config.incomingHeartBeat, server->first);
        }
    }
    if (_sendEvery.count() > 0) _beatOut.start(_sendEvery);
    if (_expectEvery.count() > 0) _beatCheck.start(_expectEvery);
    _lastReceived.restart();
    emit connected(frame);
}

// Ends the session in the way the current state allows; stopped() follows at once when there is no
// socket, otherwise after the socket has closed. A connected client first sends DISCONNECT and
// waits for its receipt, so that the server can process the frames sent before it.
void StompClient::deactivate()
{
    _reconnectTimer.stop();
    switch (_state) {
    case State::Inactive:
    case State::Closing:
        return;
    case State::Waiting:
        if (_socket) {
            // Started again while the old socket closes: it still closes.
            _state = State::Closing;
            return;
        }
        _state = State::Inactive;
        emit stopped();
        return;
    case State::Connecting:
        if (!_socket) {
            // Inside beforeConnect(): no socket yet.
            _state = State::Inactive;
            emit stopped();
            return;
        }
        // Set before cut(), because onSocketClosed() would otherwise schedule a reconnect. No
        // DISCONNECT is sent, as no session exists yet.
        _state = State::Closing;
        cut();
        return;
    case State::Connected:
        break;
    }
    _state = State::Closing;
    _beatOut.stop();
    _beatCheck.stop();
    _disconnectReceipt = "disconnect-" + QByteArray::number(_receiptCounter++);
    writeFrame(StompFrame{"DISCONNECT", {{"receipt", _disconnectReceipt}}, {}});
    // If the receipt does not come in time, the timer cuts the socket, so stopping cannot hang on
    // a silent server.
    _receiptTimer.start(_config.receiptTimeout);
}

// Returns an empty id, and drops the handler, when there is no connection. Ids count up within one
// connection (sub-0, sub-1, ...) and start again at the next, so an id must not be kept across a
// reconnect.
QByteArray StompClient::subscribe(const QByteArray& destination, StompHeaders headers, MessageHandler handler)
{
    if (!isConnected()) return {};
    const QByteArray id = "sub-" + QByteArray::number(_subscriptionCounter++);
    headers.append({"destination", destination});
    headers.append({"id", id});
    _handlers.insert(id, std::move(handler));
    writeFrame(StompFrame{"SUBSCRIBE", std::move(headers), {}});
    return id;
}

void StompClient::send(const QByteArray& destination, const QByteArray& body, StompHeaders headers)
{
    if (!isConnected() || !_socket) throw StompSendError(QStringLiteral("There is no STOMP connection"));
    // Put first because STOMP lets the first of repeated headers win: the argument beats a
    // destination among the given headers.
    headers.prepend({"destination", destination});
    const QByteArray bytes = StompFrame{"SEND", std::move(headers), body}.encode();
    // A normal return means that the socket took the bytes, not that the server has received or
    // accepted them.
    if (!writeRaw(bytes)) throw StompSendError(QStringLiteral("The connection did not take the message"));
}

// Runs the body of a slot and turns an exception into failed() plus the end of the connection. The
// work may delete the client, hence the check before any member is touched.
void StompClient::guarded(const std::function<void()>& work)
{
    QPointer<StompClient> self(this);
    QString error;
    try {
        work();
        return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown exception");
    }
    if (!self) return;
    // An exception must not leave a Qt slot: the connection ends as after
    // any failure, and the next attempt follows as usual.
    try {
        emit failed(error);
        if (!self) return;
        if (_socket) {
            cut();
        } else if (_state == State::Connecting) {
            // It broke before its socket opened (a listener of beforeConnect()).
            _state = State::Waiting;
            _reconnectTimer.start(_config.reconnectDelay);
        }
    } catch (...) {
        // Reached when a listener throws while the first failure is being handled; emitting again
        // could throw again, so the socket is just aborted.
        if (self && _socket) _socket->abort();
    }
}

void StompClient::writeFrame(const StompFrame& frame)
{
    writeRaw(frame.encode());
}

bool StompClient::writeRaw(const QByteArray& bytes)
{
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: converting to QString here performs the decoding, and hasError()
    // below means something only after that.
    const QString text = utf8(bytes);
    // Frames go as text; a body that is not UTF-8 can only go as binary.
    const qint64 written =
        utf8.hasError() ? _socket->sendBinaryMessage(bytes) : _socket->sendTextMessage(text);
    return written > 0;
}

void StompClient::cut()
{
    if (!_socket) return;
    // Taken before abort(), which may report the close at once and let a listener start a new
    // connection. The call below then carries an outdated number and leaves the new socket alone.
    const int generation = _generation;
    _socket->abort();
    onSocketClosed(generation); // abort() need not report it
}

void StompClient::stopTimers()
{
    _connectTimer.stop();
    _receiptTimer.stop();
    _beatOut.stop();
    _beatCheck.stop();
}

void StompClient::reportSocketError(QWebSocket* socket)
{
    // A peer that closes is no failure; the close itself is reported.
    const QAbstractSocket::SocketError error = socket->error();
    // Reports at most one error per connection. UnknownSocketError is also what a socket returns
    // when nothing went wrong, and this method is called at every close.
    if (_errorReported || error == QAbstractSocket::UnknownSocketError ||
        error == QAbstractSocket::RemoteHostClosedError)
        return;
    _errorReported = true;
    emit webSocketError(socket->errorString());
}

void StompClient::onSocketClosed(int generation)
{
    if (generation != _generation || !_socket) return;
    QPointer<StompClient> guard(this);
    // The socket may report its error only after its close.
    reportSocketError(_socket);
    if (!guard || generation != _generation || !_socket) return;
    QWebSocket* socket = _socket;
    // The members are cleared before any closing signal goes out, so that listeners see a client
    // without a connection. deleteLater() is needed because this may be running inside a signal of
    // that very socket.
    _socket = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    stopTimers();
    _stompConnected = false;
    _handlers.clear();
    _disconnectReceipt.clear();
    _sendEvery = _expectEvery = std::chrono::milliseconds(0);

    QPointer<StompClient> self(this);
    if (_state == State::Closing) {
        _state = State::Inactive;
        emit socketClosed();
        if (self) emit stopped();
        return;
    }
    // The state can already be Waiting here, when activate() was called during a close; that new
    // attempt starts after the reconnect delay as well.
    const bool again = _state != State::Inactive;
    if (again) _state = State::Waiting;
    emit socketClosed();
    // Checked again because a listener of socketClosed() may have called deactivate(), which
    // leaves Inactive and must not be followed by a reconnect.
    if (self && again && _state == State::Waiting) _reconnectTimer.start(_config.reconnectDelay);
}

} // namespace nestvale
