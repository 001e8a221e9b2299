#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nestvale {

/// What the user may attach: several pictures or one video, the limits
/// below, and the file types the picker offers and accepts.
struct MediaLimits
{
    static constexpr qint64 kMaxPictureBytes = 5LL * 1024 * 1024;
    static constexpr int kMaxPictures = 9;
    /// Checked once the player knows the duration, in whole seconds.
    static constexpr int kMaxVideoSeconds = 180;

    /// Lower-case suffixes without the dot.
    static const QStringList& pictureSuffixes();
    static const QStringList& videoSuffixes();
    /// The dialog's filter: "label (*.jpg *.jpeg ...)".
    static QString nameFilter(const QString& label, const QStringList& suffixes);

    static bool isPicture(const QString& path);
    static bool isVideo(const QString& path);
    /// Whether a video of this length is too long (whole seconds count).
    static bool videoTooLong(qint64 durationMs);
};

/// One file the user picked; no size when it could not be read.
struct PickedFile
{
    QString path;
    std::optional<qint64> size;
    /// False for anything but a file on this machine (never used).
    bool local = true;
};

/// Pictures picked, after the limits: what may be added and what was not.
struct PicturePick
{
    /// Local paths to append, in the picked order.
    QStringList accepted;
    /// Left out for their size; the rest went on.
    QStringList tooLarge;
    /// Left out for their type (not a picture, not a local file).
    QStringList wrongType;
    /// The count limit was reached: this many files were dropped, the
    /// first of them and everything after it.
    int droppedOverLimit = 0;
    /// A file's size could not be read: it and the files after it were
    /// left out; those accepted before it stay.
    bool readFailed = false;
    /// The limit was reached before anything was picked; no dialog opened.
    bool alreadyFull = false;
    /// The dialog was cancelled or nothing was chosen.
    bool cancelled = false;
};

/// Applies the count, type and size limits to picked files in their order,
/// `alreadyChosen` pictures being chosen before. A file skipped for its size
/// or type does not count towards the limit.
PicturePick applyPictureLimits(int alreadyChosen, const QList<PickedFile>& picked);

/// The video picked: none when cancelled or when the file is not a video.
struct VideoPick
{
    std::optional<QString> path;
    /// The chosen file is not a video (it is not used).
    bool wrongType = false;
    bool cancelled = false;
};

} // namespace nestvale
