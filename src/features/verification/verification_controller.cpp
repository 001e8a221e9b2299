/*
 * Loads the user's real-name record into a form, uploads a photo for each side of the card and
 * submits both as a new request. The record is loaded on start and again whenever the current
 * account changes, and its status decides isReadOnly, which blocks choices, photo picking and
 * submission. Each upload leaves a reference in its Side, and submitVerification asks for both
 * before it starts submit. A successful submission loads the record again, so the page shows the
 * stored state.
 */
#include "verification_controller.h"

#include "models/support/oss_address.h"
#include "models/upload_result.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/json/json_writer.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {

// Used for both the picker's range and the check in selectBirthday, so the two agree.
const QDate kEarliestBirthday(1920, 1, 1);

void snackbar(const QString& title, const QString& text)
{
    Feedback::instance().showSnackbar(title, text);
}

} // namespace

const QStringList& VerificationController::genders()
{
    // Also the filter for setGender and for a loaded record, so a value missing here is never
    // taken over.
    static const QStringList values{QStringLiteral("MALE"), QStringLiteral("FEMALE")};
    return values;
}

const QStringList& VerificationController::cardTypes()
{
    // The form's starting type is a separate literal in the header and has to stay one of these.
    static const QStringList values{QStringLiteral("ID_CARD_HONG_KONG"), QStringLiteral("ID_CARD_CHINA")};
    return values;
}

VerificationController::VerificationController(UserRepository& users, FileRepository& files,
                                               AuthService& session, QObject* parent)
    : Controller(parent), _users(users), _files(files), _session(session),
      _loading([this] { emit isLoadingChanged(); }), _submitting([this] {
          // canSubmit is derived from this flag and the two upload flags, so each of the three
          // announces it along with its own property.
          emit isSubmittingChanged();
          emit canSubmitChanged();
      }),
      _uploadingFront([this] {
          emit uploadingChanged();
          emit canSubmitChanged();
      }),
      _uploadingBack([this] {
          emit uploadingChanged();
          emit canSubmitChanged();
      })
{
}

void VerificationController::onInit()
{
    fetchVerificationStatus();
    connect(&_session, &AuthService::currentAccountChanged, this,
            &VerificationController::fetchVerificationStatus);
}

bool VerificationController::isReadOnly() const
{
    static const QStringList readOnly{QStringLiteral("VERIFYING"), QStringLiteral("SUCCESS"),
                                      QStringLiteral("APPROVED")};
    // Without a record, or with a status outside this list, the form can be edited.
    return _record && readOnly.contains(_record->status);
}

QString VerificationController::storedFrontUrl() const
{
    // No record and a record without a usable address both give an empty text.
    return _record ? oss::remoteAddress(_record->idCardFrontImgUri).value_or(QString()) : QString();
}

QString VerificationController::storedBackUrl() const
{
    return _record ? oss::remoteAddress(_record->idCardBackImgUri).value_or(QString()) : QString();
}

void VerificationController::setRealName(const QString& text)
{
    if (text == _realName) return;
    _realName = text;
    emit formChanged();
}

void VerificationController::setIdNumber(const QString& text)
{
    if (text == _idNumber) return;
    _idNumber = text;
    emit formChanged();
}

void VerificationController::setGender(const QString& gender)
{
    if (isReadOnly() || !genders().contains(gender) || gender == _gender) return;
    _gender = gender;
    emit formChanged();
}

void VerificationController::setIdCardType(const QString& type)
{
    if (isReadOnly() || !cardTypes().contains(type) || type == _idCardType) return;
    _idCardType = type;
    emit formChanged();
}

QString VerificationController::earliestBirthday() const
{
    return kEarliestBirthday.toString(Qt::ISODate);
}

QString VerificationController::latestBirthday() const
{
    return QDate::currentDate().toString(Qt::ISODate);
}

QString VerificationController::initialBirthday() const
{
    // 7300 days are 20 times 365, so leap days put this about five days later than the same day
    // twenty years ago.
    return (_birthday ? *_birthday : QDate::currentDate().addDays(-7300)).toString(Qt::ISODate);
}

void VerificationController::selectBirthday(const QString& isoDate)
{
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    // Both ends count: 1920-01-01 and today are accepted, while 1919-12-31, tomorrow and
    // unreadable text are ignored.
    if (isReadOnly() || !date.isValid() || date < kEarliestBirthday || date > QDate::currentDate()) return;
    _birthday = date;
    emit formChanged();
}

// --- loading -------------------------------------------------------------------------

void VerificationController::fetchVerificationStatus()
{
    runLatest(
        _loadSlot, QStringLiteral("Verification record"), [this](Live live) { return load(live); });
}

