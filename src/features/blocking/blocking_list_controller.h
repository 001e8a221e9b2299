#pragma once

#include "models/blocked_user_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace nestvale {

class BlockedUserList;
class UserRepository;

/// The user's block list: loaded once when the page opens, one unblock
/// request per entry at a time (its button waits for the answer).
class BlockingListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by BlockingListBinding")
    /// Rows with the roles entryId (the block entry's id in decimal),
    /// nickname, avatarUrl (an address, empty when none) and unblocking.
    Q_PROPERTY(nestvale::ListModelBase* blockedUsers READ blockedUsers CONSTANT)

public:
    /// The repository outlives the controller; avatar paths are shown
    /// under `objectStoreBase`.
    BlockingListController(UserRepository& users, QString objectStoreBase, QObject* parent = nullptr);
    ~BlockingListController() override;

    ListModelBase* blockedUsers() const;
    /// The entries shown, in the server's order.
    QList<BlockedUserModel> entries() const;
    /// An unblock of this entry is on its way.
    bool isUnblocking(qint64 id) const;

    /// Loads the whole list; a failure shows in a snackbar and keeps the rows.
    Q_INVOKABLE void fetchBlockedUsers();
    /// Removes the block entry with this id (BlockedUserModel::id in
    /// decimal); a second call while the first runs sends nothing.
    Q_INVOKABLE void unblockUser(const QString& id);

protected:
    void onInit() override;

private:
    BusyFlag& unblockFlag(qint64 id);

    UserRepository& _users;
    BlockedUserList* _list;
    std::map<qint64, std::unique_ptr<BusyFlag>> _unblocking;
};

} // namespace nestvale
