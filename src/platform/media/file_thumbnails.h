#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQmlEngine>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <optional>

class QQuickImageResponse;

namespace nestvale {

/// Small pictures of the user's picture files, for the rows of the app's
/// own file chooser: made on worker threads, never on the interface's, so
/// that a folder of large photos lists at once and its rows fill in as the
/// pictures come; kept for the folder last shown, so that the next pick
/// there shows them at once. An Image shows one through `source()`, whose
/// address the image provider that `create()` adds to the engine answers.
class FileThumbnails : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The image provider's name: "image://<name>/...".
    static constexpr const char* kProvider = "filethumbnail";
    /// The longest side a thumbnail is made at when the Image asks for no size.
    static constexpr int kDefaultSide = 96;
    /// What the kept thumbnails may take, in bytes, before the oldest go.
    static constexpr qint64 kKeptBytes = 32LL * 1024 * 1024;

    static FileThumbnails& instance();
    /// Also adds the image provider to the engine, once per engine.
    static FileThumbnails* create(QQmlEngine* engine, QJSEngine*);

    explicit FileThumbnails(QObject* parent);
    ~FileThumbnails() override;

    /// What a file's row shows while it has no thumbnail, by its name:
    /// "picture", "video" or "file".
    Q_INVOKABLE QString kindOf(const QUrl& file) const;
    /// The thumbnail's address for an Image, for a local picture file; an
    /// empty one for anything else. `modified` makes a file changed on disk
    /// a new address.
    Q_INVOKABLE QUrl source(const QUrl& file, const QDateTime& modified) const;

    /// The file whose thumbnail the provider's address `id` asks for.
    static QString fileOf(const QString& id);
    /// A thumbnail of the picture that covers `side` (both sides at least
    /// as long, the picture's proportions kept), turned upright as its
    /// camera meant; a null image when the file is no picture it can read.
    static QImage make(const QString& path, const QSize& side);

    /// The response to one request of the image provider: at once for a
    /// thumbnail kept for this file as it is now, else when a worker has made it.
    QQuickImageResponse* request(const QString& id, const QSize& requestedSize);

    /// Whether every thumbnail asked for has been made (or given up).
    bool idle() const;
    /// Forgets every kept thumbnail.
    void clear();
    /// Called on the thread that made it, for every thumbnail made (not for
    /// one that was kept): for tests, which also may hold the worker there.
    void setMadeObserver(std::function<void(const QString& path)> observer);

private:
    struct Kept
    {
        qint64 size = -1;
        QDateTime modified;
        QSize side;
        QImage image;
    };
    /// A request for a file of this folder: the kept thumbnails of any other go.
    void showing(const QString& folder);
    /// The thumbnail kept for the file as it is on disk now, if any.
    std::optional<QImage> kept(const QString& path, qint64 size, const QDateTime& modified, const QSize& side);
    void keep(const QString& path, qint64 size, const QDateTime& modified, const QSize& side, const QImage& image);

    QThreadPool _workers;
    mutable QMutex _lock;
    /// The folder whose thumbnails are kept, and its thumbnails in the order made.
    QString _folder;
    QHash<QString, Kept> _kept;
    QStringList _order;
    qint64 _keptBytes = 0;
    std::function<void(const QString&)> _madeObserver;
    /// Thumbnails asked of the workers and not yet answered.
    std::atomic_int _running = 0;
};

} // namespace nestvale
