/*
 * Decides which picture addresses may load and gives the QML engine network managers that cache
 * pictures on disk. requestUrl() refuses an address or marks it through its fragment;
 * createRequest() later recognises that mark, removes it and keeps the one request out of the
 * cache. The fragment is the only link between the two, so both must use the same constant.
 */
#include "network_images.h"

#include "platform/registry/qml_singleton.h"

#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace nestvale {

namespace {
// 104,857,600 bytes, applied to each cache object separately.
constexpr qint64 kDiskCacheBytes = 100LL * 1024 * 1024;
}

NetworkImages& NetworkImages::instance()
{
    static NetworkImages* images = new NetworkImages(nullptr);
    return *images;
}

NetworkImages* NetworkImages::create(QQmlEngine*, QJSEngine*)
{
    return sharedWithQml(instance());
}

NetworkImages::NetworkImages(QObject* parent) : QObject(parent) {}

bool NetworkImages::isLoadable(const QUrl& source)
{
    if (!source.isValid() || source.host().isEmpty()) return false;
    const QString scheme = source.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl NetworkImages::requestUrl(const QUrl& source, bool cacheable)
{
    if (!isLoadable(source)) return {};
    if (cacheable) return source;
    QUrl marked = source;
    marked.setFragment(QString::fromLatin1(kNoStoreFragment));
    return marked;
}

QUrl NetworkImages::localFileUrl(const QUrl& source)
{
    return source.isLocalFile() ? source : QUrl();
}

QUrl NetworkImages::chosenFileUrl(const QString& path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString NetworkImages::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

ImageNetworkAccessManager::ImageNetworkAccessManager(const QString& cacheDirectory, QObject* parent)
    : QNetworkAccessManager(parent)
{
    // A network access manager has no cache until one is set, so returning here makes every
    // request go to the network.
    if (cacheDirectory.isEmpty()) return;
    auto* cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(cacheDirectory);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    setCache(cache);
}

QNetworkReply* ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                        QIODevice* outgoingData)
{
    if (request.url().fragment() != QLatin1String(NetworkImages::kNoStoreFragment))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The request is const, so a copy is changed; it keeps the caller's other headers and
    // attributes.
    QNetworkRequest personal(request);
    QUrl url = request.url();
    // A null string removes the fragment together with its "#"; an empty but non-null one would
    // leave the "#" in the address.
    url.setFragment(QString());
    personal.setUrl(url);
    // This attribute only stops reading from the cache. The next one stops the reply being stored,
    // and both are needed to keep the picture off the disk.
    personal.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    personal.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Asks caches on the way (proxies) not to keep it either.
    personal.setRawHeader("Cache-Control", "no-store");
    return QNetworkAccessManager::createRequest(op, personal, outgoingData);
}

ImageNetworkFactory& ImageNetworkFactory::instance()
{
    // The directory is worked out on the first call and then kept. It depends on the application's
    // name, so that must be set before this runs.
    static ImageNetworkFactory* factory = new ImageNetworkFactory(NetworkImages::cacheDirectory());
    return *factory;
}

ImageNetworkFactory::ImageNetworkFactory(QString cacheDirectory) : _cacheDirectory(std::move(cacheDirectory))
{
}

QNetworkAccessManager* ImageNetworkFactory::create(QObject* parent)
{
    // Called on whichever thread the engine loads on; the manager and its
    // cache belong to that thread.
    return new ImageNetworkAccessManager(_cacheDirectory, parent);
}

} // namespace nestvale
