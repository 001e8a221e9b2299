#include "scanner_controller.h"

#include "platform/camera/frame_source.h"

namespace nestvale {

ScannerController::ScannerController(std::unique_ptr<FrameSource> source, QObject* parent)
    : Controller(parent), _scanner(new CameraScanner(std::move(source), {}, this))
{
    connect(_scanner, &CameraScanner::detected, this, &ScannerController::onDetect);
}

void ScannerController::onDetect(const CodeDetection& capture)
{
    if (!_isScanning || isClosed()) return;
    // Only the first code counts; one without text leaves the page scanning.
    if (capture.isEmpty() || !capture.first()) return;
    _isScanning = false;
    emit isScanningChanged();
    closeOwnRoute(*capture.first());
}

void ScannerController::onClose()
{
    _scanner->dispose();
}

} // namespace nestvale
