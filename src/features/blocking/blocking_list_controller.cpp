/*
 * Loads the block list and lets the user take entries off it. onInit() starts a fetch whose answer
 * replaces all rows at once; unblockUser() runs a separate action for one entry and removes its
 * row on success. The flags in _unblocking hold the truth about running requests: a flag's
 * callback updates the mark on its row, and a new fetch copies the flag's state into the fresh
 * rows.
 */
#include "blocking_list_controller.h"

#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/list/record_list_model.h"
#include "platform/navigation/route_argument.h"
#include "repositories/user_repository.h"

namespace nestvale {

namespace {

// Joins the server's entry with page state that the server does not know.
struct BlockedRow
{
    BlockedUserModel entry;
    bool unblocking = false;
};

} // namespace

/// The rows of the block list; the controller changes them in place.
class BlockedUserList final : public RecordListModel<BlockedRow, qint64, ListModelBase>
{
public:
    // Ids go to QML as text because a JavaScript number is exact only up to 2^53; unblockUser()
    // parses them back. The base address is captured by value, as the getter is used long after
    // the constructor's parameter is gone.
    BlockedUserList(const QString& objectStoreBase, QObject* parent)
        : RecordListModel(
              {
                  {"entryId", [](const BlockedRow& r) { return QVariant(QString::number(r.entry.id)); }},
                  {"nickname", [](const BlockedRow& r) { return QVariant(r.entry.userNickname); }},
                  {"avatarUrl",
                   [objectStoreBase](const BlockedRow& r) {
                       // An entry without an avatar passes an empty text to mediaAddress().
                       return QVariant(oss::mediaAddress(r.entry.userAvatarUri.value_or(QString()), objectStoreBase));
                   }},
                  {"unblocking", [](const BlockedRow& r) { return QVariant(r.unblocking); }},
              },
              [](const BlockedRow& r) { return r.entry.id; }, parent)
    {
        // The whole list comes in one answer; the page shows its spinner
        // until then. Failures go to a snackbar, never into the list.
        setAtEnd(true);
        setLoading(true);
    }

    void setRows(QList<BlockedRow> rows) { replaceRows(std::move(rows)); }
    using ListModelBase::setLoading;
};

BlockingListController::BlockingListController(UserRepository& users, QString objectStoreBase, QObject* parent)
    : Controller(parent), _users(users), _list(new BlockedUserList(objectStoreBase, this))
{
}

BlockingListController::~BlockingListController() = default;

ListModelBase* BlockingListController::blockedUsers() const
{
    return _list;
}

QList<BlockedUserModel> BlockingListController::entries() const
{
    QList<BlockedUserModel> out;
    for (const BlockedRow& row : _list->items())
        out.append(row.entry);
    return out;
}

bool BlockingListController::isUnblocking(qint64 id) const
{
    // Looks up with find(), since operator[] would add an empty entry for each id asked about. An
    // id without a flag counts as not unblocking.
    const auto it = _unblocking.find(id);
    return it != _unblocking.end() && it->second->isOn();
}

void BlockingListController::onInit()
{
    fetchBlockedUsers();
}

void BlockingListController::fetchBlockedUsers()
{
    runAction(
        QStringLiteral("Block list"),
        [this](Live live) -> QCoro::Task<> {
            // The constructor has already set this for the first load; a later fetch needs it set
            // again.
            _list->setLoading(true);
            try {
                const QList<BlockedUserModel> fetched = co_await live(_users.getBlockedUsers());
                QList<BlockedRow> rows;
                // Asking the flag keeps the mark across a reload: if entry 7 is still being
                // unblocked when the answer arrives, its new row starts with unblocking set.
                for (const BlockedUserModel& entry : fetched)
                    rows.append({entry, isUnblocking(entry.id)});
                _list->setRows(std::move(rows));
            } catch (const std::exception& e) {
                // The rows are replaced only after a successful answer, so a failed reload leaves
                // the earlier list on show.
                Feedback::instance().showSnackbar(QStringLiteral("获取失败"), errorText(e));
            }
            // Reached after a success and after a caught error alike, so neither leaves the
            // spinner running.
            _list->setLoading(false);
        });
}

BusyFlag& BlockingListController::unblockFlag(qint64 id)
{
    // For a new id, operator[] inserts a null pointer that is filled below. The flag lives behind
    // a unique_ptr, so its address, which a running action holds, stays the same when the map
    // grows.
    std::unique_ptr<BusyFlag>& flag = _unblocking[id];
    if (!flag) {
        // The callback captures the id, not a row, because a fetch may have replaced the rows by
        // the time the flag changes.
        flag = std::make_unique<BusyFlag>([this, id] {
            const bool on = isUnblocking(id);
            _list->updateWhere(id, [on](BlockedRow& row) { row.unblocking = on; });
        });
    }
    return *flag;
}

void BlockingListController::unblockUser(const QString& id)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(id);
    // Text that does not parse as an id ends the call without a message or a request.
    if (!parsed) return;
    const qint64 entryId = *parsed;
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("操作失败");
    // Each entry brings its own flag, so unblocking one does not mark another as busy.
    options.flag = &unblockFlag(entryId);
    runAction(
        QStringLiteral("Unblock"),
        [this, entryId](Live live) -> QCoro::Task<> {
            // If this throws, the lines below are skipped: the row stays, and the failure goes to
            // the snackbar set up in the options.
            co_await live(_users.unblockUser(entryId));
            // Repeats until nothing is left to remove, so an entry that the list holds twice
            // disappears completely.
            while (_list->removeById(entryId)) {
            }
            Feedback::instance().showSnackbar(QStringLiteral("成功"),
                                              QStringLiteral("用户已成功从黑名单中移除"));
        },
        options);
}

} // namespace nestvale
