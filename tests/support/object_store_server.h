#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace nestvale::test {

/// A small S3-style object store on a loopback port (HTTP/1.1, keep-alive).
///
/// Buckets are virtual-hosted: a request for bucket "b" carries the Host
/// "b." + endpoint. Every PUT must be signed with Signature Version 4 for
/// the service "s3" by a key the store knows; the store checks the signature
/// on its own (it shares no code with the app's signer), checks that the
/// payload hash matches the body, and keeps the bytes under the object key.
/// GET and HEAD read an object back without a signature (a public bucket).
///
/// It can be told to fail the next attempts, so clients' retries can be seen.
/// With a TLS configuration it speaks HTTPS (the development server).
class ObjectStoreServer : public QObject
{
    Q_OBJECT

public:
    /// A key the store accepts. A non-empty `sessionToken` must come as the
    /// signed header x-amz-security-token.
    struct Account
    {
        QString accessKeyId;
        QString secretAccessKey;
        QString sessionToken;
        QString region;
    };

    enum class Failure
    {
        /// An HTTP error reply (`status`, 503 by default) with an S3 error body.
        HttpError,
        /// "200 OK" with a body cut short and the connection closed: a
        /// transport failure that a status check alone would miss.
        BrokenReply,
        /// The request is read and never answered; the connection stays open.
        NoReply,
    };

    /// One request as the store received it, and what it made of it.
    struct Attempt
    {
        QByteArray method;
        /// The request target as sent (path and query, percent-encoded).
        QByteArray target;
        QString bucket;
        /// The decoded object key (the path without its leading "/").
        QString key;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// The signature check passed (always false for unsigned requests).
        bool signatureValid = false;
        /// Why the check failed: an S3 error code and a detail ("" when valid).
        QString signatureError;
        /// The lower-case names listed in SignedHeaders.
        QList<QByteArray> signedHeaders;
        /// The status answered; 0 when none (NoReply) or a broken reply.
        int status = 0;
        /// Milliseconds since the store started, at the end of the request.
        qint64 receivedAtMs = 0;

        /// The first header of that name (case-insensitive); empty when none.
        QByteArray header(const QByteArray& name) const;
    };

    /// `endpoint` is the host name under which buckets live ("oss.test").
    explicit ObjectStoreServer(QString endpoint, QObject* parent = nullptr);
    ~ObjectStoreServer() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    /// HTTPS on 127.0.0.1 with this certificate chain and key.
    bool listen(const QSslConfiguration& tls, quint16 port);
    QString errorString() const;
    quint16 port() const;
    const QString& endpoint() const { return _endpoint; }

    void addAccount(const Account& account);
    /// Headers that every signed PUT must have signed, besides host,
    /// x-amz-content-sha256 and x-amz-date (which are always required).
    void setRequiredSignedHeaders(const QList<QByteArray>& lowerCaseNames);
    /// The signature is accepted within this many seconds of the store's clock.
    void setAllowedClockSkew(int seconds) { _allowedSkewSeconds = seconds; }

    /// The next `count` PUTs fail this way (after they were received and
    /// checked, before anything is stored).
    void failNext(int count, Failure how = Failure::BrokenReply, int status = 503);

    /// Whether requests are kept for attempts() (on by default); a server
    /// that runs for hours turns it off.
    void setRecording(bool on) { _recording = on; }

    /// Stores an object as a signed PUT would (sample data of a server).
    void putObject(const QString& bucket, const QString& key, const QByteArray& bytes,
                   const QByteArray& contentType);
    /// The stored bytes of an object; nullopt when there is none.
    std::optional<QByteArray> object(const QString& bucket, const QString& key) const;
    QStringList keys(const QString& bucket) const;
    /// The stored objects' Content-Type.
    QByteArray contentType(const QString& bucket, const QString& key) const;

    const QList<Attempt>& attempts() const { return _attempts; }
    void clearAttempts() { _attempts.clear(); }

    /// The independent Signature Version 4 check of one request. Returns ""
    /// when valid, else an S3 error code, ": " and a detail. Exposed so that
    /// tests can prove the check itself rejects what it must.
    QString verifySignature(const Attempt& request) const;

signals:
    /// A request was received (its entry in attempts() is complete; -1
    /// while requests are not recorded).
    void attemptReceived(int index);

private:
    struct StoredObject
    {
        QByteArray bytes;
        QByteArray contentType;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    /// Handles one complete request; false when the connection must close.
    bool handle(QTcpSocket* socket, Attempt attempt);
    void reply(QTcpSocket* socket, int status, const QByteArray& body,
               const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool headOnly = false);
    static QByteArray errorBody(const QString& code, const QString& message);

    QString _endpoint;
    QTcpServer* _server = nullptr;
    bool _recording = true;
    QHash<QString, Account> _accounts;
    QList<QByteArray> _requiredSignedHeaders;
    int _allowedSkewSeconds = 15 * 60;
    int _pendingFailures = 0;
    Failure _failure = Failure::BrokenReply;
    int _failureStatus = 503;
    QHash<QString, QHash<QString, StoredObject>> _buckets;
    QList<Attempt> _attempts;
    QHash<QTcpSocket*, QByteArray> _buffers;
    /// Connections whose request is left unanswered (Failure::NoReply).
    QList<QTcpSocket*> _stalled;
    QElapsedTimer _clock;
};

} // namespace nestvale::test
