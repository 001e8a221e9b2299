/*
 * Puts a QML-facing object in front of a scanner engine that lives in a separately loaded module.
 * The constructor looks up the module's entry and hands it the frame source, the decode function
 * and two callbacks, which turn the engine's reports into signals. Without the entry `_engine`
 * stays null, and the methods answer as for a machine with no camera. `dispose` is final: a later
 * `start` or `toggleTorch` does nothing.
 */
#include "camera_scanner.h"

#include "platform/camera/frame_source.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace nestvale {

namespace {

constexpr const char* kModuleFile = "libnestvale_camera.so";

/// The module's entry: already in the process when a program links the
/// module (the tests), else loaded from beside the running program or its
/// installed place. Null when it cannot be loaded.
MakeScannerEngine cameraModule()
{
    // The lookup runs once per process and its outcome is kept, a null included, so a failed load
    // is logged once and not tried again.
    static const MakeScannerEngine entry = [] {
        if (void* linked = dlsym(RTLD_DEFAULT, kMakeScannerEngineSymbol))
            return reinterpret_cast<MakeScannerEngine>(linked);
        const QDir dir(QCoreApplication::applicationDirPath());
        QString why = QStringLiteral("%1 is missing beside %2").arg(QLatin1String(kModuleFile), dir.path());
        for (const QString& candidate :
             {dir.filePath(QLatin1String(kModuleFile)),
              dir.filePath(QStringLiteral(NESTVALE_MODULES_FROM_BIN "/") + QLatin1String(kModuleFile))}) {
            if (!QFileInfo(candidate).isFile()) continue;
            // RTLD_NOW makes a module with an unresolved function fail here, where the reason can
            // be logged, instead of at a later call into it.
            void* module = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                why = QString::fromLocal8Bit(dlerror());
                break;
            }
            if (void* make = dlsym(module, kMakeScannerEngineSymbol))
                return reinterpret_cast<MakeScannerEngine>(make);
            why = candidate + QStringLiteral(" has no scanner");
            break;
        }
        logger().warning(QStringLiteral("No camera: ") + why);
        return MakeScannerEngine(nullptr);
    }();
    return entry;
}

} // namespace

CameraScanner::CameraScanner(std::unique_ptr<FrameSource> source, FrameDecode decode, QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CodeDetection>();
    const MakeScannerEngine make = cameraModule();
    if (!make) return;
    ScannerEngineEvents events;
    events.detected = [this](const CodeDetection& codes) { emit detected(codes); };
    events.stateChanged = [this] {
        emit runningChanged();
        emit torchStateChanged();
    };
    // `release` passes ownership of the source to the engine; on the early return above, the
    // unique_ptr still holds it and deletes it.
    _engine.reset(make(source.release(), decode, events));
}

CameraScanner::~CameraScanner()
{
    dispose();
}

void CameraScanner::dispose()
{
    // The flag goes up before the engine is disposed, so a state change reported during that call
    // already finds `running` false.
    if (_disposed) return;
    _disposed = true;
    if (_engine) _engine->dispose();
}

bool CameraScanner::available() const
{
    return _engine && _engine->available();
}

bool CameraScanner::running() const
{
    return !_disposed && _engine && _engine->running();
}

CameraScanner::TorchState CameraScanner::torchState() const
{
    if (!_engine || !_engine->hasTorch()) return TorchState::Unavailable;
    return _engine->torchOn() ? TorchState::On : TorchState::Off;
}

void CameraScanner::start()
{
    if (!_disposed && _engine) _engine->start();
}

void CameraScanner::setPreview(QObject* videoSink)
{
    if (_engine) _engine->setPreview(videoSink);
}

void CameraScanner::toggleTorch()
{
    if (_disposed || !_engine || !_engine->running() || !_engine->hasTorch()) return;
    _engine->setTorch(!_engine->torchOn());
}

} // namespace nestvale
