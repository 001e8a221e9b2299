/*
 * Changes only the scheme, host and port of an outgoing request; its path, query, other headers
 * and body reach the base class unaltered.
 */
#include "support/loopback_network_access_manager.h"

#include <QNetworkRequest>

namespace nestvale::test {

LoopbackNetworkAccessManager::LoopbackNetworkAccessManager(quint16 port, QObject* parent)
    : QNetworkAccessManager(parent), _port(port)
{
}

QNetworkReply* LoopbackNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                           QIODevice* outgoingData)
{
    _requested.append(request.url());
    QNetworkRequest local(request);
    // Without this, Qt would derive Host from the rewritten URL and send 127.0.0.1. A Host the
    // caller set itself is kept.
    if (!local.hasRawHeader("Host")) {
        const QUrl original = request.url();
        QByteArray host = original.host(QUrl::FullyEncoded).toLatin1();
        if (original.port() > 0) host += ':' + QByteArray::number(original.port());
        local.setRawHeader("Host", host);
    }
    QUrl url = request.url();
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(_port);
    local.setUrl(url);
    return QNetworkAccessManager::createRequest(op, local, outgoingData);
}

} // namespace nestvale::test
