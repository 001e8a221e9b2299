#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

namespace nestvale {

/// What probing a local video file found out.
struct VideoFacts
{
    std::chrono::milliseconds duration{0};
    /// The picture's size; empty when the file has no video stream.
    QSize size;
};

/// Reads a picked video's duration and size without playing it. Forms await
/// it before they accept a video; a fake stands in for it in tests.
class VideoProbe
{
public:
    virtual ~VideoProbe() = default;
    /// None when the file cannot be read as a video or has no duration.
    /// Never outlasts `timeout`: then it ends with none as well.
    virtual QCoro::Task<std::optional<VideoFacts>> probe(QString localPath, std::chrono::milliseconds timeout) = 0;
};

/// Writes a still of a local video as a picture file into a directory the
/// caller owns (and removes with its page).
class VideoThumbnailer
{
public:
    virtual ~VideoThumbnailer() = default;
    /// The written picture's path; none when no still could be taken.
    virtual QCoro::Task<std::optional<QString>> thumbnail(QString localVideoPath, QString directory) = 0;
};

} // namespace nestvale
