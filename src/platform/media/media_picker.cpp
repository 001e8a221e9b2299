/*
 * Turns a file dialog into something a coroutine can await. A pick method builds a name filter and
 * awaits ask(), which records the request in _open, announces it with pickRequested and suspends
 * until answer() sends the files through _channel. The pick method then checks type and locality
 * itself or passes the files to applyPictureLimits(). While _open is set, a further request is
 * refused.
 */
#include "media_picker.h"

#include "platform/media/desktop_file_dialogs.h"
#include "platform/registry/qml_singleton.h"
#include "utils/logger.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nestvale {

MediaPicker& MediaPicker::instance()
{
    static MediaPicker* picker = new MediaPicker(nullptr);
    return *picker;
}

MediaPicker* MediaPicker::create(QQmlEngine*, QJSEngine*)
{
    return sharedWithQml(instance());
}

MediaPicker::MediaPicker(QObject* parent) : QObject(parent) {}

QCoro::Task<std::optional<QList<QUrl>>> MediaPicker::ask(QString title, QStringList nameFilters,
                                                         bool multiple)
{
    // A refused request gives nullopt, while a dialog closed with nothing chosen gives an empty
    // list, so callers that read the first file test for both.
    if (_open) {
        logger().warning(QStringLiteral("A file dialog is open already; the new pick is cancelled"));
        co_return std::nullopt;
    }
    _open = Request{_nextId++, title, nameFilters, multiple};
    // This local copy keeps the channel alive across the suspension, because answer() moves the
    // member's copy out.
    auto channel = std::make_shared<MediaPickerAnswer>();
    _channel = channel;
    // The answer has to come after this emission returns: only then does the await below start to
    // listen on the channel.
    emit pickRequested(_open->id, title, nameFilters, multiple);
    const QList<QUrl> files = co_await qCoro(channel.get(), &MediaPickerAnswer::answered);
    co_return files;
}

QCoro::Task<PicturePick> MediaPicker::pickPictures(QString title, int alreadyChosen)
{
    // With 9 pictures chosen no dialog opens, with 8 it still does.
    if (alreadyChosen >= MediaLimits::kMaxPictures) co_return applyPictureLimits(alreadyChosen, {});
    // Locals, not braced lists inside the co_await: g++ 12 rejects those.
    const QStringList filters(MediaLimits::nameFilter(title, MediaLimits::pictureSuffixes()));
    const auto files = co_await ask(title, filters, true);
    if (!files) {
        PicturePick cancelled;
        cancelled.cancelled = true;
        co_return cancelled;
    }
    co_return applyPictureLimits(alreadyChosen, describe(*files));
}

QCoro::Task<QStringList> MediaPicker::pickPictureFiles(QString title)
{
    const QStringList filters(MediaLimits::nameFilter(title, MediaLimits::pictureSuffixes()));
    const auto files = co_await ask(title, filters, true);
    QStringList out;
    if (!files) co_return out;
    // Unusable files are dropped without a report, so an empty result can mean a cancelled dialog
    // or a pick without a single local picture.
    for (const QUrl& file : *files)
        if (file.isLocalFile() && MediaLimits::isPicture(file.toLocalFile())) out << file.toLocalFile();
    co_return out;
}

QCoro::Task<VideoPick> MediaPicker::pickVideo(QString title)
{
    const QStringList filters(MediaLimits::nameFilter(title, MediaLimits::videoSuffixes()));
    const auto files = co_await ask(title, filters, false);
    VideoPick pick;
    if (!files || files->isEmpty()) {
        pick.cancelled = true;
        co_return pick;
    }
    const QUrl& file = files->constFirst();
    // The name filter does not bind what answer() is given, so the file is checked here again.
    if (!file.isLocalFile() || !MediaLimits::isVideo(file.toLocalFile())) {
        pick.wrongType = true;
        co_return pick;
    }
    pick.path = file.toLocalFile();
    co_return pick;
}

QCoro::Task<std::optional<QString>> MediaPicker::pickPicture(QString title)
{
    const QStringList filters(MediaLimits::nameFilter(title, MediaLimits::pictureSuffixes()));
    const auto files = co_await ask(title, filters, false);
    if (!files || files->isEmpty()) co_return std::nullopt;
    const QUrl& file = files->constFirst();
    // The exception is kept in the task and thrown again where the caller awaits it.
    if (!file.isLocalFile() || !MediaLimits::isPicture(file.toLocalFile()))
        throw PickError("所选文件不是图片");
    co_return file.toLocalFile();
}

void MediaPicker::answer(int id, const QList<QUrl>& files)
{
    // A late or repeated answer ends here: once request 3 is closed and 4 is open, answer(3, ...)
    // changes nothing.
    if (!_open || _open->id != id) return;
    // The request is cleared before either signal goes out, so code they run can already ask for
    // the next dialog.
    auto channel = std::move(_channel);
    _open.reset();
    emit pickClosed(id);
    emit channel->answered(files);
}

void MediaPicker::cancel()
{
    if (_open) answer(_open->id, {});
}

bool MediaPicker::desktopChooser() const
{
    return desktopfiledialogs::nativeAvailable();
}

QUrl MediaPicker::startFolder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

QVariant MediaPicker::locatePath(const QString& typed, const QUrl& folder) const
{
    QString path = typed.trimmed();
    if (path.startsWith(QLatin1String("file:"))) path = QUrl(path).toLocalFile();
    // "~/a" becomes the home path plus "/a"; "~name" is left alone and counts as a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    const QFileInfo info(QDir(folder.toLocalFile()).absoluteFilePath(path));
    const QString kind = info.isDir()    ? QStringLiteral("folder")
                         : info.isFile() ? QStringLiteral("file")
                                         : QStringLiteral("none");
    return QVariantMap{{QStringLiteral("kind"), kind},
                       {QStringLiteral("url"), QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()))}};
}

QList<PickedFile> MediaPicker::describe(const QList<QUrl>& files)
{
    QList<PickedFile> out;
    out.reserve(files.size());
    for (const QUrl& url : files) {
        if (!url.isLocalFile()) {
            out.append(PickedFile{url.toString(), std::nullopt, false});
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // A missing size means unreadable; an empty file has the size 0.
        out.append(PickedFile{info.filePath(), info.isFile() && info.isReadable() ? std::optional(info.size())
                                                                                  : std::nullopt});
    }
    return out;
}

} // namespace nestvale
