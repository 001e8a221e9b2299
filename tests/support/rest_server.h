#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace nestvale::test {

using HeaderPairs = QList<QPair<QByteArray, QByteArray>>;

/// One request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    /// The path, percent-decoded.
    QString path;
    /// The path exactly as sent.
    QByteArray rawPath;
    /// The query string exactly as sent, without "?".
    QByteArray query;
    /// In the order received, names as sent.
    HeaderPairs headers;
    QByteArray body;
    /// ":name" segments of the route that answered.
    QHash<QString, QString> params;

    /// The first header of that name (case-insensitive); empty when none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    /// Decoded query items in order; a bare key has no value.
    QList<QPair<QString, std::optional<QString>>> queryItems() const;
    /// The first value under `key`; nullopt when absent or bare.
    std::optional<QString> queryValue(const QString& key) const;
    /// The body as JSON; undefined when it is not JSON.
    QJsonValue json() const;
};

/// Holds back the replies given it until the test opens it: what happens
/// while a request is under way is then the test's to say, however slow
/// or fast the machine is.
class ReplyGate : public QObject
{
    Q_OBJECT

public:
    bool isOpen() const { return _open; }
    /// Lets every reply held by it go, and those given it later at once.
    void open();

signals:
    void opened();

private:
    bool _open = false;
};

/// What the server does with one request.
struct Reply
{
    enum class Mode {
        Answer, ///< send status, headers and body
        Never,  ///< keep the connection open and say nothing
        Close,  ///< close the connection without a reply
    };

    Mode mode = Mode::Answer;
    int status = 200;
    HeaderPairs headers;
    QByteArray body;
    /// Wait this long before answering (or closing).
    std::chrono::milliseconds delay{0};
    /// Wait until this gate opens (then any delay) before answering.
    std::shared_ptr<ReplyGate> gate;

    static Reply json(const QJsonValue& body, int status = 200);
    static Reply text(QByteArray body, int status = 200, QByteArray contentType = "text/plain; charset=utf-8");
    static Reply html(QByteArray body, int status);
    /// No body at all (with an optional content type, e.g. JSON).
    static Reply empty(int status = 200, QByteArray contentType = {});
    /// A JSON content type with a body that does not parse.
    static Reply malformedJson(int status = 200);
    static Reply redirect(const QString& location, int status = 302);
    static Reply never();
    static Reply closeConnection();

    /// The same reply after a pause.
    Reply after(std::chrono::milliseconds pause) const;
    /// The same reply once `gate` is open.
    Reply heldBy(std::shared_ptr<ReplyGate> gate) const;
    Reply withHeader(QByteArray name, QByteArray value) const;
};

/// {"code": 0, "message": "success", "data": data}; no "data" key when
/// `data` is undefined.
Reply envelope(const QJsonValue& data = QJsonValue::Undefined);
/// {"code": code, "message": message}; no "message" key when it is undefined.
Reply businessError(const QJsonValue& code, const QJsonValue& message = QJsonValue::Undefined);
/// A page object {records, pageNum, pageSize, totalCount, totalPages}.
QJsonObject pageOf(const QJsonArray& records, int pageNum = 1, int pageSize = 20,
                   std::optional<int> totalCount = std::nullopt, std::optional<int> totalPages = std::nullopt);

using Handler = std::function<Reply(const RecordedRequest&)>;

/// An HTTP/1.1 server on 127.0.0.1 (a port the system picks) that answers
/// per registered route and records every request. With `Listen` it can
/// take a fixed port and speak TLS instead (the development server).
///
/// Routes: method ("GET", or "*" for any) and a path pattern whose
/// segments are literal, ":name" (one segment, handed over in `params`) or
/// a final "*" (any rest). The route registered last wins. A request that
/// no route takes gets a 404 JSON reply.
class RestServer : public QObject
{
    Q_OBJECT

public:
    /// Where and how to listen; always on 127.0.0.1.
    struct Listen
    {
        /// 0: a port the system picks.
        quint16 port = 0;
        /// With a configuration (certificate chain and key), every
        /// connection is HTTPS.
        std::optional<QSslConfiguration> tls;
    };

    /// Plain HTTP on a free port; fails the running test when it cannot listen.
    explicit RestServer(QObject* parent = nullptr);
    /// Reports a failure to listen through isListening() / errorString() only.
    explicit RestServer(const Listen& listen, QObject* parent = nullptr);
    ~RestServer() override;

    bool isListening() const;
    QString errorString() const;

    /// "http://127.0.0.1:<port>" ("https://" with TLS).
    QString baseUrl() const;
    quint16 port() const;

    /// Whether requests are kept for requests() (on by default); a server
    /// that runs for hours turns it off.
    void setRecording(bool on) { _recording = on; }

    void on(const QByteArray& method, const QString& pattern, Handler handler);
    void on(const QByteArray& method, const QString& pattern, Reply reply);

    /// Every request so far, in arrival order.
    QList<RecordedRequest> requests() const { return _requests; }
    /// The requests with this method and (decoded) path.
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
    /// The latest request; fails the test when there is none.
    RecordedRequest last() const;
    int requestCount() const { return static_cast<int>(_requests.size()); }
    void clearRequests() { _requests.clear(); }
    /// Runs the event loop until `count` requests arrived; false on time-out.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    /// Runs the event loop until at least `count` requests with this method
    /// and path arrived; false on time-out. What a page asks for after an
    /// action (a picture, a reload) reaches the server only later.
    bool waitForRequestsTo(const QByteArray& method, const QString& path, int count = 1,
                           std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;

private:
    struct Route;
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void process(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Reply& reply);
    Reply dispatch(RecordedRequest& request) const;

    QTcpServer* _server;
    bool _tls = false;
    bool _recording = true;
    QList<std::shared_ptr<Route>> _routes;
    QList<RecordedRequest> _requests;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> _connections;
};

} // namespace nestvale::test
