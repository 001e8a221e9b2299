#include "dev_trust.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdio>

namespace nestvale {

bool addTrustedCaCertificates(const QString& pemFile)
{
    const QList<QSslCertificate> added = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (added.isEmpty()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The default list is empty while the system's CAs load on demand, and
    // setting any list turns that off: so the system's go in explicitly.
    QList<QSslCertificate> trusted = config.caCertificates();
    if (trusted.isEmpty()) trusted = QSslConfiguration::systemCaCertificates();
    config.setCaCertificates(trusted + added);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

void trustDevelopmentCa()
{
#ifdef NESTVALE_DEV_CA_FILE
    const QString file = QStringLiteral(NESTVALE_DEV_CA_FILE);
    if (!addTrustedCaCertificates(file))
        std::fprintf(stderr,
                     "No CA certificate in %s (scripts/dev-ca makes it): the development server "
                     "will not be trusted.\n",
                     qPrintable(file));
#endif
}

} // namespace nestvale
