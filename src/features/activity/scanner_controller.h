#pragma once

#include "platform/camera/camera_scanner.h"
#include "platform/controller/controller.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace nestvale {

class FrameSource;

/// The code scanner page: it owns the camera scanner for its lifetime and
/// closes with the text of the first code of the first detection whose
/// first code has a text; leaving by the back action returns nothing.
class ScannerController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ScannerBinding")
    Q_PROPERTY(nestvale::CameraScanner* scannerController READ scannerController CONSTANT)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)

public:
    /// Without a source, the system's default camera.
    explicit ScannerController(std::unique_ptr<FrameSource> source = {}, QObject* parent = nullptr);

    CameraScanner* scannerController() const { return _scanner; }
    bool isScanning() const { return _isScanning; }

    /// Handles one detection of the scanner.
    void onDetect(const CodeDetection& capture);

signals:
    void isScanningChanged();

protected:
    void onClose() override;

private:
    CameraScanner* _scanner;
    bool _isScanning = true;
};

} // namespace nestvale
