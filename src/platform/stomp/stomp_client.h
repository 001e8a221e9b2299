#pragma once

#include "stomp_frame.h"
#include "stomp_parser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stdexcept>

class QWebSocket;

namespace nestvale {

/// A frame could not go out: no STOMP connection, or the socket refused it.
class StompSendError : public std::runtime_error
{
public:
    explicit StompSendError(const QString& reason);
};

/// A STOMP 1.2 connection over one WebSocket at a time, kept up while active.
///
/// activate() starts an attempt at once: beforeConnect(), a new socket to
/// the address (no extra headers, no sub-protocol), CONNECT with the
/// configured headers, "accept-version" and "heart-beat". An attempt that
/// has no CONNECTED within `connectTimeout` is closed. Whenever the socket
/// closes while the client is active, the next attempt follows
/// `reconnectDelay` later, without limit. Heart-beats are agreed from the
/// CONNECTED frame (not with version 1.0): an end of line goes out every
/// max(ours, theirs), and a server silent for more than twice
/// max(ours, theirs) is cut off. TLS errors end the attempt; they are never
/// ignored. An attempt whose CONNECT headers cannot be sent (a line break in
/// a value) opens no socket and stops the client. No exception leaves the
/// client's slots: one ends the connection as a failure. The client logs
/// nothing: its frames carry credentials.
class StompClient : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QUrl url;
        /// Sent first in CONNECT, in this order (the server's identity and
        /// credentials); "accept-version" and "heart-beat" follow.
        StompHeaders connectHeaders;
        QByteArray acceptVersion = "1.0,1.1,1.2";
        /// What we offer to send, and what we ask of the server.
        std::chrono::milliseconds outgoingHeartBeat{10'000};
        std::chrono::milliseconds incomingHeartBeat{30'000};
        std::chrono::milliseconds reconnectDelay{5'000};
        std::chrono::milliseconds connectTimeout{20'000};
        /// How long DISCONNECT waits for its RECEIPT before the socket is cut.
        std::chrono::milliseconds receiptTimeout{5'000};
        StompParser::Limits limits;
    };

    enum class State
    {
        Inactive,
        /// The socket is opening, or CONNECT is out and CONNECTED not in yet.
        Connecting,
        Connected,
        /// Active, between a closed socket and the next attempt.
        Waiting,
        /// Deactivated; the socket closes (after DISCONNECT's receipt).
        Closing,
    };
    Q_ENUM(State)

    using MessageHandler = std::function<void(const StompFrame&)>;

    explicit StompClient(Config config, QObject* parent = nullptr);
    ~StompClient() override;

    const Config& config() const { return _config; }
    /// The CONNECT headers of the attempts that follow.
    void setConnectHeaders(StompHeaders headers) { _config.connectHeaders = std::move(headers); }
    State state() const { return _state; }
    bool isActive() const { return _state != State::Inactive && _state != State::Closing; }
    bool isConnected() const { return _state == State::Connected; }

    /// Starts the first attempt now; nothing when active already.
    void activate();
    /// Ends the client: no further attempt. A STOMP connection is ended with
    /// DISCONNECT and closed on its RECEIPT (or after `receiptTimeout`); a
    /// socket that is not connected yet is closed at once. stopped() follows
    /// once the socket is gone (at once when there is none). MESSAGE frames
    /// that arrive before that are still delivered.
    void deactivate();

    /// Subscribes to `destination` with the given headers, "destination" and
    /// "id" ("sub-" and a counter of the connection, from 0). MESSAGE frames
    /// naming that id reach `handler`. Only while connected: otherwise
    /// nothing is sent and the answer is empty.
    QByteArray subscribe(const QByteArray& destination, StompHeaders headers, MessageHandler handler);
    /// Sends a SEND to `destination` with the body. Throws StompSendError when
    /// there is no STOMP connection or the socket does not take the frame.
    void send(const QByteArray& destination, const QByteArray& body, StompHeaders headers = {});

    /// The agreed periods of the current connection (0: none).
    std::chrono::milliseconds sendingEvery() const { return _sendEvery; }
    std::chrono::milliseconds expectingEvery() const { return _expectEvery; }

signals:
    /// An attempt begins (before its socket opens).
    void beforeConnect();
    /// The server answered CONNECT.
    void connected(const StompFrame& frame);
    /// An ERROR frame.
    void errorFrame(const StompFrame& frame);
    /// A RECEIPT frame other than the one DISCONNECT waits for.
    void receipt(const QByteArray& id);
    /// The socket could not be opened or failed (TLS included).
    void webSocketError(const QString& error);
    /// The server sent something that is not STOMP; the socket is cut.
    void protocolError(const QString& error);
    /// Something on this side broke: the CONNECT headers cannot be sent (the
    /// client stops), or a frame's handler threw (the socket is cut).
    void failed(const QString& error);
    /// The socket of an attempt closed, for whatever reason.
    void socketClosed();
    /// After deactivate(), or an attempt whose CONNECT cannot be sent: the
    /// socket is gone; nothing follows until activate().
    void stopped();

private:
    void startAttempt();
    StompFrame connectFrame() const;
    /// Runs the work of a slot; an exception it throws ends the connection.
    void guarded(const std::function<void()>& work);
    void onSocketConnected(int generation);
    void onData(int generation, QByteArrayView data);
    void onSocketClosed(int generation);
    void reportSocketError(QWebSocket* socket);
    void handleFrame(const StompFrame& frame);
    void handleConnected(const StompFrame& frame);
    void writeFrame(const StompFrame& frame);
    bool writeRaw(const QByteArray& bytes);
    void cut();
    void stopTimers();

    Config _config;
    State _state = State::Inactive;
    QPointer<QWebSocket> _socket;
    int _generation = 0;
    /// Counts attempts, so that one restarted inside its own beforeConnect()
    /// goes no further.
    int _attempt = 0;
    bool _stompConnected = false;
    bool _errorReported = false;
    StompParser _parser;
    QHash<QByteArray, MessageHandler> _handlers;
    int _subscriptionCounter = 0;
    int _receiptCounter = 0;
    QByteArray _disconnectReceipt;

    QTimer _reconnectTimer;
    QTimer _connectTimer;
    QTimer _receiptTimer;
    QTimer _beatOut;
    QTimer _beatCheck;
    QElapsedTimer _lastReceived;
    std::chrono::milliseconds _sendEvery{0};
    std::chrono::milliseconds _expectEvery{0};
};

} // namespace nestvale
