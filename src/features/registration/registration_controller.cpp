/*
 * Runs the form shared by the service account registrations, from filling it in to creating the
 * account. The pickers and setters fill the form's state, and the Kind given at construction
 * supplies what differs: material types, domain prefix, proof upload type and success text.
 * registerAccount lets doRegister start only once passesChecks agrees. doRegister then uploads the
 * avatar and the proofs, calls create, refreshes the session's accounts and closes the page.
 */
#include "registration_controller.h"

#include "models/upload_result.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "repositories/file_repository.h"
#include "repositories/session_reader.h"
#include "route_names.h"

#include <QRandomGenerator>

#include <exception>
#include <memory>
#include <vector>

namespace nestvale {

namespace {

const QString kDomain = QStringLiteral("domain");

/// Waits for an upload and notes its failure, if it is the first to fail.
QCoro::Task<std::optional<UploadResult>> notingFailure(QCoro::Task<UploadResult> upload,
                                                       std::shared_ptr<std::exception_ptr> first)
{
    try {
        co_return co_await std::move(upload);
    } catch (...) {
        // The uploads of one batch share this pointer, so the failure that came first in time is
        // kept, whichever file it belongs to, and later ones are dropped.
        if (!*first) *first = std::current_exception();
    }
    // An empty result instead of an exception lets uploadProofs go on waiting for the remaining
    // uploads.
    co_return std::nullopt;
}

} // namespace

RegistrationController::RegistrationController(Kind kind, TenantRepository& tenants, FileRepository& files,
                                               SessionReader& session, QObject* parent)
    : Controller(parent), _kind(std::move(kind)), _tenants(tenants), _files(files), _session(session)
{
    // The first type is preselected. A kind without material types keeps the default key, which
    // matches nothing in the lookups below.
    if (!_kind.materialTypes.isEmpty()) _documentType = _kind.materialTypes.first().key;
}

QVariantList RegistrationController::documentTypeRows() const
{
    QVariantList rows;
    for (const MaterialType& t : _kind.materialTypes)
        rows.append(
            QVariantMap{{QStringLiteral("key"), t.key}, {QStringLiteral("asksForName"), t.asksForName}});
    return rows;
}

bool RegistrationController::asksForMaterialName() const
{
    for (const MaterialType& t : _kind.materialTypes)
        if (t.key == _documentType) return t.asksForName;
    // No matching type means that no name is asked for: commonFieldErrors then skips the field and
    // materialName() sends nothing.
    return false;
}

// Keeps ASCII letters, digits and underscores only, by explicit ranges, because a general letter
// test would also let other scripts through: "my-shop.店1" becomes "myshop1".
QString RegistrationController::filterDomain(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_') out += c;
    }
    return out;
}

void RegistrationController::setText(const QString& key, const QString& text)
{
    const QString value = key == kDomain ? filterDomain(text) : text;
    // Told back even when unchanged: the field still shows what was dropped.
    _texts.insert(key, value);
    // The domain is the one text that can be stored differently from what was typed, so it is the
    // one whose field has to be told.
    if (key == kDomain) emit domainChanged();
}

void RegistrationController::chooseDocumentType(const QString& key)
{
    // A key outside the kind's list is ignored, so that _documentType keeps naming an entry that
    // asksForMaterialName can find.
    const bool offered = std::any_of(_kind.materialTypes.begin(), _kind.materialTypes.end(),
                                     [&](const MaterialType& t) { return t.key == key; });
    if (!offered || key == _documentType) return;
    _documentType = key;
    emit documentTypeChanged();
}

void RegistrationController::generateRandomDomain()
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QRandomGenerator random(QRandomGenerator::global()->generate());
    QString domain = _kind.domainPrefix;
    for (int i = 0; i < 8; ++i)
        domain += alphabet.at(int(random.bounded(quint32(alphabet.size()))));
    // Goes through setText so that the prefix passes the same filter as typed text and the field
    // hears of the new value.
    setText(kDomain, domain);
}

// --- the pickers ---------------------------------------------------------------

