#pragma once

#include "models/activity/activity_item_model.h"
#include "models/activity/activity_model.h"
#include "models/activity/activity_sign_up_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class ActivityRepository;

/// The organiser's page of one activity: its sign-ups, page by page, with
/// the confirmation of a pending sign-up and of a confirmed sign-up's
/// payment; and its details and sessions, each session with its check-in
/// and verification codes shown as QR codes.
///
/// A payment confirmation takes every unpaid payment of the attendee for
/// the activity, whichever session it names. After a confirmation the
/// sign-ups are fetched again from their first page, behind the list's
/// spinner; the sessions are not. While a row's request runs, that row
/// offers no decision.
class ActivityDetailManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityDetailManagementBinding")
    Q_PROPERTY(bool hasActivity READ hasActivity CONSTANT)
    /// title, content, signUpStart, signUpEnd (local "yyyy-MM-dd HH:mm:ss.zzz",
    /// empty when absent).
    Q_PROPERTY(QVariantMap activity READ activityView CONSTANT)
    /// Rows with the roles signUpId (decimal text), nickname (empty when
    /// absent), avatarUrl (an address: a path under the object store's base;
    /// empty for none or another scheme), timeText, status and
    /// decision: "confirmSignUp", "confirmPayment", "confirmed", "paid" or
    /// "other" (the status shown as received).
    Q_PROPERTY(nestvale::ListModelBase* signUps READ signUps CONSTANT)
    /// Per session, in the server's order: id (decimal text), timeText,
    /// location, limitText, fee (empty for a free one; with its currency).
    Q_PROPERTY(QVariantList sessions READ sessionsView NOTIFY sessionsChanged)
    /// Why the sign-ups cannot be shown (an invalid route argument); empty otherwise.
    Q_PROPERTY(QString loadError READ loadError CONSTANT)
    /// Sign-up ids (decimal text) whose confirmation or payment confirmation
    /// runs, each mapped to true.
    Q_PROPERTY(QVariantMap runningRows READ runningRows NOTIFY runningRowsChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    /// The QR dialog: shown, text (the code), instruction, sessionId.
    Q_PROPERTY(QVariantMap qrDialog READ qrDialog NOTIFY qrDialogChanged)
    Q_PROPERTY(bool qrDialogShown READ qrDialogShown NOTIFY qrDialogChanged)

public:
    ActivityDetailManagementController(ActivityRepository& repository, QString objectStoreBase, QVariant argument,
                                       QObject* parent = nullptr);

    bool hasActivity() const { return _activity.has_value(); }
    const std::optional<ActivityModel>& activity() const { return _activity; }
    QVariantMap activityView() const;
    ListModelBase* signUps() const { return _signUps; }
    const QList<ActivitySignUpModel>& signUpList() const { return _signUps->items(); }
    const QList<ActivityItemModel>& sessionList() const { return _sessions; }
    QVariantList sessionsView() const;
    QString loadError() const { return _loadError; }
    QVariantMap runningRows() const;
    bool isRunning(qint64 signUpId) const { return _running.contains(signUpId); }
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int tab);
    QVariantMap qrDialog() const { return _qrDialog; }
    bool qrDialogShown() const { return _qrDialog.value(QStringLiteral("shown")).toBool(); }

    /// The first page of sign-ups and the sessions again.
    Q_INVOKABLE void fetchAllDetails();
    Q_INVOKABLE void confirmSignUp(const QString& signUpId);
    Q_INVOKABLE void confirmPayment(const QString& signUpId);
    Q_INVOKABLE void showCheckInQrCode(const QString& sessionId);
    Q_INVOKABLE void showWriteOffQrCode(const QString& sessionId);
    Q_INVOKABLE void closeQrDialog();

    /// Whether the loaded session with this id charges a fee.
    bool isPaidItem(qint64 sessionId) const;

    /// The runs behind the two buttons, for tests to await.
    QCoro::Task<> confirmSignUpNow(qint64 signUpId);
    QCoro::Task<> confirmPaymentNow(qint64 signUpId);

signals:
    void sessionsChanged();
    void runningRowsChanged();
    void currentTabChanged();
    void qrDialogChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<Page<ActivitySignUpModel>> loadPage(Live live, int pageNumber, int pageSize);
    QCoro::Task<> doConfirmSignUp(qint64 signUpId, Live live);
    QCoro::Task<> doConfirmPayment(qint64 signUpId, Live live);
    /// The sign-ups again from their first page, without the sessions; ends
    /// once they are in.
    QCoro::Task<> fetchSignUps(Live live);
    QString decisionOf(const ActivitySignUpModel& signUp) const;
    void setRunning(qint64 signUpId, bool on);
    void showQr(const QString& sessionId, bool checkIn);

    ActivityRepository& _repository;
    QString _objectStoreBase;
    QVariant _argument;
    std::optional<ActivityModel> _activity;
    PagedListModel<ActivitySignUpModel>* _signUps;
    QList<ActivityItemModel> _sessions;
    /// The next first page comes with the sessions (the page's first load).
    bool _withSessions = true;
    QString _loadError;
    QSet<qint64> _running;
    int _currentTab = 0;
    QVariantMap _qrDialog;
};

} // namespace nestvale
