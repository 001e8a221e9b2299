/*
 * Blocks a user on the server and shows the outcome in a snackbar, using a free coroutine that
 * holds only the repository pointer and the id.
 */
#include "block_controller.h"

#include "platform/feedback/feedback.h"
#include "repositories/user_repository.h"
#include "platform/http/app_error.h"

namespace nestvale {

namespace {

// Touches nothing of the controller after its await.
QCoro::Task<> block(UserRepository* users, qint64 userId)
{
    QString failure;
    try {
        co_await users->blockUser(userId);
        Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("用户已成功被拉黑"));
        co_return;
    } catch (...) {
        // currentErrorText() takes no argument, so it must run inside the handler, while the
        // exception is still the current one.
        failure = currentErrorText();
    }
    Feedback::instance().showSnackbar(QStringLiteral("操作失败"), failure);
}

} // namespace

BlockController::BlockController(UserRepository& users) : _users(&users) {}

QCoro::Task<> BlockController::blockUser(qint64 userId)
{
    // Not a coroutine itself: it passes the task on, so no coroutine frame keeps the controller's
    // address.
    return block(_users, userId);
}

} // namespace nestvale
