#pragma once

#include "platform/media/video_tools.h"

namespace nestvale {

/// Probes with a silent mpv core that may open local files.
class MpvVideoProbe : public VideoProbe
{
public:
    QCoro::Task<std::optional<VideoFacts>> probe(QString localPath,
                                                 std::chrono::milliseconds timeout) override;
};

/// Takes a still a tenth into the video, as a JPEG 512 pixels wide.
class StillThumbnailer : public VideoThumbnailer
{
public:
    QCoro::Task<std::optional<QString>> thumbnail(QString localVideoPath, QString directory) override;
};

} // namespace nestvale
