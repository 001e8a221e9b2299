#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;
class QWebSocketServer;

namespace nestvale::test {

using StompHeaderList = QList<QPair<QByteArray, QByteArray>>;

/// One frame a client sent, read by the server's own small reader (not the
/// app's parser), headers unescaped and in the order sent.
struct ClientFrame
{
    int peer = 0;
    QByteArray command;
    StompHeaderList headers;
    QByteArray body;
    /// The frame's bytes exactly as they came.
    QByteArray raw;

    /// The first header of that name; empty when none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    /// The header names in the order sent.
    QList<QByteArray> headerNames() const;
};

/// A STOMP-over-WebSocket server on 127.0.0.1 for tests (and, with TLS and
/// a fixed port, the development server's chat).
///
/// It answers CONNECT as told (CONNECTED with a chosen heart-beat, an ERROR,
/// or nothing), keeps each client's subscriptions, answers receipts, routes
/// what a test or a send hook delivers to a user's subscriptions, and records
/// every client frame and heart-beat. A test can write raw bytes: frames
/// split over several WebSocket messages, several frames in one, as text or
/// binary; it can send ERROR, go silent, close or cut a connection.
class StompServer : public QObject
{
    Q_OBJECT

public:
    struct Listen
    {
        quint16 port = 0;
        std::optional<QSslConfiguration> tls;
    };

    /// What the server does with a CONNECT.
    struct ConnectDecision
    {
        enum class Kind
        {
            Accept, ///< CONNECTED
            Refuse, ///< ERROR with `error` as its message, then the socket closes
            Ignore, ///< nothing at all
        };
        Kind kind = Kind::Accept;
        /// The user whose "/user/..." destinations this connection receives.
        QString identity;
        QByteArray error;
    };

    enum class Encoding
    {
        Text,
        Binary
    };

    /// Plain WebSocket on a free port; fails the running test when it cannot listen.
    explicit StompServer(QObject* parent = nullptr);
    /// Reports a failure to listen through isListening() / errorString() only.
    explicit StompServer(const Listen& listen, QObject* parent = nullptr);
    ~StompServer() override;

    bool isListening() const;
    QString errorString() const;
    quint16 port() const;
    /// "ws://127.0.0.1:<port>" ("wss://" with TLS).
    QString url() const;

    // --- behaviour ---------------------------------------------------------

    /// Decides each CONNECT; without it every CONNECT is accepted.
    std::function<ConnectDecision(const ClientFrame&)> onConnect;
    /// Called for each SEND after it is recorded.
    std::function<void(const ClientFrame&)> onSend;
    /// Called for each SUBSCRIBE once the subscription is in place.
    std::function<void(const ClientFrame&)> onSubscribe;
    /// The "heart-beat" header of CONNECTED ("cx,cy" from the server's side);
    /// empty: no such header.
    QByteArray heartBeat = "0,0";
    QByteArray version = "1.2";
    /// Answer a "receipt" header with RECEIPT.
    bool answerReceipts = true;
    /// Sends an end of line this often to every connected client; 0: never.
    void setBeatEvery(std::chrono::milliseconds every);
    /// A silent server sends nothing at all any more, beats included.
    void setSilent(bool silent) { _silent = silent; }
    /// Whether client frames are kept for frames() (on by default); a server
    /// that runs for hours turns it off.
    void setRecording(bool on) { _recording = on; }

    // --- what happened -----------------------------------------------------

    QList<ClientFrame> frames() const { return _frames; }
    QList<ClientFrame> framesOf(const QByteArray& command) const;
    /// Peers in the order they connected; closed ones stay listed.
    QList<int> peers() const { return _order; }
    int lastPeer() const { return _order.isEmpty() ? 0 : _order.last(); }
    bool isOpen(int peer) const;
    int openCount() const;
    /// End-of-line heart-beats a peer sent.
    int heartBeatsFrom(int peer) const;
    /// The identity its CONNECT was accepted with; empty before.
    QString identityOf(int peer) const;
    /// The id of the peer's subscription to `destination`; empty when none.
    QByteArray subscriptionOf(int peer, const QByteArray& destination) const;

    bool waitForPeers(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForFrames(const QByteArray& command, int count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    /// Until the peer subscribed to `destination`.
    bool waitForSubscription(int peer, const QByteArray& destination,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // --- driving -----------------------------------------------------------

    /// A MESSAGE frame's bytes: escaped headers, content-length, NUL.
    static QByteArray messageFrame(const QByteArray& subscription, const QByteArray& destination,
                                   const QByteArray& body, const StompHeaderList& extra = {});
    /// A MESSAGE to the peer's subscription of `destination` (false when it has none).
    bool sendMessage(int peer, const QByteArray& destination, const QByteArray& body,
                     const StompHeaderList& extra = {});
    /// The bytes as one WebSocket message.
    void sendRaw(int peer, const QByteArray& bytes, Encoding encoding = Encoding::Text);
    /// Each piece as its own WebSocket message, in order.
    void sendPieces(int peer, const QList<QByteArray>& pieces, Encoding encoding = Encoding::Text);
    void sendError(int peer, const QByteArray& message, const QByteArray& body = {});
    /// Whether a broker would hand the peer a message now: its connection is
    /// open and signed in, it has not said DISCONNECT, and its socket is not
    /// closing.
    bool takesMessages(int peer) const;
    /// A MESSAGE to the peer's subscription of `destination`, as a broker
    /// routes it: only while takesMessages(peer); answers whether its socket
    /// took the frame.
    bool deliver(int peer, const QByteArray& destination, const QByteArray& body);
    /// A MESSAGE to every subscription of `destination` held by connections of
    /// `identity` that take messages; answers how many frames went out.
    int deliverToUser(const QString& identity, const QByteArray& destination, const QByteArray& body);
    /// Closes the WebSocket properly.
    void close(int peer);
    /// Drops the TCP connection without a word.
    void cut(int peer);
    void cutAll();

signals:
    void frameReceived(const nestvale::test::ClientFrame& frame);

private:
    struct Peer;
    void onNewConnection();
    void onData(int peer, const QByteArray& data);
    void handle(Peer& peer, ClientFrame frame);
    /// Whether the socket took the bytes.
    bool write(Peer& peer, const QByteArray& bytes, Encoding encoding);
    Peer* peer(int id) const;

    QWebSocketServer* _server;
    bool _tls = false;
    bool _silent = false;
    bool _recording = true;
    QTimer _beat;
    int _nextPeer = 1;
    int _nextMessage = 0;
    QHash<int, std::shared_ptr<Peer>> _peers;
    QList<int> _order;
    QList<ClientFrame> _frames;
};

} // namespace nestvale::test
