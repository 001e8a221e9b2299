#pragma once

#include "support/object_store_server.h"
#include "support/rest_server.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace nestvale::devserver {

class DevApi;

/// The development server's object store: one public bucket under
/// "localhost", reached virtual-hosted as "<bucket>.localhost:<port>" (the
/// system resolves every name under localhost to this machine). Uploads
/// must carry a Signature Version 4 signature by the temporary key that the
/// credential request hands out, checked by the tests' own independent
/// checker; the files stay in memory and are served back without a
/// signature, until the server stops.
class DevObjectStore
{
public:
    static constexpr const char* kHost = "localhost";
    static constexpr const char* kRegion = "dev-local-1";

    explicit DevObjectStore(QString bucket);

    /// HTTPS with `tls`, plain HTTP without it (tests); `port` 0 lets the
    /// system pick. False with the reason in errorString() when it cannot.
    bool listen(const std::optional<QSslConfiguration>& tls, quint16 port);
    QString errorString() const { return _server.errorString(); }
    quint16 port() const { return _server.port(); }
    const QString& bucket() const { return _bucket; }
    /// "localhost:<port>", as the credentials name it.
    QString endpoint() const;
    /// "https://<bucket>.localhost:<port>": the public base an emulator build uses.
    QString publicBase() const;

    /// Registers the credential request (GET "/oss/acs/sts") for signed-in users.
    void install(test::RestServer& server, DevApi& accounts);

    /// Whether an object exists under this path ("/" + key) or key.
    bool has(const QString& path) const;
    void put(const QString& path, const QByteArray& bytes, const QByteArray& contentType);

    test::ObjectStoreServer& server() { return _server; }

private:
    test::Reply credentials(const test::RecordedRequest& request, DevApi& accounts) const;

    QString _bucket;
    test::ObjectStoreServer::Account _account;
    test::ObjectStoreServer _server;
};

} // namespace nestvale::devserver