QCoro::Task<> VerificationController::load(Live live)
{
    // Dropped before the wait, so the previous status and photo addresses are not on view during
    // the load. After a failure there is still no record.
    _record.reset();
    emit recordChanged();
    _loading.set(true);
    try {
        const std::optional<VerificationInfo> record = co_await live(_users.getVerificationInfo());
        if (record) {
            _record = record;
            _realName = record->realName;
            _idNumber = record->idCardNumber;
            // An absent or unreadable birthday stays unset: the check asks for it.
            _birthday = record->birthday ? std::optional<QDate>(record->birthday->date()) : std::nullopt;
            // An unknown gender becomes empty, which makes the user choose one before submitting.
            // An unknown card type instead leaves the current one, because that field has no empty
            // state.
            _gender = genders().contains(record->gender) ? record->gender : QString();
            if (cardTypes().contains(record->idCardType)) _idCardType = record->idCardType;
            emit recordChanged();
            emit formChanged();
        }
    } catch (const std::exception& e) {
        snackbar(QStringLiteral("加载失败"), QStringLiteral("无法获取您的认证信息: ") + errorText(e));
    }
    // Reached after a failure too, since the handler above does not throw again.
    _loading.set(false);
}

// --- photos --------------------------------------------------------------------------

void VerificationController::pickAndUploadImage(bool isFront)
{
    if (isReadOnly()) return;
    ActionOptions options;
    // Each side has its own flag, so the page can show which one is uploading; either of them
    // blocks submission.
    options.flag = isFront ? &_uploadingFront : &_uploadingBack;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("处理失败");
    runAction(
        isFront ? QStringLiteral("Front photo") : QStringLiteral("Back photo"),
        [this, isFront](Live live) { return upload(live, isFront); }, options);
}

QCoro::Task<> VerificationController::upload(Live live, bool isFront)
{
    const std::optional<QString> path =
        co_await live(MediaPicker::instance().pickPicture(tr_(isFront ? "id_card_front" : "id_card_back")));
    // Nothing was picked, so the side keeps its earlier picture and reference.
    if (!path) co_return;
    Side& side = isFront ? _front : _back;
    // The new picture shows before its upload ends, while the reference is still the earlier one.
    // The upload flag keeps canSubmit false meanwhile, so the mismatch is not sent.
    side.shown = *path;
    emit photosChanged();
    if (isFront) snackbar(QStringLiteral("功能不支持"), QStringLiteral("当前平台不支持自动识别信息。"));
    try {
        const UploadResult result = co_await live(
            _files.uploadFile(UploadBizType::userVerification, *path, std::nullopt, &cancelToken()));
        // The reference and its path change together, and only after a successful upload; the
        // rollback below relies on that.
        side.reference = ResourcePutRequest::fromJson(json::toQt(result.toJson()));
        side.uploadedPath = *path;
    } catch (const std::exception&) {
        // The slot goes back to the picture whose reference would be sent.
        side.shown = side.uploadedPath;
        emit photosChanged();
        // If A was uploaded earlier and B fails, the slot shows A again and A's reference is still
        // held; with no earlier upload it is empty. Throwing on lets runAction report the failure.
        throw;
    }
}

// --- submission ----------------------------------------------------------------------

void VerificationController::submitVerification()
{
    // A tap during an upload or a running submission is dropped without a message.
    if (isReadOnly() || !canSubmit()) return;
    if (_realName.isEmpty() || _idNumber.isEmpty() || !_birthday || _gender.isEmpty()) {
        snackbar(QStringLiteral("提示"), QStringLiteral("请填写所有必填项"));
        return;
    }
    if (!_front.reference || !_back.reference) {
        snackbar(QStringLiteral("提示"), QStringLiteral("请上传身份证正反面照片"));
        return;
    }
    ActionOptions options;
    options.flag = &_submitting;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("提交失败");
    runAction(
        QStringLiteral("Verification"), [this](Live live) { return submit(live); }, options);
}

QCoro::Task<> VerificationController::submit(Live live)
{
    // Works on a copy, so the resource type is set only in what is sent and the side's own
    // reference stays as uploaded.
    auto photo = [](ResourcePutRequest reference) {
        reference.resourceType = QStringLiteral("FILE");
        return reference.toJson();
    };
    // The birthday and both references are dereferenced unchecked, so submit may only be started
    // after the checks in submitVerification. The body is complete before the first wait, so later
    // edits do not reach it.
    const json::Object body{{"realName", _realName},
                            {"gender", _gender},
                            {"birthday", _birthday->toString(Qt::ISODate)},
                            {"idCardType", _idCardType},
                            {"idCardNumber", _idNumber},
                            {"idCardFrontImgResource", photo(*_front.reference)},
                            {"idCardBackImgResource", photo(*_back.reference)}};
    co_await live(_users.submitRealNameVerification(body));
    // Fetches the status the server now holds. load handles its own errors, so a failed reload
    // still lets the success message follow; a failed submission skips both and leaves the form
    // filled in.
    co_await load(live);
    snackbar(QStringLiteral("成功"), QStringLiteral("您的认证信息已提交审核"));
}

} // namespace nestvale