bool RegistrationController::startPick(const QString& what, ActionBody body)
{
    // What a running registration sends was taken when it started; a page
    // opened over it now could be left on top of a form that is done.
    if (busy()) return false;
    // The three pickers run under _picking, while registerAccount leaves the flag in its options
    // at the default.
    ActionOptions options;
    options.flag = &_picking;
    options.show = ActionOptions::Show::Snackbar;
    return runAction(what, std::move(body), options);
}

void RegistrationController::selectAvatar()
{
    startPick(QStringLiteral("Avatar pick"), [this](Live live) -> QCoro::Task<> {
        const std::optional<QString> path =
            co_await live(MediaPicker::instance().pickPicture(tr_("select_images")));
        // Leaving the picker without a picture keeps the avatar chosen before.
        if (!path) co_return;
        _avatarPath = *path;
        emit avatarPathChanged();
    });
}

void RegistrationController::pickVerificationFiles()
{
    startPick(QStringLiteral("Proof pick"), [this](Live live) -> QCoro::Task<> {
        // The number of proof images has no limit, neither per pick nor in all.
        const QStringList picked =
            co_await live(MediaPicker::instance().pickPictureFiles(tr_("related_materials_image")));
        if (picked.isEmpty()) co_return;
        // A further pick adds to the earlier ones, and a picture picked twice is listed twice.
        // That is why removal goes by index and not by path.
        _proofs += picked;
        emit verificationFilesChanged();
    });
}

void RegistrationController::removeVerificationFile(int index)
{
    if (index < 0 || index >= _proofs.size()) return;
    _proofs.removeAt(index);
    emit verificationFilesChanged();
}

void RegistrationController::selectRegion()
{
    startPick(QStringLiteral("Region pick"), [this](Live live) -> QCoro::Task<> {
        const QVariant result = co_await live(Router::instance().toNamed(Routes::geographySelection()));
        // The type must be Region itself: canConvert alone would also accept a type that merely
        // has a conversion to it. Any other result, such as an empty variant from a page closed
        // without a choice, leaves the earlier region in place.
        if (!result.canConvert<Region>() || result.typeId() != qMetaTypeId<Region>()) co_return;
        _region = result.value<Region>();
        emit selectedRegionChanged();
    });
}

// --- the checks ------------------------------------------------------------------

bool RegistrationController::require(QVariantMap& errors, const QString& key, const QString& message) const
{
    if (!text(key).isEmpty()) return true;
    errors.insert(key, message);
    return false;
}

QVariantMap RegistrationController::commonFieldErrors() const
{
    // The results of require are ignored on purpose, so that all missing fields are reported
    // together. An empty map means that these checks passed.
    QVariantMap errors;
    require(errors, QStringLiteral("tenantName"), QStringLiteral("请输入服务号名称"));
    require(errors, kDomain, QStringLiteral("请输入域名"));
    require(errors, QStringLiteral("contactMobile"), QStringLiteral("请输入联系方式"));
    if (asksForMaterialName())
        require(errors, QStringLiteral("materialName"), tr_(QStringLiteral("please_fill_material_name")));
    return errors;
}

void RegistrationController::showFieldErrors(QVariantMap errors)
{
    // An unchanged map emits nothing; passing an empty one clears the messages shown before.
    if (errors == _fieldErrors) return;
    _fieldErrors = std::move(errors);
    emit fieldErrorsChanged();
}

bool RegistrationController::requireRegionAndProofs()
{
    // The region is checked before the proofs and the first gap ends the check, so at most one
    // snackbar appears per attempt.
    if (!_region) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请选择服务号所在区域"));
        return false;
    }
    if (_proofs.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"),
                                          QStringLiteral("请至少上传一张相关资料图片"));
        return false;
    }
    return true;
}

std::optional<QString> RegistrationController::materialName() const
{
    // A name typed for an earlier document type stays in _texts after a switch to one that asks
    // for none; this keeps it from being sent.
    if (!asksForMaterialName()) return std::nullopt;
    return text(QStringLiteral("materialName"));
}

