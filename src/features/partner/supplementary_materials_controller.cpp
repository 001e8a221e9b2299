/*
 * Gathers picked files in a list model and sends them in two steps: the files are uploaded, then
 * the resulting resources go to the programme's endpoint. submit() refuses an empty list and
 * starts send() as an action tied to the busy flag. send() closes the page only after both steps
 * have succeeded.
 */
#include "supplementary_materials_controller.h"

#include "config/upload_biz_type.h"
#include "models/request/resource_put_request.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/media/media_picker.h"
#include "repositories/partner_repository.h"

namespace nestvale {

SupplementaryMaterialsController::SupplementaryMaterialsController(PartnerRepository& partners, FileRepository& files,
                                                                   qint64 id, QString type, QObject* parent)
    : Controller(parent), _partners(partners), _fileRepository(files), _id(id), _type(std::move(type)),
      _submitting([this] { emit isSubmittingChanged(); }), _files(new AttachmentListModel(this))
{
}

void SupplementaryMaterialsController::addFiles(const QStringList& paths)
{
    // No type of its own: the upload takes it from the MIME type.
    for (const QString& path : paths)
        _files->append({path, {}});
}

void SupplementaryMaterialsController::pickFiles()
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"));
    runBackground(
        QStringLiteral("Supplementary pictures"),
        [this](Live live) -> QCoro::Task<> {
            addFiles(co_await live(MediaPicker::instance().pickPictureFiles(QStringLiteral("选择文件"))));
        },
        options);
}

void SupplementaryMaterialsController::removeFile(int index)
{
    _files->removeAt(index);
}

void SupplementaryMaterialsController::submit()
{
    if (_files->count() == 0) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请至少选择一个文件。"));
        return;
    }
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("失败"), QStringLiteral("提交失败: "));
    options.flag = &_submitting;
    options.clearMessages = true;
    runAction(QStringLiteral("Supplementary materials"), [this](Live live) { return send(live); }, options);
}

QCoro::Task<> SupplementaryMaterialsController::send(Live live)
{
    try {
        // An upload that throws ends the attempt before the endpoint is called, and the page stays
        // open with its file list unchanged.
        const QList<UploadResult> uploads = co_await live(uploadAttachments(
            _fileRepository, UploadBizType::partnerApplication, _files->entries(), &cancelToken()));
        QList<ResourcePutRequest> resources;
        // The rows were added without a type, so each resource takes the one its upload reported.
        for (const UploadResult& upload : uploads)
            resources.append(ResourcePutRequest::of(upload, upload.resourceType));
        if (_type == u"REGIONAL")
            co_await live(_partners.submitRegionalSupplementaryMaterials(_id, resources));
        else if (_type == u"INVESTMENT")
            co_await live(_partners.submitInvestmentSupplementaryMaterials(_id, resources));
        else
            throw AppError(QStringLiteral("未知的申请类型: ") + _type);
    } catch (const std::exception& e) {
        setErrorMessage(QStringLiteral("提交失败: ") + errorText(e));
        // Passed on so that the action sees the failure as well. Without it, control would run on
        // to the line that closes the page with "success".
        throw;
    }
    closeOwnRoute(QStringLiteral("success"));
}

} // namespace nestvale
