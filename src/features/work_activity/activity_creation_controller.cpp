/*
 * Holds the activity form, checks it and publishes it. createActivity takes one moment from the
 * clock, passes it to validate and buildRequest, and hands the finished request to submit, which
 * stores the cover through uploadCover and then creates the activity. Each session card is its own
 * form object, asked to check itself and to give its part of the request. Defaults for empty times
 * hang on that one moment, so validate and buildRequest must be given the same one. A ticker
 * meanwhile announces the pickers' changing day and time every minute.
 */
#include "activity_creation_controller.h"

#include "config/upload_biz_type.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/file_repository.h"

#include <QFileInfo>
#include <QUrl>

namespace nestvale {

namespace {
/// An empty sign-up end: this long after the submission.
constexpr qint64 kSignUpWindowSeconds = 7 * 24 * 3600;
} // namespace

ActivityCreationController::ActivityCreationController(ActivityRepository& activities, FileRepository& files,
                                                       Clock& clock, QObject* parent)
    : Controller(parent), _activities(activities), _files(files), _clock(clock),
      _minuteTicker(clock.createTicker(this))
{
    // The form starts with one card; removeActivityItem refuses position 0, so the list is never
    // empty afterwards.
    addActivityItem();
    // The pickers read today and now when they open, however long the page was open.
    connect(_minuteTicker, &Ticker::ticked, this, [this] {
        emit pickerRangeChanged();
        awaitNextMinute();
    });
    awaitNextMinute();
}

void ActivityCreationController::awaitNextMinute()
{
    const QTime now = _clock.now().toLocalTime().time();
    // At 12:34:45.250 the wait is 60,000 - 45,250 = 14,750 ms. The result is from 1 to 60,000,
    // never 0, and measuring anew after each tick keeps lateness from adding up.
    _minuteTicker->start(std::chrono::milliseconds(60'000 - (now.second() * 1000 + now.msec())));
}

QString ActivityCreationController::coverUrl() const
{
    return _coverPath.isEmpty() ? QString() : QUrl::fromLocalFile(_coverPath).toString();
}

QVariantList ActivityCreationController::sessionsView() const
{
    QVariantList out;
    for (ActivityItemForm* form : _sessions)
        out.append(QVariant::fromValue(static_cast<QObject*>(form)));
    return out;
}

QString ActivityCreationController::firstDay() const
{
    return _clock.now().toLocalTime().date().toString(Qt::ISODate);
}

QString ActivityCreationController::lastDay() const
{
    // Counts 365 days, so a span that holds a 29 February ends one calendar day short of the same
    // date next year.
    return _clock.now().toLocalTime().date().addDays(365).toString(Qt::ISODate);
}

QString ActivityCreationController::timeNow() const
{
    return _clock.now().toLocalTime().time().toString(QStringLiteral("HH:mm"));
}

void ActivityCreationController::pickCoverImage()
{
    runBackground(QStringLiteral("Cover picker"), [this](Live live) -> QCoro::Task<> {
        const std::optional<QString> path =
            co_await live(MediaPicker::instance().pickPicture(tr_(QStringLiteral("upload_cover_image"))));
        if (path) setCover(*path);
    });
}

void ActivityCreationController::setCover(const QString& path)
{
    if (_coverPath == path) return;
    _coverPath = path;
    emit coverChanged();
}

void ActivityCreationController::addActivityItem()
{
    _sessions.append(new ActivityItemForm(this));
    emit sessionsChanged();
}

void ActivityCreationController::removeActivityItem(int position)
{
    if (_sessions.size() <= 1 || position <= 0 || position >= _sessions.size()) return;
    ActivityItemForm* form = _sessions.takeAt(position);
    // The card leaves the list and the page is told before it is deleted; deleteLater puts the
    // deletion off to the event loop, so code still running on the card can finish.
    emit sessionsChanged();
    form->deleteLater();
}

bool ActivityCreationController::validate(const QDateTime& now)
{
    const QString titleError = _title.isEmpty() ? tr_(QStringLiteral("error_activity_title_empty")) : QString();
    const QString contentError =
        _content.isEmpty() ? tr_(QStringLiteral("error_activity_details_empty")) : QString();

    QString ageError;
    const std::optional<qint64> low = ActivityItemForm::readWhole(_ageLow);
    const std::optional<qint64> high = ActivityItemForm::readWhole(_ageHigh);
    // A negative age is reported ahead of a wrong order: -1 and 12 give the first error, 18 and 12
    // the second. An absent bound skips its checks, and equal bounds pass.
    if ((low && *low < 0) || (high && *high < 0))
        ageError = tr_(QStringLiteral("error_age_negative"));
    else if (low && high && *low > *high)
        ageError = tr_(QStringLiteral("error_age_order"));

    // The window is sent also with sign-up off, so it is checked then too;
    // an empty end is 7 days from now, and one whose default is not after
    // the picked start asks for a time.
    QString signUpEndError;
    const QDateTime start = ActivityItemForm::readTime(_signUpStart).value_or(now);
    const std::optional<QDateTime> pickedEnd = ActivityItemForm::readTime(_signUpEnd);
    // With no end picked, a start 3 days ahead passes against the default of 7 days, one 10 days
    // ahead does not; an end equal to the start fails too.
    if (pickedEnd.value_or(now.addSecs(kSignUpWindowSeconds)) <= start)
        signUpEndError = tr_(pickedEnd ? QStringLiteral("error_end_not_after_start")
                                       : QStringLiteral("error_time_required"));

    bool sessionsFine = true;
    // validate stands left of &&, so each card is checked even after an earlier one failed.
    for (ActivityItemForm* form : std::as_const(_sessions))
        sessionsFine = form->validate(now) && sessionsFine;

    // One signal covers all four texts, so it is sent only when at least one differs.
    if (titleError != _titleError || contentError != _contentError || ageError != _ageError ||
        signUpEndError != _signUpEndError) {
        _titleError = titleError;
        _contentError = contentError;
        _ageError = ageError;
        _signUpEndError = signUpEndError;
        emit errorsChanged();
    }
    return titleError.isEmpty() && contentError.isEmpty() && ageError.isEmpty() && signUpEndError.isEmpty() &&
           sessionsFine;
}

ActivityCreationRequestModel ActivityCreationController::buildRequest(const QDateTime& now) const
{
    ActivityCreationRequestModel r;
    r.title = _title;
    r.content = _content;
    r.ageLow = ActivityItemForm::readWhole(_ageLow);
    r.ageHigh = ActivityItemForm::readWhole(_ageHigh);
    if (!_genderLimit.isEmpty()) r.genderLimit = _genderLimit;
    r.needSignUp = _needSignUp;
    r.signUpStartTime = ActivityItemForm::readTime(_signUpStart).value_or(now);
    r.signUpEndTime = ActivityItemForm::readTime(_signUpEnd).value_or(now.addSecs(kSignUpWindowSeconds));
    r.needCheckIn = _needCheckIn;
    r.needWriteOff = _needWriteOff;
    for (const ActivityItemForm* form : _sessions)
        r.activityItems.append(form->toCreationModel(now));
    // Text such as "music, ,art" gives the tags "music" and "art"; blank pieces are dropped.
    for (const QString& piece : _tags.split(QLatin1Char(','))) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty()) r.tags.append(tag);
    }
    r.publiclyAccessible = _publiclyAccessible;
    r.targeted = _targeted;
    // Targeted without a chosen group sends an empty list; when not targeted, the field keeps its
    // default.
    if (_targeted) r.targetGroups = _targetGroup.isEmpty() ? QStringList() : QStringList{_targetGroup};
    return r;
}

void ActivityCreationController::createActivity()
{
    if (busy()) return;
    // The form is read and checked once, at one moment: what is sent is
    // what passed, however long the cover takes to upload.
    const QDateTime now = _clock.now();
    if (!validate(now)) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请检查表单中的错误项"));
        return;
    }
    if (_coverPath.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请上传活动封面"));
        return;
    }
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("创建失败"));
    options.clearMessages = true;
    runAction(
        QStringLiteral("Activity creation"),
        [this, request = buildRequest(now), cover = _coverPath](Live live) { return submit(live, request, cover); },
        options);
}

