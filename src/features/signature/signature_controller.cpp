/*
 * Takes one drawn signature from the page's pad to the server. The page attaches its pad first; a
 * submit then passes the guards for a signed task, a running submit and an empty pad before the
 * coroutine exports, encodes and sends the picture.
 */
#include "signature_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/signature/signature_pad.h"
#include "repositories/content_repository.h"

namespace nestvale {

// An argument without a usable "task" gives a default-constructed SignatureTask, as QVariant's
// conversions do not throw.
SignatureController::SignatureController(ContentRepository& contents, const QVariant& argument, QObject* parent)
    : Controller(parent), _contents(contents),
      _task(argument.toMap().value(QStringLiteral("task")).value<SignatureTask>()),
      _submitting([this] { emit isSubmittingChanged(); })
{
}

void SignatureController::onInit()
{
    if (!_task.signed_) return;
    setErrorMessage(QStringLiteral("该任务您已经签署过了。"));
    Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("此任务已完成签署，无法重复提交。"));
}

void SignatureController::attachPad(SignaturePad* pad)
{
    _pad = pad;
}

void SignatureController::clearSignature()
{
    if (_pad) _pad->clear();
}

void SignatureController::submitSignature()
{
    if (_task.signed_ || _submitting.isOn()) return;
    // An untouched pad would store a blank picture as the signature.
    if (_pad && _pad->isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请先在签名板上签名"));
        return;
    }
    ActionOptions options =
        ActionOptions::snackbar(QStringLiteral("提交失败"), QStringLiteral("提交签名时发生错误: "));
    options.flag = &_submitting;
    runAction(QStringLiteral("Signature"), [this](Live live) { return submit(live); }, options);
}

QCoro::Task<> SignatureController::submit(Live live)
{
    // The pad is held by a QPointer, so a missing or destroyed one gives empty data and ends in
    // the error below.
    const QByteArray png = _pad ? _pad->toPng() : QByteArray();
    if (png.isEmpty()) throw AppError(QStringLiteral("无法将签名转换为图片数据"));
    co_await live(_contents.submitSignature(QString::fromLatin1(png.toBase64()), _task.id));
    // A failed send throws past this line, so the page closes only after success.
    closeOwnRoute(QStringLiteral("refresh"));
}

} // namespace nestvale
