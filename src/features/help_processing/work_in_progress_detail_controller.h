#pragma once

#include "features/help_processing/item_record_texts.h"
#include "features/help_processing/process_item_rows.h"
#include "features/help_processing/process_record_draft.h"
#include "models/help/help_item_model.h"
#include "models/help/process_instance_item_model.h"
#include "models/help/signature_task.h"
#include "models/tenant_staff.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AuthService;
class ContentRepository;
class TenantRepository;

/// The handling of one help request: the items of its process instance,
/// assigning their processors, starting and completing them, adding records
/// and the finish record, and signing.
class WorkInProgressDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by WorkInProgressDetailBinding")
    /// helpId, publisher (user id or "N/A"), publishedAt, content, contact, address.
    Q_PROPERTY(QVariantMap helpItem READ helpItemMap CONSTANT)
    /// Rows: itemId, creatorId, content, status, type, processorId (empty
    /// without one), updatedAt (empty unless later than the creation),
    /// signed, media (url, type), pending (taskId, label), completed
    /// (label, url), recordText, textRevision.
    Q_PROPERTY(nestvale::ListModelBase* processItems READ processItems CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QString lastItemType READ lastItemType NOTIFY itemsChanged)
    Q_PROPERTY(QString lastItemStatus READ lastItemStatus NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canAddNormalItem READ canAddNormalItem NOTIFY buttonStatesChanged)
    Q_PROPERTY(bool canCreateFinishItem READ canCreateFinishItem NOTIFY buttonStatesChanged)
    Q_PROPERTY(bool isAddingNormalItem READ isAddingNormalItem NOTIFY busyFlagsChanged)
    Q_PROPERTY(bool isAssigningProcessor READ isAssigningProcessor NOTIFY busyFlagsChanged)
    Q_PROPERTY(bool isUpdatingStatus READ isUpdatingStatus NOTIFY busyFlagsChanged)
    Q_PROPERTY(bool isCreatingFinishItem READ isCreatingFinishItem NOTIFY busyFlagsChanged)
    /// Any of the four changes runs: the cards' processor, start and complete wait.
    Q_PROPERTY(bool cardBusy READ cardBusy NOTIFY busyFlagsChanged)
    /// The staff shown in the processor choice: userId (text), nickname,
    /// avatarUrl (an address).
    Q_PROPERTY(nestvale::ListModelBase* filteredStaffList READ filteredStaff CONSTANT)
    Q_PROPERTY(bool isLoadingStaff READ isLoadingStaff NOTIFY isLoadingStaffChanged)
    Q_PROPERTY(QString staffSearchText READ staffSearchText WRITE setStaffSearchText NOTIFY staffSearchTextChanged)
    /// The files chosen in the open add-record dialog: path, url, isVideo.
    Q_PROPERTY(QVariantList draftFiles READ draftFiles NOTIFY draftFilesChanged)

