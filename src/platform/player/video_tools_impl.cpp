#include "video_tools_impl.h"

#include "mpv_handle.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <libffmpegthumbnailer/videothumbnailerc.h>
#include <mpv/client.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

namespace nestvale {

namespace {

/// The path to hand to a media library: absolute, so that no part of it is
/// read as a protocol; none unless it names a regular file.
std::optional<QString> pickedFilePath(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile()) return std::nullopt;
    return file.absoluteFilePath();
}

std::optional<VideoFacts> probeBlocking(const QString& path, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    MpvHandle handle;
    try {
        handle = createMpvHandle(MpvUse::PickedFile, "null", false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    mpv_handle* h = handle.get();
    mpv_set_property_string(h, "pause", "yes");
    const QByteArray utf8 = path.toUtf8();
    const char* command[] = {"loadfile", utf8.constData(), nullptr};
    if (mpv_command(h, command) < 0) return std::nullopt;
    VideoFacts facts;
    bool loaded = false;
    while (true) {
        const qint64 left = timeout.count() - clock.elapsed();
        if (left <= 0) return std::nullopt;
        const mpv_event* event = mpv_wait_event(h, double(left) / 1000.0);
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
            return std::nullopt;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            double seconds = 0;
            if (mpv_get_property(h, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0 || !std::isfinite(seconds) ||
                seconds <= 0)
                return std::nullopt;
            facts.duration = std::chrono::milliseconds(std::llround(seconds * 1000.0));
            loaded = true;
            char* video = mpv_get_property_string(h, "vid");
            const bool hasVideo = video && std::strcmp(video, "no") != 0;
            mpv_free(video);
            if (!hasVideo) return facts;
        } else if (loaded && event->event_id == MPV_EVENT_VIDEO_RECONFIG) {
            // The size is known once the first picture is decoded.
            int64_t width = 0;
            int64_t height = 0;
            if (mpv_get_property(h, "width", MPV_FORMAT_INT64, &width) >= 0 &&
                mpv_get_property(h, "height", MPV_FORMAT_INT64, &height) >= 0 && width > 0 && height > 0) {
                facts.size = QSize(int(width), int(height));
                return facts;
            }
        }
    }
}

std::optional<QString> thumbnailBlocking(const QString& path, const QString& directory)
{
    if (!QDir(directory).exists()) return std::nullopt;
    const QString target = QDir(directory).filePath(
        QStringLiteral("still-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    video_thumbnailer* thumbnailer = video_thumbnailer_create();
    if (!thumbnailer) return std::nullopt;
    video_thumbnailer_set_size(thumbnailer, 512, 0);
    thumbnailer->seek_percentage = 10;
    thumbnailer->thumbnail_image_type = Jpeg;
    thumbnailer->overlay_film_strip = 0;
    const int rc = video_thumbnailer_generate_thumbnail_to_file(
        thumbnailer, QFile::encodeName(path).constData(), QFile::encodeName(target).constData());
    video_thumbnailer_destroy(thumbnailer);
    if (rc != 0 || !QFileInfo(target).isFile() || QFileInfo(target).size() == 0) {
        QFile::remove(target);
        return std::nullopt;
    }
    return target;
}

/// `work(path)` on the thread pool for a picked file; none for anything else.
template <typename T>
QCoro::Task<std::optional<T>> onPickedFile(QString localPath, std::function<std::optional<T>(QString)> work)
{
    const std::optional<QString> path = pickedFilePath(localPath);
    if (!path) co_return std::nullopt;
    // A named future: GCC 12 destroys a temporary inside a co_await twice.
    QFuture<std::optional<T>> running = QtConcurrent::run(std::move(work), *path);
    std::optional<T> result = co_await running;
    co_return result;
}

} // namespace

QCoro::Task<std::optional<VideoFacts>> MpvVideoProbe::probe(QString localPath,
                                                            std::chrono::milliseconds timeout)
{
    return onPickedFile<VideoFacts>(std::move(localPath),
                                    [timeout](QString path) { return probeBlocking(path, timeout); });
}

QCoro::Task<std::optional<QString>> StillThumbnailer::thumbnail(QString localVideoPath, QString directory)
{
    return onPickedFile<QString>(std::move(localVideoPath),
                                 [directory](QString path) { return thumbnailBlocking(path, directory); });
}

} // namespace nestvale
