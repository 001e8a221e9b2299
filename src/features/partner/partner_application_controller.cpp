/*
 * Holds the form of a partner application and submits it. The constructor fixes the programme and
 * the organisation from the route parameters, the setters keep what the user types, and submit()
 * checks the source, uploads the files, builds the request and picks the repository call by
 * programme. applyForPartner() is the way into submit(), and isSuccess turns true only once the
 * repository call has ended without an exception.
 */
#include "partner_application_controller.h"

#include "config/upload_biz_type.h"
#include "models/partner/partner_application_request.h"
#include "platform/http/app_error.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/partner_repository.h"
#include "repositories/tenant_repository.h"

namespace nestvale {

namespace {

// One constant serves the option list and the comparisons in submit(), so the offered text and the
// tested text cannot drift apart.
const QString kOther = QStringLiteral("其他");

} // namespace

// _files is a child of this controller, so Qt deletes it together with the controller.
PartnerApplicationController::PartnerApplicationController(PartnerRepository& partners, FileRepository& files,
                                                           TenantRepository& tenants, QVariantMap params,
                                                           QObject* parent)
    : Controller(parent), _partners(partners), _fileRepository(files), _tenants(tenants),
      _params(std::move(params)), _loading([this] { emit isLoadingChanged(); }),
      _files(new AttachmentListModel(this))
{
    // The type is fixed before the page reads it.
    if (_params.contains(QStringLiteral("tenantId"))) {
        // The mere presence of "tenantId" makes the application regional, whatever "type" says.
        // "42" gives organisation 42; "abc" leaves _tenantId unset, and submit() then refuses the
        // application.
        _applicationType = QStringLiteral("REGIONAL");
        bool ok = false;
        const qint64 id = _params.value(QStringLiteral("tenantId")).toString().toLongLong(&ok);
        if (ok) _tenantId = id;
    } else {
        const QString type = _params.value(QStringLiteral("type")).toString();
        // A missing or empty type means the investment programme. Another value is kept as it is;
        // submit() raises an error for one it does not know.
        _applicationType = type.isEmpty() ? QStringLiteral("INVESTMENT") : type;
    }
}

void PartnerApplicationController::onInit()
{
    // Without an organisation, as on the investment route, there is nothing to load.
    if (!_tenantId) return;
    ActionOptions options;
    options.errorPrefix = QStringLiteral("加载服务号详情失败: ");
    const qint64 id = *_tenantId;
    // The record is not shown; a failure opens the page on the failure view.
    runBackground(
        QStringLiteral("Partner organisation"),
        [this, id](Live live) -> QCoro::Task<> { co_await live(_tenants.getTenantById(id)); }, options);
}

// This setter and the four below return early on an unchanged value, so a two-way binding between
// field and property cannot loop on its own signal.
void PartnerApplicationController::setTenure(const QString& text)
{
    if (_tenure == text) return;
    _tenure = text;
    emit tenureChanged();
}

void PartnerApplicationController::setDescription(const QString& text)
{
    if (_description == text) return;
    _description = text;
    emit descriptionChanged();
}

void PartnerApplicationController::setSelectedSource(const QString& text)
{
    if (_selectedSource == text) return;
    _selectedSource = text;
    emit selectedSourceChanged();
}

void PartnerApplicationController::setOtherSource(const QString& text)
{
    if (_otherSource == text) return;
    _otherSource = text;
    emit otherSourceChanged();
}

void PartnerApplicationController::setReference(const QString& text)
{
    if (_reference == text) return;
    _reference = text;
    emit referenceChanged();
}

QStringList PartnerApplicationController::sourceOptions() const
{
    return {QStringLiteral("朋友"), QStringLiteral("网络"), QStringLiteral("广告"), QStringLiteral("会议"), kOther};
}

QString PartnerApplicationController::tenureError(const QString& text) const
{
    // A type outside the two programmes has no rule for its term, so any text passes here.
    if (_applicationType != u"INVESTMENT" && _applicationType != u"REGIONAL") return {};
    if (text.isEmpty()) return QStringLiteral("请输入合作年限");
    bool ok = false;
    // toLongLong() clears ok for text such as "5.5" or "abc" and for numbers beyond 64 bits.
    const qint64 years = text.toLongLong(&ok);
    if (!ok) return QStringLiteral("请输入有效的数字");
    if (_applicationType == u"INVESTMENT") {
        // The test for less than 1 is needed because 0 and -5 are multiples of 5 too. "10" passes;
        // "7" leaves a remainder of 2 and is refused.
        if (years < 1 || years % 5 != 0) return QStringLiteral("请输入5的倍数");
        return {};
    }
    // A regional term of zero or fewer years would be accepted by nobody.
    if (years < 1) return QStringLiteral("合作年限必须为正数");
    return {};
}

void PartnerApplicationController::addFile(const QString& path)
{
    if (path.isEmpty()) return;
    _files->append({path, attachmentKindOf(path)});
}

void PartnerApplicationController::removeFile(int index)
{
    // The index is passed on unchecked because the model itself ignores one out of range.
    _files->removeAt(index);
}

void PartnerApplicationController::pickPicture()
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"));
    runBackground(
        QStringLiteral("Application picture"),
        [this](Live live) -> QCoro::Task<> {
            const std::optional<QString> path =
                co_await live(MediaPicker::instance().pickPicture(QStringLiteral("选择图片")));
            // When the picker returns no path, the list stays as it was.
            if (path) addFile(*path);
        },
        options);
}

