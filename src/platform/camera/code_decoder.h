#pragma once

#include "platform/camera/scanner_engine.h"

#include <QObject>
#include <QThread>
#include <QVideoFrame>

namespace nestvale {

/// Decodes codes of every format in video frames. It lives on a worker
/// thread: `decode` runs there, so frames never hold up the UI thread.
class CodeDecoder : public QObject
{
    Q_OBJECT

public:
    /// How one frame is read; `decodeFrame` unless a test gives its own.
    using Decode = FrameDecode;

    explicit CodeDecoder(Decode decode = {}, QObject* parent = nullptr);

    /// The codes in a picture's luminance; reads YUV, packed YUV and RGB
    /// frames directly and converts anything else first.
    static CodeDetection decodeFrame(const QVideoFrame& frame);

    /// The thread the latest decode ran on (tests check it is not the UI's).
    static QThread* lastDecodeThread();

public slots:
    void decode(const QVideoFrame& frame, quint64 serial);

private:
    Decode _decode;

signals:
    /// One frame decoded; `codes` is empty when the frame held none.
    void decoded(const nestvale::CodeDetection& codes, quint64 serial);
};

} // namespace nestvale
