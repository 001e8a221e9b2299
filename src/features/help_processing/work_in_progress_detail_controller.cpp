/*
 * Runs the processing page of one help request: finds its process instance, loads the items and
 * their signature tasks, and sends the user's changes. The initial load stores the instance id,
 * and refreshes and changes depend on it. Assignments, status updates and new records go through
 * runChange() and end in refresh(), which replaces items and tasks. updateRows() then joins these
 * with the typed texts into card rows, and updateButtonStates() derives which records may be
 * added. The staff list and the record draft are kept apart from this cycle.
 */
#include "work_in_progress_detail_controller.h"

#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <QCoroTimer>

#include <chrono>
#include <vector>

namespace nestvale {

using namespace std::chrono_literals;

// The request arrives under the key "helpItem", as HelpManagementController::navigateToDetail()
// sends it; without that key _helpItem is a default-constructed item. Four busy flags share one
// signal because cardBusy() is worked out from all of them.
WorkInProgressDetailController::WorkInProgressDetailController(ContentRepository& contents,
                                                               TenantRepository& tenants, AuthService& session,
                                                               QString objectStoreBase, const QVariant& argument,
                                                               QObject* parent)
    : Controller(parent), _contents(contents), _tenants(tenants), _session(session),
      _helpItem(argument.toMap().value(QStringLiteral("helpItem")).value<HelpItemModel>()),
      _addingNormal([this] { emit busyFlagsChanged(); }), _assigning([this] { emit busyFlagsChanged(); }),
      _updating([this] { emit busyFlagsChanged(); }), _creatingFinish([this] { emit busyFlagsChanged(); })
{
    _rows = new HeldListModel<ProcessItemRow>(
        processItemRoles(objectStoreBase), [](const ProcessItemRow& r) { return r.item.id; }, this);
    using S = Role<TenantStaff>;
    QList<S> staffRoles{
        S{"userId", [](const TenantStaff& s) { return QVariant(QString::number(s.userId)); }},
        S{"nickname", [](const TenantStaff& s) { return QVariant(s.nickname); }},
        S{"avatarUrl",
          [objectStoreBase](const TenantStaff& s) {
              return QVariant(oss::mediaAddress(s.avatarUri.value_or(QString()), objectStoreBase));
          }},
    };
    _filteredStaff = new HeldListModel<TenantStaff>(std::move(staffRoles), &TenantStaff::userId, this);
}

QVariantMap WorkInProgressDetailController::helpItemMap() const
{
    // Both the user and its id can be missing, so both are tested before the id is read below.
    const bool hasPublisher = _helpItem.pubUser && _helpItem.pubUser->userId;
    return {{"helpId", QString::number(_helpItem.id)},
            {"publisher", hasPublisher ? QString::number(*_helpItem.pubUser->userId) : QStringLiteral("N/A")},
            {"publishedAt", minuteText(_helpItem.createTime)},
            {"content", _helpItem.content},
            {"contact", _helpItem.pubUserContact},
            {"address", _helpItem.contactDetailAddress}};
}

bool WorkInProgressDetailController::cardBusy() const
{
    // Loading, staff, signing and picking have flags of their own that do not make a card busy.
    return _assigning.isOn() || _updating.isOn() || _creatingFinish.isOn() || _addingNormal.isOn();
}

void WorkInProgressDetailController::onInit()
{
    startInitialLoad();
}

void WorkInProgressDetailController::onClose()
{
    _recordTexts.clear();
    _staffSearch.clear();
}

void WorkInProgressDetailController::setIsLoading(bool on)
{
    if (_isLoading == on) return;
    _isLoading = on;
    emit isLoadingChanged();
}

void WorkInProgressDetailController::startInitialLoad()
{
    ActionOptions options;
    // refreshDetails() reads this flag to avoid starting a second lookup while one runs.
    options.flag = &_loadFlag;
    runBackground(QStringLiteral("Help processing"),
                  [this](Live live) { return initializeAndFetchItems(live); }, options);
}

QCoro::Task<> WorkInProgressDetailController::initializeAndFetchItems(Live live)
{
    setIsLoading(true);
    setErrorMessage({});
    try {
        const QList<ProcessInstanceModel> instances =
            co_await live(_contents.getProcessInstances(_helpItem.id));
        // An empty answer is thrown as an error so that it takes the same path as a failed
        // request: message, snackbar, loading ended.
        if (instances.isEmpty()) throw AppError(QStringLiteral("未找到该求助的处理实例。"));
        // With several instances the first one in the reply is used for the whole page.
        _processInstanceId = instances.first().id;
    } catch (const ActionAbandoned&) {
        // An abandoned load is not a failure to report, so it skips the message and the snackbar.
        throw;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("加载初始化数据失败: ") + errorText(e);
        setErrorMessage(text);
        Feedback::instance().showSnackbar(QStringLiteral("加载失败"), text);
        setIsLoading(false);
        // Going on to refresh() without an id would fail there as well and replace this message
        // with a second one.
        co_return;
    }
    // refresh() turns a failed request into the page's error message itself instead of throwing it
    // on, so the loading state ends below in that case too.
    co_await refresh(live);
    setIsLoading(false);
}

void WorkInProgressDetailController::refreshDetails()
{
    // Without an instance there is nothing to refresh: look it up again.
    if (!_processInstanceId) {
        if (!_loadFlag.isOn()) startInitialLoad();
        return;
    }
    runBackground(QStringLiteral("Help processing refresh"), [this](Live live) { return refresh(live); });
}

QCoro::Task<> WorkInProgressDetailController::refresh(Live live)
{
    try {
        if (!_processInstanceId) throw AppError(QStringLiteral("未找到该求助的处理实例。"));
        // The server is asked from the viewpoint of the current account: a tenant handles the
        // request, another account published it.
        const QString role = _session.isTenant() ? QStringLiteral("PROCESSOR") : QStringLiteral("PUBLISHER");
        QList<ProcessInstanceItemModel> items =
            co_await live(_contents.getProcessInstanceItems(_helpItem.id, *_processInstanceId, role));
        // The items are shown before their tasks arrive, for now with the tasks of the last
        // refresh. They are passed as a copy because the loop below still reads them.
        setItems(items);

        // The signature tasks of the accepted items, asked for all at once.
        QList<qint64> asked;
        // A std::vector, since a QCoro task can be moved but not copied. `asked` runs parallel to
        // it: with items 7 (INIT), 8 and 9 (both ACCEPTED), asked is {8, 9} and fetches[1] belongs
        // to item 9.
        std::vector<QCoro::Task<QList<SignatureTask>>> fetches;
        for (const ProcessInstanceItemModel& item : std::as_const(items)) {
            if (item.status != QLatin1String("ACCEPTED")) continue;
            asked.append(item.id);
            fetches.push_back(_contents.getSignatureTasks(item.id));
        }
        QHash<qint64, QList<SignatureTask>> pending;
        QHash<qint64, QList<SignatureTask>> completed;
        std::exception_ptr failure;
        // Every started request is awaited even after one fails, and the first error is kept for
        // the rethrow below.
        for (size_t i = 0; i < fetches.size(); ++i) {
            try {
                const QList<SignatureTask> tasks = co_await live(std::move(fetches[i]));
                QList<SignatureTask> mine;
                QList<SignatureTask> given;
                for (const SignatureTask& t : tasks) {
                    // An unsigned task counts only if it is the current user's. A signed one
                    // counts for whoever signed, provided it has a picture; the remaining tasks
                    // appear in neither list.
                    if (t.mine && !t.signed_) mine.append(t);
                    if (t.signed_ && t.signResource) given.append(t);
                }
                if (!mine.isEmpty()) pending.insert(asked.at(qsizetype(i)), mine);
                if (!given.isEmpty()) completed.insert(asked.at(qsizetype(i)), given);
            } catch (const ActionAbandoned&) {
                throw;
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        // Thrown before the members are assigned, so pending and completed tasks are replaced
        // together or not at all.
        if (failure) std::rethrow_exception(failure);
        _pending = pending;
        _completed = completed;
        // The rows built in setItems() still carried the earlier tasks, so they are built again.
        updateRows();
        updateButtonStates();
        // The page is whole again: its error goes, and with it the hidden add button.
        setErrorMessage({});
    } catch (const ActionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("刷新处理记录失败: ") + errorText(e);
        setErrorMessage(text);
        Feedback::instance().showSnackbar(QStringLiteral("刷新失败"), text);
    }
}

void WorkInProgressDetailController::setItems(QList<ProcessInstanceItemModel> items)
{
    // Has to run before updateRows(), which reads the texts and revisions settled here.
    _recordTexts.follow(items);
    _items = std::move(items);
    updateRows();
    emit itemsChanged();
}

void WorkInProgressDetailController::updateRows()
{
    QList<ProcessItemRow> rows;
    // value() gives an empty list for an item without tasks, so items that are not accepted need
    // no special case.
    for (const ProcessInstanceItemModel& item : std::as_const(_items))
        rows.append(ProcessItemRow{item, _pending.value(item.id), _completed.value(item.id),
                                   _recordTexts.text(item.id).value_or(QString()),
                                   _recordTexts.revision(item.id)});
    _rows->setRows(rows);
}

void WorkInProgressDetailController::updateButtonStates()
{
    bool canAdd = false;
    bool canFinish = false;
    // The last item decides: a FINISH item, or no item at all, rules out both buttons. Otherwise a
    // record can be added, and the finish record waits until no item is INIT or IN_PROGRESS. For
    // example, ACCEPTED followed by INIT gives add but not finish, and two ACCEPTED items give
    // both.
    if (!_items.isEmpty() && _items.last().type != QLatin1String("FINISH")) {
        canAdd = true;
        canFinish = true;
        for (const ProcessInstanceItemModel& item : std::as_const(_items))
            if (item.status == QLatin1String("INIT") || item.status == QLatin1String("IN_PROGRESS"))
                canFinish = false;
    }
    // One signal covers both states, sent only if at least one of them changed.
    if (canAdd == _canAddNormalItem && canFinish == _canCreateFinishItem) return;
    _canAddNormalItem = canAdd;
    _canCreateFinishItem = canFinish;
    emit buttonStatesChanged();
}

std::optional<QString> WorkInProgressDetailController::recordText(qint64 itemId) const
{
    return _recordTexts.text(itemId);
}

void WorkInProgressDetailController::setRecordText(const QString& itemId, const QString& text)
{
    // An id that cannot be read is dropped here, and one that has no text yet is ignored by set().
    if (const std::optional<qint64> id = routeargument::idFromQml(itemId)) _recordTexts.set(*id, text);
}

void WorkInProgressDetailController::setStaffSearchText(const QString& text)
{
    if (_staffSearch == text) return;
    _staffSearch = text;
    emit staffSearchTextChanged();
    filterStaff(text);
}

void WorkInProgressDetailController::filterStaff(const QString& query)
{
    // An empty query brings back the whole list. Otherwise both sides are compared in lower case,
    // so "AN" finds "Dana".
    if (query.isEmpty()) {
        _filteredStaff->setRows(_staff);
        return;
    }
    QList<TenantStaff> out;
    const QString lower = query.toLower();
    for (const TenantStaff& s : std::as_const(_staff))
        if (s.nickname.toLower().contains(lower)) out.append(s);
    _filteredStaff->setRows(out);
}

void WorkInProgressDetailController::fetchStaffList()
{
    // The account id doubles as the tenant id, so a missing one and one that is not a number each
    // stop here with their own message.
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account || account->accountId.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法获取当前服务号账户信息"));
        return;
    }
    bool ok = false;
    // toLongLong() returns 0 for bad text, so `ok` decides and not the value.
    const qint64 tenantId = account->accountId.toLongLong(&ok);
    if (!ok) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("当前服务号ID格式不正确"));
        return;
    }
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("加载员工列表失败: "));
    options.flag = &_staffFlag;
    runBackground(QStringLiteral("Staff list"), [this, tenantId](Live live) { return loadStaff(live, tenantId); },
                  options);
}