void PartnerApplicationController::pickVideo()
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"));
    runBackground(
        QStringLiteral("Application video"),
        [this](Live live) -> QCoro::Task<> {
            const VideoPick pick = co_await live(MediaPicker::instance().pickVideo(QStringLiteral("选择视频")));
            if (pick.path) addFile(*pick.path);
        },
        options);
}

void PartnerApplicationController::retry()
{
    setErrorMessage({});
}

void PartnerApplicationController::setSuccess(bool on)
{
    if (_success == on) return;
    _success = on;
    emit isSuccessChanged();
}

void PartnerApplicationController::applyForPartner()
{
    // The flag ignores a second tap while the first submission runs.
    ActionOptions options;
    options.flag = &_loading;
    options.clearMessages = true;
    const bool started =
        runAction(QStringLiteral("Partner application"), [this](Live live) { return submit(live); }, options);
    // An ignored tap leaves isSuccess alone; a submission that did start drops the result of an
    // earlier one.
    if (started) setSuccess(false);
}

QCoro::Task<> PartnerApplicationController::submit(Live live)
{
    // The source is checked before the uploads, so an incomplete form sends no files.
    if (_selectedSource.isEmpty()) throw ActionFailure(QStringLiteral("请选择信息源。"));
    if (_selectedSource == kOther && _otherSource.isEmpty())
        throw ActionFailure(QStringLiteral("请填写具体的信息来源。"));

    // A failed upload throws here, before any application is sent. The token lets the uploads be
    // cancelled.
    const QList<UploadResult> uploads = co_await live(
        uploadAttachments(_fileRepository, UploadBizType::partnerApplication, _files->entries(), &cancelToken()));
    PartnerApplicationRequest request;
    for (const UploadResult& upload : uploads) {
        // The type comes from the upload's result, not from the kind guessed by the file
        // extension.
        ResourcePutRequest resource = ResourcePutRequest::of(upload, upload.resourceType);
        resource.uuid = upload.uuid;
        request.resources.append(resource);
    }
    request.type = _applicationType;
    bool ok = false;
    const qint64 years = _tenure.toLongLong(&ok);
    // Text that does not parse as a whole number goes out as 0.
    request.tenure = ok ? years : 0;
    request.description = _description;
    if (!_reference.isEmpty()) request.reference = _reference;
    // With "其他" chosen the typed text becomes the category; with "网络" the category is "网络", even
    // if text typed earlier is still in _otherSource.
    request.sourceCategory = _selectedSource == kOther ? _otherSource : _selectedSource;

    if (_applicationType == u"REGIONAL") {
        // The regional call needs an organisation id, which is unset when the route's "tenantId"
        // was not a number.
        if (!_tenantId) throw AppError(QStringLiteral("区域合伙人申请必须关联一个服务号。"));
        co_await live(_partners.applyForRegionalPartner(*_tenantId, request));
    } else if (_applicationType == u"INVESTMENT") {
        co_await live(_partners.applyForPartner(request));
    } else {
        throw AppError(QStringLiteral("未知的合伙人类型。"));
    }
    // Reached only when nothing above threw, so a failure leaves isSuccess false.
    setSuccess(true);
}

} // namespace nestvale
