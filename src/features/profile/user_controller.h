#pragma once

#include "platform/controller/controller.h"

namespace nestvale {

class UserRepository;

/// The dashboard's user page controller. It holds no state and offers no
/// operation yet; the dashboard registers it so that a user page can look
/// it up with the signed-in user's repository at hand.
class UserController : public Controller
{
    Q_OBJECT

public:
    explicit UserController(UserRepository& users, QObject* parent = nullptr)
        : Controller(parent), _users(users)
    {
    }

private:
    [[maybe_unused]] UserRepository& _users;
};

} // namespace nestvale
