#include "file_thumbnails.h"

#include "platform/media/media_limits.h"
#include "platform/registry/qml_singleton.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QQuickImageProvider>
#include <QThread>

#include <atomic>
#include <memory>

namespace nestvale {

namespace {

class ThumbnailResponse;

/// What a request and its worker share: the engine may delete the response
/// (its engine gone) while the worker still runs.
struct Pending
{
    QMutex lock;
    ThumbnailResponse* response = nullptr;
    std::atomic_bool cancelled = false;
};

class ThumbnailResponse : public QQuickImageResponse
{
public:
    explicit ThumbnailResponse(std::shared_ptr<Pending> pending) : _pending(std::move(pending))
    {
        _pending->response = this;
    }
    ~ThumbnailResponse() override
    {
        const QMutexLocker locker(&_pending->lock);
        _pending->response = nullptr;
    }

    // No picture is no error: an error would be a warning on the console
    // for every file named like a picture that is none. The row keeps its icon.
    QQuickTextureFactory* textureFactory() const override
    {
        return _image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(_image);
    }
    void cancel() override { _pending->cancelled = true; }

    /// Ends the response; the engine hears it on its own thread.
    void finish(const QImage& image)
    {
        _image = image;
        emit finished();
    }

private:
    std::shared_ptr<Pending> _pending;
    QImage _image;
};

/// Ends the response, unless the engine has let go of it meanwhile.
void answer(const std::shared_ptr<Pending>& pending, const QImage& image)
{
    const QMutexLocker locker(&pending->lock);
    if (pending->response) pending->response->finish(image);
}

class ThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override
    {
        return FileThumbnails::instance().request(id, requestedSize);
    }
};

QSize sideFor(const QSize& requested)
{
    const int width = requested.width() > 0 ? requested.width() : FileThumbnails::kDefaultSide;
    const int height = requested.height() > 0 ? requested.height() : width;
    return QSize(width, height);
}

} // namespace

FileThumbnails& FileThumbnails::instance()
{
    static FileThumbnails* thumbnails = new FileThumbnails(nullptr);
    return *thumbnails;
}

FileThumbnails* FileThumbnails::create(QQmlEngine* engine, QJSEngine*)
{
    if (engine && !engine->imageProvider(QString::fromLatin1(kProvider)))
        engine->addImageProvider(QString::fromLatin1(kProvider), new ThumbnailProvider);
    return sharedWithQml(instance());
}

FileThumbnails::FileThumbnails(QObject* parent) : QObject(parent)
{
    // One processor stays with the interface, and the workers run only
    // when nothing else wants one (on Linux, the idle scheduling class).
    _workers.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    _workers.setThreadPriority(QThread::IdlePriority);
}

FileThumbnails::~FileThumbnails()
{
    _workers.clear();
    _workers.waitForDone();
}

QString FileThumbnails::kindOf(const QUrl& file) const
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.path();
    if (MediaLimits::isPicture(path)) return QStringLiteral("picture");
    if (MediaLimits::isVideo(path)) return QStringLiteral("video");
    return QStringLiteral("file");
}

QUrl FileThumbnails::source(const QUrl& file, const QDateTime& modified) const
{
    if (!file.isLocalFile() || !MediaLimits::isPicture(file.toLocalFile())) return {};
    // The path goes whole in the address's path, percent-encoded; the
    // time only tells a changed file apart.
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QString::fromLatin1(kProvider));
    url.setPath(file.toLocalFile(), QUrl::DecodedMode);
    url.setQuery(QStringLiteral("m=%1").arg(modified.toMSecsSinceEpoch()));
    return url;
}

QString FileThumbnails::fileOf(const QString& id)
{
    // The engine hands over the address after "image://<provider>/", the
    // path's leading slash taken with it, still percent-encoded.
    const QString path = id.section(u'?', 0, 0);
    return QLatin1Char('/') + QUrl::fromPercentEncoding(path.toUtf8());
}

QImage FileThumbnails::make(const QString& path, const QSize& side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // A picture turned a quarter round covers the box with its sides swapped.
        const bool quarter = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize box = quarter ? side.transposed() : side;
        const QSize scaled = stored.scaled(box, Qt::KeepAspectRatioByExpanding);
        // Only ever smaller: a small picture is read as it is. The JPEG
        // reader decodes straight at a fraction of the size.
        if (scaled.width() < stored.width()) reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    const QSize cover = image.size().scaled(side, Qt::KeepAspectRatioByExpanding);
    if (cover.width() < image.width())
        image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QQuickImageResponse* FileThumbnails::request(const QString& id, const QSize& requestedSize)
{
    const QString path = fileOf(id);
    const QSize side = sideFor(requestedSize);
    const QFileInfo info(path);
    auto pending = std::make_shared<Pending>();
    auto* response = new ThumbnailResponse(pending);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    showing(info.absolutePath());
    if (const std::optional<QImage> found = kept(path, size, modified, side)) {
        // After the engine has connected to it, on the response's own thread.
        QMetaObject::invokeMethod(
            response, [pending, image = *found] { answer(pending, image); }, Qt::QueuedConnection);
        return response;
    }
    ++_running;
    _workers.start([this, pending, path, side, size, modified] {
        QImage image;
        if (!pending->cancelled) {
            image = make(path, side);
            std::function<void(const QString&)> observer;
            {
                const QMutexLocker locker(&_lock);
                observer = _madeObserver;
            }
            if (observer) observer(path);
            keep(path, size, modified, side, image);
        }
        answer(pending, image);
        --_running;
    });
    return response;
}

std::optional<QImage> FileThumbnails::kept(const QString& path, qint64 size, const QDateTime& modified,
                                          const QSize& side)
{
    const QMutexLocker locker(&_lock);
    const auto it = _kept.constFind(path);
    if (it == _kept.cend() || it->size != size || it->modified != modified || it->side != side) return std::nullopt;
    return it->image;
}

void FileThumbnails::showing(const QString& folder)
{
    const QMutexLocker locker(&_lock);
    // The thumbnails of the folder last asked for: another folder's go.
    if (folder == _folder) return;
    _folder = folder;
    _kept.clear();
    _order.clear();
    _keptBytes = 0;
}

void FileThumbnails::keep(const QString& path, qint64 size, const QDateTime& modified, const QSize& side,
                          const QImage& image)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QMutexLocker locker(&_lock);
    // Made for a folder left meanwhile: handed to its row, not kept.
    if (folder != _folder) return;
    if (const auto old = _kept.constFind(path); old != _kept.cend()) {
        _keptBytes -= old->image.sizeInBytes();
        _order.removeOne(path);
    }
    // A file that is no picture keeps its null image: it is not read again.
    _kept.insert(path, Kept{size, modified, side, image});
    _order.append(path);
    _keptBytes += image.sizeInBytes();
    while (_keptBytes > kKeptBytes && _order.size() > 1) {
        const QString oldest = _order.takeFirst();
        _keptBytes -= _kept.take(oldest).image.sizeInBytes();
    }
}

bool FileThumbnails::idle() const
{
    return _running == 0;
}

void FileThumbnails::clear()
{
    const QMutexLocker locker(&_lock);
    _folder.clear();
    _kept.clear();
    _order.clear();
    _keptBytes = 0;
}

void FileThumbnails::setMadeObserver(std::function<void(const QString&)> observer)
{
    const QMutexLocker locker(&_lock);
    _madeObserver = std::move(observer);
}

} // namespace nestvale
