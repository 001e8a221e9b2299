#pragma once

#include <QCoroTask>
#include <QtGlobal>

namespace nestvale {

class UserRepository;

/// The app-wide block action of the user menus. Keeps no state.
class BlockController
{
public:
    /// The repository outlives the controller.
    explicit BlockController(UserRepository& users);

    /// Blocks the user with this id and tells the outcome in a snackbar.
    /// Completes when the server has answered; never throws.
    QCoro::Task<> blockUser(qint64 userId);

private:
    UserRepository* _users;
};

} // namespace nestvale
