/*
 * Gives signed-in users the temporary upload key of this run and keeps the uploaded files in an
 * in-process bucket server. The constructor registers the key with that server, and credentials()
 * hands out the same one, so uploads signed with it pass the signature check. listen() must come
 * before endpoint(), publicBase() or a credential answer is used, because all of them read the
 * server's port.
 */
#include "dev_object_store.h"

#include "dev_api.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace nestvale::devserver {

namespace {

// The result has two hex digits per byte, so 8 bytes give 16 characters. `bytes` must be a
// multiple of four: the array starts uninitialised and is filled in whole 32-bit words.
QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// Object keys have no leading slash but paths do: "/uploads/a.png" becomes "uploads/a.png". A bare
// key passes unchanged.
QString keyOf(const QString& path)
{
    return path.startsWith(u'/') ? path.mid(1) : path;
}

// The upload kinds the app asks credentials for, each with its own folder.
QString folderOf(const QString& operation)
{
    static const QStringList known = {
        "USER_AVATAR_PUT",  "TENANT_AVATAR_PUT", "TENANT_VERIFICATION_PUT", "USER_VERIFICATION_PUT",
        "INFO_PUBLISH_PUT", "HELP_PUBLISH_PUT",  "IM_RESOURCE_PUT",         "PARTNER_APPLY_PUT",
    };
    if (!known.contains(operation)) return {};
    // Cuts "_PUT", which every known kind ends in: "USER_AVATAR_PUT" becomes "user-avatar".
    return operation.chopped(4).toLower().replace(u'_', u'-');
}

} // namespace

DevObjectStore::DevObjectStore(QString bucket)
    : _bucket(std::move(bucket)), _server(QString::fromLatin1(kHost))
{
    // One temporary key per run: a client never keeps one, and a restart
    // makes any key from before useless.
    _account = {QStringLiteral("STS.dev.") + randomText(8), randomText(20), randomText(24),
                QString::fromLatin1(kRegion)};
    _server.addAccount(_account);
    // The four headers the app signs, besides the standard ones.
    _server.setRequiredSignedHeaders({"content-length", "content-type"});
    _server.setRecording(false);
}

bool DevObjectStore::listen(const std::optional<QSslConfiguration>& tls, quint16 port)
{
    // Without TLS the server binds to the loopback address only.
    return tls ? _server.listen(*tls, port) : _server.listen(QHostAddress::LocalHost, port);
}

QString DevObjectStore::endpoint() const
{
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(kHost)).arg(port());
}

QString DevObjectStore::publicBase() const
{
    return QStringLiteral("https://%1.%2").arg(_bucket, endpoint());
}

void DevObjectStore::install(test::RestServer& server, DevApi& accounts)
{
    // The handler keeps `this` and `accounts` by reference, so both must outlive the server.
    routeLogged(server, "GET", QStringLiteral("/oss/acs/sts"), accounts.log,
                [this, &accounts](const test::RecordedRequest& r) { return credentials(r, accounts); });
}

test::Reply DevObjectStore::credentials(const test::RecordedRequest& request, DevApi& accounts) const
{
    if (!accounts.signedIn(request)) return DevApi::unauthorized();
    const QString folder = folderOf(request.queryValue(QStringLiteral("ossOperation")).value_or(QString()));
    // An unknown or missing operation has no folder and gets no key.
    if (folder.isEmpty()) return test::businessError(400, QStringLiteral("不支持的上传类型"));
    return test::envelope(QJsonObject{
        {"accessKeyId", _account.accessKeyId},
        {"accessKeySecret", _account.secretAccessKey},
        {"securityToken", _account.sessionToken},
        {"region", _account.region},
        {"endpoint", endpoint()},
        {"bucket", _bucket},
        {"path", QStringLiteral("/uploads/") + folder},
        {"expiration", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)},
    });
}

bool DevObjectStore::has(const QString& path) const
{
    return _server.object(_bucket, keyOf(path)).has_value();
}

void DevObjectStore::put(const QString& path, const QByteArray& bytes, const QByteArray& contentType)
{
    _server.putObject(_bucket, keyOf(path), bytes, contentType);
}

} // namespace nestvale::devserver
