/*
 * Reads a picked video's duration and size, and takes a still from it, without blocking the
 * calling thread. Both public methods go through onPickedFile, which turns down anything but a
 * regular file and runs the blocking helper on the thread pool. The probe starts an mpv core of
 * its own and follows its events until the facts are known; the still comes from the thumbnail
 * library, written under a fresh name. Failures of either kind come back as an empty optional.
 */
#include "video_tools_impl.h"

#include "mpv_handle.h"
#include "mpv_runtime.h"
#include "thumbnailer_api.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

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
    // Started before the core is made, so the time that takes counts against the timeout too.
    QElapsedTimer clock;
    clock.start();
    MpvHandle handle;
    try {
        handle = createMpvHandle(MpvUse::PickedFile, "null", false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const mpv::Api& api = mpvApi();
    mpv_handle* h = handle.get();
    // Set before loadfile: the core opens the file and decodes a first picture, but does not play
    // on.
    api.set_property_string(h, "pause", "yes");
    const QByteArray utf8 = path.toUtf8();
    const char* command[] = {"loadfile", utf8.constData(), nullptr};
    if (api.command(h, command) < 0) return std::nullopt;
    VideoFacts facts;
    bool loaded = false;
    while (true) {
        // The timeout covers the whole probe, not one wait: with 5000 ms allowed and 1200 ms gone,
        // the next wait lasts 3.8 s at most.
        const qint64 left = timeout.count() - clock.elapsed();
        if (left <= 0) return std::nullopt;
        const mpv::Event* event = api.wait_event(h, double(left) / 1000.0);
        if (event->eventId == mpv::EventEndFile || event->eventId == mpv::EventShutdown) return std::nullopt;
        if (event->eventId == mpv::EventFileLoaded) {
            double seconds = 0;
            // A file without a finite, positive duration counts as unreadable, even when mpv could
            // open it.
            if (api.get_property(h, "duration", mpv::FormatDouble, &seconds) < 0 || !std::isfinite(seconds) ||
                seconds <= 0)
                return std::nullopt;
            // Rounded to the nearest millisecond: 12.3456 s becomes 12346 ms.
            facts.duration = std::chrono::milliseconds(std::llround(seconds * 1000.0));
            loaded = true;
            // With no video track selected there is no picture size to wait for, so the duration
            // alone is the answer. The string is mpv's allocation and goes back through its own
            // free.
            char* video = api.get_property_string(h, "vid");
            const bool hasVideo = video && std::strcmp(video, "no") != 0;
            api.free(video);
            if (!hasVideo) return facts;
        } else if (loaded && event->eventId == mpv::EventVideoReconfig) {
            // The size is known once the first picture is decoded.
            int64_t width = 0;
            int64_t height = 0;
            if (api.get_property(h, "width", mpv::FormatInt64, &width) >= 0 &&
                api.get_property(h, "height", mpv::FormatInt64, &height) >= 0 && width > 0 && height > 0) {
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
    // Loaded at the first still of the run, on this worker thread.
    const thumbnailer::Api* api = thumbnailer::api();
    if (!api) return std::nullopt;
    thumbnailer::Thumbnailer* thumbnailer = api->create();
    if (!thumbnailer) return std::nullopt;
    // Height 0 leaves the height to the picture's proportions.
    api->set_size(thumbnailer, 512, 0);
    thumbnailer->seekPercentage = 10;
    thumbnailer->imageType = thumbnailer::ImageJpeg;
    thumbnailer->overlayFilmStrip = 0;
    const int rc = api->generate_thumbnail_to_file(thumbnailer, QFile::encodeName(path).constData(),
                                                   QFile::encodeName(target).constData());
    api->destroy(thumbnailer);
    // A zero return code is not enough: the file must exist and hold something. Whatever was
    // written is removed on failure, so the directory keeps no broken still.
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
    // Checked before any pool work is queued. Both parameters are taken by value, because the
    // coroutine's frame has to keep them alive across the await.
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
    // The timeout is captured by value, since the work runs on a pool thread after this call has
    // returned.
    return onPickedFile<VideoFacts>(std::move(localPath),
                                    [timeout](QString path) { return probeBlocking(path, timeout); });
}

QCoro::Task<std::optional<QString>> StillThumbnailer::thumbnail(QString localVideoPath, QString directory)
{
    return onPickedFile<QString>(std::move(localVideoPath),
                                 [directory](QString path) { return thumbnailBlocking(path, directory); });
}

} // namespace nestvale