// --- the registration --------------------------------------------------------------

ResourcePutRequest RegistrationController::storedReference(const UploadResult& upload)
{
    // A proof goes out as the upload result's own JSON read back as a request, whereas the avatar
    // is built with a fixed type and its original file name.
    return ResourcePutRequest::fromJson(json::toQt(upload.toJson()));
}

ResourcePutRequest RegistrationController::avatarReference(const UploadResult& upload) const
{
    ResourcePutRequest avatar = ResourcePutRequest::of(upload, QStringLiteral("IMAGE"));
    avatar.name = upload.originalName;
    return avatar;
}

void RegistrationController::registerAccount()
{
    // busy() is asked first, so a second tap during a registration does not even run the checks
    // and their messages.
    if (busy() || !passesChecks()) return;
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("注册失败");
    options.clearMessages = true;
    runAction(
        QStringLiteral("Registration"), [this](Live live) { return doRegister(live); }, options);
}

QCoro::Task<> RegistrationController::doRegister(Live live)
{
    // What is sent is what was chosen when the button was tapped.
    const QString avatarPath = _avatarPath;
    const QStringList proofPaths = _proofs;
    // Dereferences the region, so passesChecks must not let a form through without one.
    Submission submission{*_region, std::nullopt, {}};

    if (!avatarPath.isEmpty()) {
        // Awaited alone, before the proofs: if it throws, no proof upload starts and nothing is
        // created. Without an avatar path the step is skipped and submission.avatar stays empty.
        const UploadResult avatar = co_await live(
            _files.uploadFile(UploadBizType::tenantAvatar, avatarPath, std::nullopt, &cancelToken()));
        submission.avatar = avatarReference(avatar);
    }
    submission.proofs = co_await uploadProofs(live, proofPaths);
    // An exception up to and including this step leaves the coroutine and is reported by runAction
    // under the failure title.
    co_await live(create(std::move(submission)));

    // Created: from here on nothing may offer to send it again.
    bool refreshed = true;
    // A failed refresh is caught here because the account already exists; letting it out would
    // report the registration itself as failed. It only adds a note to the success text.
    try {
        co_await live(_session.refreshAccounts());
    } catch (const std::exception&) {
        refreshed = false;
    }
    const QString text =
        refreshed ? _kind.successText : _kind.successText + QStringLiteral("账户列表稍后更新");
    // Whatever stands above the form goes with it: a form left open after
    // its creation would offer to send it again.
    closeOwnRouteAndAbove(true);
    // `text` was put together before the route was closed, so this line no longer reads the
    // controller's own state.
    Feedback::instance().showSnackbar(QStringLiteral("成功"), text);
}

QCoro::Task<QList<ResourcePutRequest>> RegistrationController::uploadProofs(Live live, QStringList paths)
{
    // Not FileRepository::uploadFiles: that one raises the first failure in
    // the files' order, this step the failure that came first.
    auto firstFailure = std::make_shared<std::exception_ptr>();
    // QCoro tasks start running when they are created, so the uploads overlap and the second loop
    // merely collects them. Each one holds its own share of firstFailure, which therefore lives as
    // long as the last of them.
    std::vector<QCoro::Task<std::optional<UploadResult>>> running;
    running.reserve(paths.size());
    for (const QString& path : paths)
        running.push_back(notingFailure(
            _files.uploadFile(_kind.proofUpload, path, std::nullopt, &cancelToken()), firstFailure));

    QList<ResourcePutRequest> references;
    // Awaited in the order of `paths`, so the references keep the order of the proofs whichever
    // upload finishes first.
    for (auto& upload : running) {
        const std::optional<UploadResult> done = co_await live(std::move(upload));
        if (done) references.append(storedReference(*done));
    }
    // Raised only after the whole batch has been awaited. If the third file fails after one second
    // and the first after three, the third one's error is thrown, and the references gathered from
    // the others are discarded. An empty `paths` returns an empty list.
    if (*firstFailure) std::rethrow_exception(*firstFailure);
    co_return references;
}

} // namespace nestvale
