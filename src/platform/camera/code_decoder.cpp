/*
 * Turns video frames into the texts of the codes they hold. `decode` runs the configured function
 * on its caller's thread and answers with `decoded`, carrying the serial back so that a result can
 * be matched to its frame. The built-in function, `decodeFrame`, maps the frame and lets ZXing
 * read its memory in place where the pixel layout is listed; other layouts go through a greyscale
 * QImage. Both paths end in `read`, which builds the list.
 */
#include "code_decoder.h"

#define ZX_USE_UTF8
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QImage>

#include <atomic>

namespace nestvale {

namespace {

// Atomic because the decoding thread writes it while another may read it; null until the first
// `decode`.
std::atomic<QThread*> g_lastDecodeThread{nullptr};

CodeDetection read(const ZXing::ImageView& view)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    hints.setTryHarder(true);
    CodeDetection out;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const std::string text = result.text();
        // A code whose content is bytes without any text reads as none.
        if (text.empty() && !result.bytes().empty())
            out.append(std::nullopt);
        else
            out.append(QString::fromStdString(text));
    }
    return out;
}

} // namespace

// An empty function is replaced here, so `_decode` can be called without a test.
CodeDecoder::CodeDecoder(Decode decode, QObject* parent)
    : QObject(parent), _decode(decode ? std::move(decode) : Decode(&CodeDecoder::decodeFrame))
{
}

QThread* CodeDecoder::lastDecodeThread()
{
    return g_lastDecodeThread.load();
}

CodeDetection CodeDecoder::decodeFrame(const QVideoFrame& source)
{
    // `map` needs a non-const frame; the copy shares the source's buffer, so no pixels are copied.
    QVideoFrame frame = source;
    if (!frame.isValid() || !frame.map(QVideoFrame::ReadOnly)) return {};
    const int w = frame.width();
    const int h = frame.height();
    CodeDetection codes;
    bool read_ = true;
    switch (frame.pixelFormat()) {
    // Planar and semi-planar YUV: the first plane is the luminance.
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_Y8:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::Lum, frame.bytesPerLine(0)));
        break;
    // Packed YUV alternates luminance and colour bytes, so a pixel step of 2 picks the luminance:
    // here bytes 0, 2, 4 of a row, for UYVY bytes 1, 3, 5, hence its start one byte in.
    case QVideoFrameFormat::Format_YUYV:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::Lum, frame.bytesPerLine(0), 2));
        break;
    case QVideoFrameFormat::Format_UYVY:
        codes = read(
            ZXing::ImageView(frame.bits(0) + 1, w, h, ZXing::ImageFormat::Lum, frame.bytesPerLine(0), 2));
        break;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::BGRX, frame.bytesPerLine(0)));
        break;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::RGBX, frame.bytesPerLine(0)));
        break;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::XRGB, frame.bytesPerLine(0)));
        break;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        codes = read(ZXing::ImageView(frame.bits(0), w, h, ZXing::ImageFormat::XBGR, frame.bytesPerLine(0)));
        break;
    default:
        read_ = false;
        break;
    }
    // The views point into mapped memory, so unmapping has to wait until `read` is done; the codes
    // hold their own text.
    frame.unmap();
    // `read_` tells a frame that was read and held no code from a layout that was not read; only
    // the latter pays for the conversion.
    if (read_) return codes;
    // Another layout (a compressed frame, say): convert it first.
    const QImage image = source.toImage().convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    return read(ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                 int(image.bytesPerLine())));
}

void CodeDecoder::decode(const QVideoFrame& frame, quint64 serial)
{
    g_lastDecodeThread.store(QThread::currentThread());
    CodeDetection codes;
    // `decoded` is emitted after a caught exception too, with an empty list, so the serial still
    // gets its answer.
    try {
        codes = _decode(frame);
    } catch (const std::exception&) {
        // A frame that cannot be read holds no code.
    }
    emit decoded(codes, serial);
}

} // namespace nestvale