public:
    /// `argument`: a map whose "helpItem" is the HelpItemModel. Pictures'
    /// paths are made absolute under `objectStoreBase`.
    WorkInProgressDetailController(ContentRepository& contents, TenantRepository& tenants, AuthService& session,
                                   QString objectStoreBase, const QVariant& argument, QObject* parent = nullptr);

    QVariantMap helpItemMap() const;
    ListModelBase* processItems() const { return _rows; }
    const QList<ProcessInstanceItemModel>& items() const { return _items; }
    int itemCount() const { return int(_items.size()); }
    QString lastItemType() const { return _items.isEmpty() ? QString() : _items.last().type; }
    QString lastItemStatus() const { return _items.isEmpty() ? QString() : _items.last().status; }
    bool isLoading() const { return _isLoading; }
    bool canAddNormalItem() const { return _canAddNormalItem; }
    bool canCreateFinishItem() const { return _canCreateFinishItem; }
    bool isAddingNormalItem() const { return _addingNormal.isOn(); }
    bool isAssigningProcessor() const { return _assigning.isOn(); }
    bool isUpdatingStatus() const { return _updating.isOn(); }
    bool isCreatingFinishItem() const { return _creatingFinish.isOn(); }
    bool cardBusy() const;
    ListModelBase* filteredStaff() const { return _filteredStaff; }
    const QList<TenantStaff>& staffList() const { return _staff; }
    bool isLoadingStaff() const { return _isLoadingStaff; }
    QString staffSearchText() const { return _staffSearch; }
    void setStaffSearchText(const QString& text);
    QVariantList draftFiles() const;
    /// The record text held for an item; none before its first refresh.
    std::optional<QString> recordText(qint64 itemId) const;
    const QHash<qint64, QList<SignatureTask>>& pendingSignatureTasks() const { return _pending; }
    const QHash<qint64, QList<SignatureTask>>& completedSignatures() const { return _completed; }

    /// Items, record texts, signature tasks and button states again; before
    /// the help's process instance is known, the instance is looked up first.
    Q_INVOKABLE void refreshDetails();
    Q_INVOKABLE void filterStaff(const QString& query);
    Q_INVOKABLE void fetchStaffList();
    /// Item and user ids as decimal text, as the page holds them.
    Q_INVOKABLE void assignProcessor(const QString& itemId, const QString& userId);
    Q_INVOKABLE void updateItemStatus(const QString& itemId, const QString& status,
                                      const QVariant& content = {});
    /// The card's complete button: the held record text, trimmed, must not be empty.
    Q_INVOKABLE void completeItem(const QString& itemId);
    /// What the user typed in an item's record field.
    Q_INVOKABLE void setRecordText(const QString& itemId, const QString& text);
    /// Sends a normal or the finish record, then refreshes.
    void addRecord(ProcessRecordRequest request);
    Q_INVOKABLE void navigateToSignaturePage(const QString& taskId);

    /// The add-record dialog: a fresh start, its pickers, and its submit
    /// (false while the text is blank: the dialog stays open).
    Q_INVOKABLE void startDraft();
    Q_INVOKABLE void pickDraftPictures();
    Q_INVOKABLE void pickDraftVideo();
    Q_INVOKABLE void removeDraftFile(int index);
    Q_INVOKABLE bool submitDraft(const QString& text, bool finish);

signals:
    void itemsChanged();
    void isLoadingChanged();
    void buttonStatesChanged();
    void busyFlagsChanged();
    void isLoadingStaffChanged();
    void staffSearchTextChanged();
    void draftFilesChanged();

protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<> initializeAndFetchItems(Live live);
    QCoro::Task<> refresh(Live live);
    QCoro::Task<> loadStaff(Live live, qint64 tenantId);
    void startInitialLoad();
    void setIsLoading(bool on);
    void setItems(QList<ProcessInstanceItemModel> items);
    void updateRows();
    void updateButtonStates();
    void runChange(QString what, BusyFlag& flag, QString failurePrefix,
                   std::function<QCoro::Task<>(Live)> body);
    std::optional<SignatureTask> pendingTask(qint64 taskId) const;

    ContentRepository& _contents;
    TenantRepository& _tenants;
    AuthService& _session;
    HelpItemModel _helpItem;
    std::optional<qint64> _processInstanceId;
    QList<ProcessInstanceItemModel> _items;
    HeldListModel<ProcessItemRow>* _rows;
    bool _isLoading = true;
    QHash<qint64, QList<SignatureTask>> _pending;
    QHash<qint64, QList<SignatureTask>> _completed;
    QList<TenantStaff> _staff;
    HeldListModel<TenantStaff>* _filteredStaff;
    bool _isLoadingStaff = false;
    QString _staffSearch;
    ItemRecordTexts _recordTexts;
    BusyFlag _addingNormal;
    BusyFlag _assigning;
    BusyFlag _updating;
    BusyFlag _creatingFinish;
    BusyFlag _loadFlag;
    BusyFlag _staffFlag;
    BusyFlag _signing;
    BusyFlag _picking;
    bool _canAddNormalItem = false;
    bool _canCreateFinishItem = false;
    ProcessRecordDraft _draft;
};

} // namespace nestvale