QCoro::Task<> WorkInProgressDetailController::loadStaff(Live live, qint64 tenantId)
{
    // Set by hand for the page, so both the failure path and the normal end have to reset it and
    // signal.
    _isLoadingStaff = true;
    emit isLoadingStaffChanged();
    try {
        _staff = co_await live(_tenants.getTenantStaffs(tenantId));
        // A search typed meanwhile applies once it changes again.
        _filteredStaff->setRows(_staff);
    } catch (const ActionAbandoned&) {
        throw;
    } catch (...) {
        _isLoadingStaff = false;
        emit isLoadingStaffChanged();
        // Thrown on so that the snackbar options set in fetchStaffList() apply to it.
        throw;
    }
    _isLoadingStaff = false;
    emit isLoadingStaffChanged();
}

void WorkInProgressDetailController::runChange(QString what, BusyFlag& flag, QString failurePrefix,
                                               std::function<QCoro::Task<>(Live)> body)
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("操作失败"), std::move(failurePrefix));
    // The action keeps the address, so the flag has to outlive it; callers pass members of this
    // controller.
    options.flag = &flag;
    runAction(std::move(what), std::move(body), options);
}

void WorkInProgressDetailController::assignProcessor(const QString& itemId, const QString& userId)
{
    const std::optional<qint64> itemOrNone = routeargument::idFromQml(itemId);
    const std::optional<qint64> userOrNone = routeargument::idFromQml(userId);
    // A missing id or instance ends the call quietly. The values are then copied, so the action
    // works with those of the moment it was asked for, whatever changes meanwhile.
    if (!itemOrNone || !userOrNone || !_processInstanceId) return;
    const qint64 item = *itemOrNone;
    const qint64 user = *userOrNone;
    const qint64 instance = *_processInstanceId;
    runChange(QStringLiteral("Processor assignment"), _assigning, QStringLiteral("分配处理人时发生错误: "),
              [this, item, user, instance](Live live) -> QCoro::Task<> {
                  // A refusal in the envelope fails here: no success is shown for it.
                  co_await live(_contents.assignProcessor(_helpItem.id, instance, item, user));
                  Feedback::instance().showSnackbar(QStringLiteral("成功"),
                                                    QStringLiteral("处理人已成功分配，正在刷新..."));
                  co_await live(QCoro::sleepFor(500ms));
                  co_await refresh(live);
              });
}

