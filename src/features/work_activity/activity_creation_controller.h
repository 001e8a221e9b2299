#pragma once

#include "features/work_activity/activity_item_form.h"
#include "models/upload_result.h"
#include "platform/controller/controller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class ActivityRepository;
class Clock;
class Ticker;
class FileRepository;

/// The organiser's form for a new activity: its text, cover, participants,
/// sign-up and process, sessions with their fees, visibility and tags.
///
/// An empty time takes its default at submission: the sign-up window from
/// now for 7 days, a session from now for an hour. Publishing checks the
/// form first: title and details given; every session ending after it
/// starts; the sign-up window ending after it starts; ages not negative and
/// the lower not above the higher; a fee above zero wherever fees are on.
/// Then the cover goes to the object store (a retry of the same file reuses
/// that upload) and the activity is created; the page closes with `true`.
class ActivityCreationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityCreationBinding")
    Q_PROPERTY(QString title MEMBER _title NOTIFY formChanged)
    Q_PROPERTY(QString content MEMBER _content NOTIFY formChanged)
    Q_PROPERTY(QString tags MEMBER _tags NOTIFY formChanged)
    Q_PROPERTY(QString ageLow MEMBER _ageLow NOTIFY formChanged)
    Q_PROPERTY(QString ageHigh MEMBER _ageHigh NOTIFY formChanged)
    /// "MALE", "FEMALE", or empty for no limit.
    Q_PROPERTY(QString genderLimit MEMBER _genderLimit NOTIFY formChanged)
    Q_PROPERTY(bool needSignUp MEMBER _needSignUp NOTIFY formChanged)
    /// "yyyy-MM-ddTHH:mm", local; empty: from now for 7 days.
    Q_PROPERTY(QString signUpStart MEMBER _signUpStart NOTIFY formChanged)
    Q_PROPERTY(QString signUpEnd MEMBER _signUpEnd NOTIFY formChanged)
    Q_PROPERTY(bool needCheckIn MEMBER _needCheckIn NOTIFY formChanged)
    Q_PROPERTY(bool needWriteOff MEMBER _needWriteOff NOTIFY formChanged)
    Q_PROPERTY(bool publiclyAccessible MEMBER _publiclyAccessible NOTIFY formChanged)
    Q_PROPERTY(bool targeted MEMBER _targeted NOTIFY formChanged)
    /// "STAFF", "VOLUNTEER", "MEMBER", or empty while none is chosen.
    Q_PROPERTY(QString targetGroup MEMBER _targetGroup NOTIFY formChanged)
    /// The chosen cover's local path; empty without one.
    Q_PROPERTY(QString coverPath READ coverPath NOTIFY coverChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY coverChanged)
    /// The session cards (ActivityItemForm), in order.
    Q_PROPERTY(QVariantList sessions READ sessionsView NOTIFY sessionsChanged)
    /// The findings of the last check; empty when fine.
    Q_PROPERTY(QString titleError READ titleError NOTIFY errorsChanged)
    Q_PROPERTY(QString contentError READ contentError NOTIFY errorsChanged)
    Q_PROPERTY(QString ageError READ ageError NOTIFY errorsChanged)
    Q_PROPERTY(QString signUpEndError READ signUpEndError NOTIFY errorsChanged)
    /// The pickers' range, "yyyy-MM-dd": today and a year on; and the time
    /// the time picker starts at, "HH:mm" (now). They follow the clock: the
    /// change is told at every turn of the minute.
    Q_PROPERTY(QString firstDay READ firstDay NOTIFY pickerRangeChanged)
    Q_PROPERTY(QString lastDay READ lastDay NOTIFY pickerRangeChanged)
    Q_PROPERTY(QString timeNow READ timeNow NOTIFY pickerRangeChanged)

public:
    ActivityCreationController(ActivityRepository& activities, FileRepository& files, Clock& clock,
                               QObject* parent = nullptr);

    QString coverPath() const { return _coverPath; }
    QString coverUrl() const;
    QVariantList sessionsView() const;
    const QList<ActivityItemForm*>& sessions() const { return _sessions; }
    QString titleError() const { return _titleError; }
    QString contentError() const { return _contentError; }
    QString ageError() const { return _ageError; }
    QString signUpEndError() const { return _signUpEndError; }
    QString firstDay() const;
    QString lastDay() const;
    QString timeNow() const;

    Q_INVOKABLE void pickCoverImage();
    /// Sets the cover without the picker (a path the page already has).
    Q_INVOKABLE void setCover(const QString& path);
    Q_INVOKABLE void addActivityItem();
    /// Ignored for the first card, so one session always remains.
    Q_INVOKABLE void removeActivityItem(int position);
    Q_INVOKABLE void createActivity();

    /// The body the form makes at `now`, after a passed check; its cover
    /// is added once it has been stored.
    ActivityCreationRequestModel buildRequest(const QDateTime& now) const;
    /// Runs the form's checks at `now`, shows what they found; true when all passed.
    bool validate(const QDateTime& now);

signals:
    void formChanged();
    void coverChanged();
    void sessionsChanged();
    void errorsChanged();
    void pickerRangeChanged();

private:
    QCoro::Task<> submit(Live live, ActivityCreationRequestModel request, QString coverPath);
    QCoro::Task<UploadResult> uploadCover(Live live, QString path);
    /// Waits for the next turn of the minute on the clock.
    void awaitNextMinute();

    ActivityRepository& _activities;
    FileRepository& _files;
    const Clock& _clock;
    Ticker* _minuteTicker;

    QString _title, _content, _tags, _ageLow, _ageHigh, _genderLimit;
    bool _needSignUp = true;
    QString _signUpStart, _signUpEnd;
    bool _needCheckIn = true;
    bool _needWriteOff = true;
    bool _publiclyAccessible = true;
    bool _targeted = false;
    QString _targetGroup;
    QString _coverPath;
    QList<ActivityItemForm*> _sessions;
    QString _titleError, _contentError, _ageError, _signUpEndError;

    /// The last cover that reached the store, so a retry does not store it again.
    struct StoredCover
    {
        QString path;
        qint64 size = 0;
        QDateTime modified;
        UploadResult result;
    };
    std::optional<StoredCover> _storedCover;
};

} // namespace nestvale
