#pragma once

// Between the scanner the pages use (CameraScanner, in the app) and the
// camera module that drives the camera (libnestvale_camera, loaded when a
// scanner is first made): Qt Multimedia and the audio codecs under it stay
// out of the app until a page scans.

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QVideoFrame;

namespace nestvale {

class FrameSource;

/// The codes found in one camera frame, in the order the decoder gives
/// them; each holds its text, or none when the code carries no text.
using CodeDetection = QList<std::optional<QString>>;

/// How one frame is read; none: the decoder's own reading of every code
/// format (a test gives its own).
using FrameDecode = std::function<CodeDetection(const QVideoFrame&)>;

/// What the engine reports, on the thread that made it.
struct ScannerEngineEvents
{
    std::function<void(const CodeDetection&)> detected;
    /// Running, or the torch, changed.
    std::function<void()> stateChanged;
};

/// A camera scanner's work: the frames, their decoding, the torch.
class ScannerEngine
{
public:
    virtual ~ScannerEngine() = default;
    virtual bool available() const = 0;
    virtual bool running() const = 0;
    virtual bool hasTorch() const = 0;
    virtual bool torchOn() const = 0;
    virtual void start() = 0;
    /// A QVideoSink, or anything else (then nothing is shown).
    virtual void setPreview(QObject* videoSink) = 0;
    virtual void setTorch(bool on) = 0;
    virtual void dispose() = 0;
};

/// The module's entry: an engine over `source` (owned from then on; null:
/// the system's default camera), reading frames with `decode`.
using MakeScannerEngine = ScannerEngine* (*)(FrameSource* source, const FrameDecode& decode,
                                             const ScannerEngineEvents& events);
inline constexpr const char* kMakeScannerEngineSymbol = "nestvale_make_scanner_engine";

} // namespace nestvale

Q_DECLARE_METATYPE(nestvale::CodeDetection)
