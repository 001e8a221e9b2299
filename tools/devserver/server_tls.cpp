/*
 * Loads the certificate chain first, then the key, and puts both into a copy of Qt's default TLS
 * configuration. Each failure returns early with its text in `error`, which must not be null and
 * is left untouched on success.
 */
#include "server_tls.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace nestvale::devserver {

std::optional<QSslConfiguration> serverTls(const QString& certificateFile, const QString& keyFile,
                                           QString* error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
    if (chain.isEmpty()) {
        *error = QStringLiteral("no certificate in %1").arg(certificateFile);
        return std::nullopt;
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(keyFile, file.errorString());
        return std::nullopt;
    }
    const QByteArray pem = file.readAll();
    // QSslKey is null when the PEM does not hold a key of the algorithm asked for, so EC is tried
    // first and RSA second.
    QSslKey key(pem, QSsl::Ec);
    if (key.isNull()) key = QSslKey(pem, QSsl::Rsa);
    if (key.isNull()) {
        *error = QStringLiteral("no EC or RSA private key in %1").arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    return config;
}

} // namespace nestvale::devserver