void WorkInProgressDetailController::updateItemStatus(const QString& itemId, const QString& status,
                                                      const QVariant& content)
{
    const std::optional<qint64> itemOrNone = routeargument::idFromQml(itemId);
    if (!itemOrNone || !_processInstanceId) return;
    const qint64 item = *itemOrNone;
    const qint64 instance = *_processInstanceId;
    std::optional<QString> text;
    // Undefined or null from QML means no content is given. An empty string is different: it is
    // passed on as text.
    if (content.isValid() && !content.isNull()) text = content.toString();
    runChange(QStringLiteral("Item status"), _updating, QStringLiteral("更新状态时发生错误: "),
              [this, item, instance, status, text](Live live) -> QCoro::Task<> {
                  // If this throws, markSent() is not reached and the text typed on the card
                  // survives the next refresh of an unchanged item.
                  co_await live(
                      _contents.updateProcessInstanceItemStatus(_helpItem.id, instance, item, status, text));
                  // Sent: the field shows the server's text from the next refresh on.
                  _recordTexts.markSent(item);
                  Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("状态已更新为: ") +
                                                                                status +
                                                                                QStringLiteral(", 正在刷新..."));
                  co_await live(QCoro::sleepFor(800ms));
                  co_await refresh(live);
              });
}

void WorkInProgressDetailController::completeItem(const QString& itemId)
{
    const std::optional<qint64> id = routeargument::idFromQml(itemId);
    // An unknown item gives no text and ends silently below, while a known item with blank text
    // gets a tip.
    const std::optional<QString> text = id ? _recordTexts.completion(*id) : std::nullopt;
    if (!text) return;
    if (text->isEmpty()) {
        Feedback::instance().showSnackbar(tr_(QStringLiteral("tip")), tr_(QStringLiteral("process_record_empty_tip")));
        return;
    }
    // The trimmed text is what goes out: " done " is sent as "done".
    updateItemStatus(itemId, QStringLiteral("ACCEPTED"), *text);
}