QCoro::Task<UploadResult> ActivityCreationController::uploadCover(Live live, QString path)
{
    const QFileInfo file(path);
    // Size and time are read before the upload: a file edited meanwhile no longer matches the
    // stored entry and goes up again on a retry.
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    if (_storedCover && _storedCover->path == path && _storedCover->size == size &&
        _storedCover->modified == modified)
        co_return _storedCover->result;
    const UploadResult result =
        co_await live(_files.uploadFile(UploadBizType::infoPublish, path, std::nullopt, &cancelToken()));
    // Reached only after a successful upload; a throw above leaves the earlier entry as it was.
    _storedCover = StoredCover{path, size, modified, result};
    co_return result;
}

// The parameters are taken by value because the coroutine can outlive its caller's frame; a
// reference could dangle after the first suspension.
QCoro::Task<> ActivityCreationController::submit(Live live, ActivityCreationRequestModel request, QString coverPath)
{
    const UploadResult upload = co_await uploadCover(live, coverPath);
    ResourcePutRequest cover = ResourcePutRequest::of(upload, upload.resourceType);
    cover.isCoverImage = true;
    request.resources = {cover};
    co_await live(_activities.createActivity(request));
    // A throw from the upload or the creation skips these lines, so the page stays open with the
    // form for another try.
    closeOwnRoute(true);
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("活动已成功创建！"));
}

} // namespace nestvale
