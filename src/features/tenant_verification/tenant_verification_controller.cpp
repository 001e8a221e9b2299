/*
 * Collects pictures and a description and submits them for the current organisation.
 * submitVerification checks the account, the pictures and the description in that order, then
 * starts submit, which uploads the pictures and sends their references in one final request. That
 * work runs detached from the page, so submit is static, owns copies of the form's values and
 * reaches the page only through a guarded pointer.
 */
#include "tenant_verification_controller.h"

#include "config/upload_biz_type.h"
#include "features/common/organisation_guard.h"
#include "models/request/resource_put_request.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

TenantVerificationController::TenantVerificationController(FileRepository& files, TenantRepository& tenants,
                                                           AuthService& session, QObject* parent)
    : Controller(parent), _files(files), _tenants(tenants), _session(session),
      _submitting([this] { emit isSubmittingChanged(); })
{
}

void TenantVerificationController::onInit()
{
    // guardText is computed on each read, so the page has to be told to read it again when the
    // kind of account changes.
    connect(&_session, &AuthService::isTenantChanged, this, &TenantVerificationController::guardTextChanged);
}

QString TenantVerificationController::guardText() const
{
    return organisationAccountIsCurrent(_session) ? QString() : organisationAccountRequiredText();
}

void TenantVerificationController::setDescription(const QString& text)
{
    // An unchanged text emits nothing, so a field bound both ways does not answer its own update.
    if (_description == text) return;
    _description = text;
    emit descriptionChanged();
}

void TenantVerificationController::addImages(const QStringList& paths)
{
    if (paths.isEmpty()) return;
    _images.append(paths);
    emit selectedImagesChanged();
}

void TenantVerificationController::pickImages()
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"));
    runBackground(
        QStringLiteral("Qualification pictures"),
        [this](Live live) -> QCoro::Task<> {
            addImages(co_await live(MediaPicker::instance().pickPictureFiles(QStringLiteral("资质证明 (图片)"))));
        },
        options);
}

void TenantVerificationController::removeImage(int index)
{
    // removeAt needs a valid index: with three pictures, -1 and 3 are ignored.
    if (index < 0 || index >= _images.size()) return;
    _images.removeAt(index);
    emit selectedImagesChanged();
}

void TenantVerificationController::submitVerification()
{
    // Checked again here because the current account can change while the form is open.
    if (!organisationAccountIsCurrent(_session)) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), organisationAccountRequiredText());
        return;
    }
    if (_images.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请至少上传一张资质证明图片"));
        return;
    }
    // Trimming serves the test only: a text of spaces is refused, but an accepted one is sent as
    // typed.
    if (_description.trimmed().isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请输入认证描述"));
        return;
    }
    // The flag is set before the task starts, so a second tap finds it on and does nothing.
    if (_submitting.isOn() || isClosed()) return;
    _submitting.set(true);
    // The pictures and text are passed by value, so later edits to the form do not change what is
    // being sent.
    runDetached(submit(QPointer(this), &_files, &_tenants, _images, _description),
                QStringLiteral("Organisation verification"));
}

QCoro::Task<> TenantVerificationController::submit(QPointer<TenantVerificationController> page,
                                                   FileRepository* files, TenantRepository* tenants,
                                                   QStringList images, QString description)
{
    try {
        QList<ResourcePutRequest> resources;
        // One after another, in the order picked; a failure stops at its picture.
        for (const QString& path : images) {
            const UploadResult result =
                co_await files->uploadFile(UploadBizType::tenantVerification, path, std::nullopt, nullptr);
            resources.append(ResourcePutRequest::fromJson(json::toQt(result.toJson())));
        }
        // Reached only when every picture is uploaded: if the second of three fails, no
        // application is sent.
        co_await tenants->submitVerification(description, resources);
    } catch (const std::exception& e) {
        // Gives the form back for another try. The picture list is untouched, so a retry uploads
        // again from the first picture.
        if (page) page->_submitting.set(false);
        Feedback::instance().showSnackbar(QStringLiteral("提交失败"), errorText(e));
        co_return;
    }
    // Closes only this page, and only while it is on top. The spinner stays
    // while it goes, so the form never shows again to be sent twice; a page
    // that stayed (another on top) gets its form back.
    if (page) page->closeOwnRoute(true);
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("认证申请已提交"));
    // The pointer is tested again because closing the route may have destroyed the page.
    if (page && !page->isClosed()) page->_submitting.set(false);
}

} // namespace nestvale
