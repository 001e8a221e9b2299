#pragma once

#include "models/help/signature_task.h"
#include "platform/controller/controller.h"
#include "platform/signature/signature_pad.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ContentRepository;


/// Signing one signature task of a help's process item: the drawing on the
/// page's pad goes to the server as a PNG in Base64, and the page closes
/// with "refresh". A task signed already cannot be signed again.
class SignatureController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by SignatureBinding")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)

public:
    /// `argument`: a map whose "task" is the SignatureTask.
    SignatureController(ContentRepository& contents, const QVariant& argument, QObject* parent = nullptr);

    bool isSubmitting() const { return _submitting.isOn(); }
    const SignatureTask& task() const { return _task; }

    /// The page hands in its pad once it is built.
    Q_INVOKABLE void attachPad(nestvale::SignaturePad* pad);
    Q_INVOKABLE void clearSignature();
    /// Exports the drawing and sends it; an empty pad is refused with a hint.
    Q_INVOKABLE void submitSignature();

signals:
    void isSubmittingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> submit(Live live);

    ContentRepository& _contents;
    SignatureTask _task;
    QPointer<SignaturePad> _pad;
    BusyFlag _submitting;
};

} // namespace nestvale
