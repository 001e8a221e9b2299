#pragma once

#include <QByteArray>
#include <QSize>

namespace nestvale::devserver {

/// Pictures and videos of the sample content, drawn when the server starts
/// (shapes only: no fonts, so no GUI application is needed). The same seed
/// gives the same bytes.

/// A PNG landscape of soft colours and shapes.
QByteArray samplePicturePng(int seed, QSize size = QSize(640, 420));
/// A round-faced person on a coloured ground, as a PNG.
QByteArray sampleAvatarPng(int seed);
/// A short AVI of Motion-JPEG frames: a ball crossing a coloured ground.
QByteArray sampleVideoAvi(int seed, QSize size = QSize(320, 180), int frames = 24, int framesPerSecond = 8);

} // namespace nestvale::devserver
