#pragma once

#include "models/activity/activity_item_model.h"
#include "models/activity/activity_model.h"
#include "platform/controller/controller.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class ActivityRepository;
class Clock;
class SessionReader;

/// One activity for a user: its description, requirements, sign-up window
/// and sessions; signing up for the ticked sessions; and, once signed up,
/// the user's stage in each session and the check-in or verification by a
/// scanned code.
///
/// The route argument names the activity (the record, {"activity": record}
/// or the id); the page always fetches it again. The first load shows the
/// activity as soon as it has come, then its sessions with their stages. A
/// reload shows the activity, its sessions and the stages together, once
/// all have come, so a failed reload keeps the whole page as it was.
class ActivityDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityDetailBinding")
    Q_PROPERTY(bool hasActivity READ hasActivity NOTIFY activityChanged)
    /// title, content, coverUrl (empty: no cover), hasAge, ageLow, ageHigh
    /// (texts, empty when absent), genderKey, regionLimit (empty when absent),
    /// signUpStart, signUpEnd ("yyyy-MM-dd HH:mm", empty when absent), attended.
    Q_PROPERTY(QVariantMap activity READ activityView NOTIFY activityChanged)
    /// Per session, in the server's order: id (decimal text), timeText,
    /// location, participantLimit (below 1: no limit), needFee, feeText
    /// (empty for a free one), form ("stage", "select" or "plain"), stageKey
    /// (a translation key, or the stage as received), selected.
    Q_PROPERTY(QVariantList sessions READ sessionsView NOTIFY sessionsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSigningUp READ isSigningUp NOTIFY isSigningUpChanged)
    /// A scan and its request are running: the scan button waits.
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool canSignUp READ canSignUp NOTIFY canSignUpChanged)

public:
    /// The repository, the session and the clock outlive the controller;
    /// picture paths are made absolute under `objectStoreBase`.
    ActivityDetailController(ActivityRepository& repository, const SessionReader& session, const Clock& clock,
                             QString objectStoreBase, QVariant argument, QObject* parent = nullptr);

    bool hasActivity() const { return _activity.has_value(); }
    const std::optional<ActivityModel>& activity() const { return _activity; }
    const QList<ActivityItemModel>& activityItems() const { return _activityItems; }
    const QHash<qint64, QString>& itemStages() const { return _itemStages; }
    const QList<qint64>& selectedItemIds() const { return _selectedItemIds; }
    std::optional<QString> getStageForItem(qint64 sessionId) const;
    QVariantMap activityView() const;
    QVariantList sessionsView() const;
    bool isLoading() const { return _isLoading; }
    bool isSigningUp() const { return _signingUp.isOn(); }
    bool isScanning() const { return _scanning.isOn(); }
    /// Strictly inside a window with both ends.
    bool canSignUp() const;

    Q_INVOKABLE void toggleItemSelection(const QString& sessionId);
    Q_INVOKABLE void signUp();
    Q_INVOKABLE void reloadAllData();
    Q_INVOKABLE void scanAndProcessQr();

    /// The load for the route argument, as the page runs it, for tests to await.
    QCoro::Task<> load();

    /// The translation key of a stage (upper-cased first), or the stage as
    /// received when it has none.
    static QString stageKey(const QString& stage);
    /// The fee with its currency's sign and two decimals ("HK$50.00", "¥12.50").
    static QString feeText(const ActivityItemModel& session);

signals:
    void activityChanged();
    void sessionsChanged();
    void isLoadingChanged();
    void isSigningUpChanged();
    void isScanningChanged();
    void canSignUpChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> handleArguments(Live live);
    QCoro::Task<QHash<qint64, QString>> resolveItemStages(ActivityModel activity, Live live);
    QCoro::Task<> doSignUp(Live live);
    QCoro::Task<> doScan(Live live);
    void setLoading(bool on);
    void showLoaded(const ActivityModel& activity, QList<ActivityItemModel> items, QHash<qint64, QString> stages);
    /// Tells the page when the window opens or closes.
    void watchWindow();

    ActivityRepository& _repository;
    const SessionReader& _session;
    const Clock& _clock;
    QString _objectStoreBase;
    QVariant _argument;
    std::optional<ActivityModel> _activity;
    QList<ActivityItemModel> _activityItems;
    QHash<qint64, QString> _itemStages;
    QList<qint64> _selectedItemIds;
    bool _isLoading = true;
    BusyFlag _signingUp;
    BusyFlag _scanning;
};

} // namespace nestvale