void WorkInProgressDetailController::addRecord(ProcessRecordRequest request)
{
    if (!_processInstanceId) return;
    const qint64 instance = *_processInstanceId;
    // The type picks the action's name, its busy flag and both messages, so a normal and a finish
    // record show as busy separately.
    const bool finish = request.type == QLatin1String("FINISH");
    const QString done = finish ? QStringLiteral("已创建结束事项，流程即将完成") : QStringLiteral("处理记录已添加");
    runChange(finish ? QStringLiteral("Finish record") : QStringLiteral("Normal record"),
              finish ? _creatingFinish : _addingNormal,
              finish ? QStringLiteral("创建结束事项时发生错误: ") : QStringLiteral("添加记录时发生错误: "),
              [this, instance, request, done](Live live) -> QCoro::Task<> {
                  co_await live(_contents.addProcessInstanceItem(_helpItem.id, instance, request.content,
                                                                 request.files, request.type, &cancelToken()));
                  Feedback::instance().showSnackbar(QStringLiteral("成功"), done);
                  co_await refresh(live);
              });
}

std::optional<SignatureTask> WorkInProgressDetailController::pendingTask(qint64 taskId) const
{
    // Covers the unsigned tasks of the current user from the last complete refresh. The task is
    // returned as a copy, so it stays valid when _pending is replaced.
    for (const QList<SignatureTask>& tasks : _pending)
        for (const SignatureTask& t : tasks)
            if (t.id == taskId) return t;
    return std::nullopt;
}

