#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

namespace nestvale::test {

/// A transport seam for tests: every request goes over plain HTTP to one
/// port on 127.0.0.1, whatever its address says, and keeps its original
/// host in the Host header. A client that talks to "https://bucket.endpoint/..."
/// thereby reaches a loopback server that routes by Host. Only tests use it;
/// the app's clients always speak TLS with verification on.
class LoopbackNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit LoopbackNetworkAccessManager(quint16 port, QObject* parent = nullptr);

    /// The addresses the client asked for, before redirection, in order.
    const QList<QUrl>& requestedUrls() const { return _requested; }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    quint16 _port;
    QList<QUrl> _requested;
};

} // namespace nestvale::test
