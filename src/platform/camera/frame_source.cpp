/*
 * Wires the default camera to a video sink through a capture session and passes their signals on
 * as those of `FrameSource`. The constructor decides once whether there is a camera; the other
 * methods test `_camera`, so without a device they do nothing or answer false.
 */
#include "frame_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace nestvale {

CameraFrameSource::CameraFrameSource(QObject* parent) : FrameSource(parent)
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return;
    _camera = new QCamera(device, this);
    _session = new QMediaCaptureSession(this);
    _sink = new QVideoSink(this);
    _session->setCamera(_camera);
    _session->setVideoSink(_sink);
    connect(_sink, &QVideoSink::videoFrameChanged, this, &FrameSource::frameArrived);
    connect(_camera, &QCamera::activeChanged, this, &FrameSource::runningChanged);
    // Starting or stopping the camera also announces the torch, so listeners can ask again for its
    // state.
    connect(_camera, &QCamera::activeChanged, this, &FrameSource::torchChanged);
    connect(_camera, &QCamera::torchModeChanged, this, &FrameSource::torchChanged);
    // A camera that fails shows an empty preview; nothing more is said.
    connect(_camera, &QCamera::errorOccurred, this, [] {});
}

CameraFrameSource::~CameraFrameSource()
{
    // The camera is still alive here: as a child object it is deleted later, by the QObject base.
    stop();
}

bool CameraFrameSource::isAvailable() const
{
    return _camera != nullptr;
}

void CameraFrameSource::start()
{
    if (_camera) _camera->start();
}

void CameraFrameSource::stop()
{
    if (!_camera) return;
    // The torch goes off before the camera stops, and is left alone when it is off already.
    if (_camera->torchMode() != QCamera::TorchOff) _camera->setTorchMode(QCamera::TorchOff);
    _camera->stop();
}

bool CameraFrameSource::isRunning() const
{
    return _camera && _camera->isActive();
}

bool CameraFrameSource::hasTorch() const
{
    return _camera && _camera->isTorchModeSupported(QCamera::TorchOn);
}

bool CameraFrameSource::torchOn() const
{
    return _camera && _camera->torchMode() == QCamera::TorchOn;
}

void CameraFrameSource::setTorch(bool on)
{
    if (_camera) _camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

} // namespace nestvale