void WorkInProgressDetailController::navigateToSignaturePage(const QString& taskId)
{
    const std::optional<qint64> id = routeargument::idFromQml(taskId);
    const std::optional<SignatureTask> task = id ? pendingTask(*id) : std::nullopt;
    if (!task) return;
    const QVariantMap argument{{QStringLiteral("task"), QVariant::fromValue(*task)}};
    ActionOptions options;
    options.flag = &_signing;
    runBackground(
        QStringLiteral("Signature"),
        [this, argument](Live live) -> QCoro::Task<> {
            const QVariant result = co_await live(Router::instance().toNamed(Routes::signature(), argument));
            // Leaving the signature page with another result, or none, changes nothing here.
            if (result.toString() != QLatin1String("refresh")) co_return;
            co_await refresh(live);
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("签名已成功提交！"));
            // Comes after the refresh because it judges the reloaded items: the request is
            // complete once the last item is the FINISH record and is signed.
            if (_items.isEmpty() || _items.last().type != QLatin1String("FINISH") || !_items.last().signed_)
                co_return;
            Feedback::instance().showSnackbar(QStringLiteral("求助已完成"), QStringLiteral("此求助的所有流程均已完成。"),
                                              Feedback::SnackbarPlace::Bottom);
            co_await live(QCoro::sleepFor(2s));
            // "refresh" is the result HelpManagementController::navigateToDetail() waits for to
            // reload its lists.
            closeOwnRoute(QStringLiteral("refresh"));
        },
        options);
}

QVariantList WorkInProgressDetailController::draftFiles() const
{
    return _draft.filesForPage();
}

void WorkInProgressDetailController::startDraft()
{
    // A draft that was already empty sends no signal.
    if (_draft.clear()) emit draftFilesChanged();
}

void WorkInProgressDetailController::pickDraftPictures()
{
    ActionOptions options;
    // Pictures and video share this flag, as both add to the same draft.
    options.flag = &_picking;
    runBackground(
        QStringLiteral("Record pictures"),
        [this](Live live) -> QCoro::Task<> {
            const QStringList paths = co_await live(MediaPicker::instance().pickPictureFiles(tr_("image")));
            // An empty pick adds nothing, so the page is not told to read the files again.
            if (_draft.add(paths)) emit draftFilesChanged();
        },
        options);
}

void WorkInProgressDetailController::pickDraftVideo()
{
    ActionOptions options;
    options.flag = &_picking;
    runBackground(
        QStringLiteral("Record video"),
        [this](Live live) -> QCoro::Task<> {
            const VideoPick pick = co_await live(MediaPicker::instance().pickVideo(QStringLiteral("video")));
            // The path is optional, so it is tested before it is read.
            if (pick.path && _draft.add({*pick.path})) emit draftFilesChanged();
        },
        options);
}

void WorkInProgressDetailController::removeDraftFile(int index)
{
    if (_draft.removeAt(index)) emit draftFilesChanged();
}

bool WorkInProgressDetailController::submitDraft(const QString& text, bool finish)
{
    // Checked before take(), which empties the draft: after a refusal the chosen files are still
    // there.
    if (!ProcessRecordDraft::accepts(text)) {
        Feedback::instance().showSnackbar(tr_(QStringLiteral("tip")), tr_(QStringLiteral("content_empty_error")));
        return false;
    }
    ProcessRecordRequest request = _draft.take(text, finish);
    // The files have left the draft already, so the page is told now and not when the request
    // ends.
    emit draftFilesChanged();
    addRecord(std::move(request));
    // True means the record was handed to addRecord(), not that the server took it; a failure is
    // reported later through runChange().
    return true;
}

} // namespace nestvale
