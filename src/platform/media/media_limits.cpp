/*
 * Sorts files into pictures and videos by name suffix alone, without opening them, and applies the
 * app's limits to what the user picked. The suffix lists are the single source for the type checks
 * and can also feed nameFilter; they must stay lower case, because the checks lower-case a file's
 * suffix before looking it up.
 */
#include "media_limits.h"

#include <QFileInfo>

namespace nestvale {

const QStringList& MediaLimits::pictureSuffixes()
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp"),
                                      QStringLiteral("heic")};
    return suffixes;
}

const QStringList& MediaLimits::videoSuffixes()
{
    static const QStringList suffixes{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                      QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("webm"),
                                      QStringLiteral("3gp")};
    return suffixes;
}

// Label "Pictures" with the suffix "jpg" gives "Pictures (*.jpg *.JPG)".
QString MediaLimits::nameFilter(const QString& label, const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& s : suffixes)
        patterns << QStringLiteral("*.") + s << QStringLiteral("*.") + s.toUpper();
    return label + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

bool MediaLimits::isPicture(const QString& path)
{
    return pictureSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool MediaLimits::isVideo(const QString& path)
{
    return videoSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool MediaLimits::videoTooLong(qint64 durationMs)
{
    // Whole seconds are compared, so a video up to 999 ms over the limit still passes.
    return durationMs / 1000 > kMaxVideoSeconds;
}

PicturePick applyPictureLimits(int alreadyChosen, const QList<PickedFile>& picked)
{
    PicturePick pick;
    // Tested before the empty pick, so a full selection is reported as full even when nothing was
    // picked.
    if (alreadyChosen >= MediaLimits::kMaxPictures) {
        pick.alreadyFull = true;
        return pick;
    }
    if (picked.isEmpty()) {
        pick.cancelled = true;
        return pick;
    }
    for (qsizetype i = 0; i < picked.size(); ++i) {
        const PickedFile& file = picked[i];
        // Only accepted files use up places. With two places left and five files picked, the
        // second of a wrong type, the first and third are accepted and the loop stops at index 3
        // with 5 - 3 = 2 dropped, their type and size unchecked.
        if (alreadyChosen + pick.accepted.size() >= MediaLimits::kMaxPictures) {
            pick.droppedOverLimit = int(picked.size() - i);
            break;
        }
        if (!file.local || file.path.isEmpty() || !MediaLimits::isPicture(file.path)) {
            pick.wrongType << file.path;
            continue;
        }
        // An unknown size ends the whole pass: files accepted so far stay, later ones are not
        // reported at all.
        if (!file.size) {
            pick.readFailed = true;
            break;
        }
        if (*file.size > MediaLimits::kMaxPictureBytes) {
            pick.tooLarge << file.path;
            continue;
        }
        pick.accepted << file.path;
    }
    return pick;
}

} // namespace nestvale
