/*
 * Turns a tap on an avatar into a sheet with two choices, chat or block. showUserOptions gathers
 * the id, the account and the block action from the registry; showFor takes them as plain
 * arguments, so it does not depend on the registry itself. The sheet is awaited in a detached
 * task, and the tap returns to QML without waiting for the choice.
 */
#include "user_avatar_menu.h"

#include "features/blocking/block_controller.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/registry/service_registry.h"
#include "features/chat/chat_route.h"
#include "services/auth_service.h"

namespace nestvale {

Conversation UserAvatarMenu::conversationWith(qint64 userId, const QString& nickname, const QString& avatarUrl,
                                              const Account& owner)
{
    Conversation c;
    c.chatTargetId = QString::number(userId);
    c.nickname = nickname;
    c.avatarUri = avatarUrl;
    c.isGroup = false;
    c.unreadCount = 0;
    c.ownerId = owner.accountId;
    c.ownerType = owner.type;
    return c;
}

void UserAvatarMenu::showUserOptions(const QString& userId, const QString& nickname, const QString& avatarUrl)
{
    // The text is parsed to a 64-bit number first; if that fails, no sheet opens.
    const std::optional<qint64> parsed = routeargument::idFromQml(userId);
    if (!parsed) return;
    const qint64 id = *parsed;
    ServiceRegistry& registry = ServiceRegistry::instance();
    AuthService* session = registry.tryFind<AuthService>();
    BlockController* blocker = registry.tryFind<BlockController>();
    // The block action reports its own success or failure.
    auto block = [blocker](qint64 user) {
        // Without a registered block controller the entry is still offered, but choosing it does
        // nothing.
        if (blocker) runDetached(blocker->blockUser(user), QStringLiteral("Block user"));
    };
    // A missing session is passed on as no owner, which showFor treats like nobody being signed
    // in.
    runDetached(showFor(session ? session->currentLocalAccount() : std::nullopt, block, id, nickname, avatarUrl),
                QStringLiteral("User options"));
}

QCoro::Task<> UserAvatarMenu::showFor(std::optional<Account> owner, std::function<void(qint64)> block, qint64 userId,
                                      QString nickname, QString avatarUrl)
{
    if (!owner) co_return; // nobody signed in: the tap does nothing
    // A record without its user (shown as 0) names nobody to chat with or block.
    if (userId <= 0) co_return;
    // Built before the sheet opens, so the chat belongs to the account current at the tap even if
    // that changes while the sheet is up.
    const Conversation chat = conversationWith(userId, nickname, avatarUrl, *owner);
    QStringList entries;
    entries << tr_(QStringLiteral("chat_action")) << QStringLiteral("拉黑");
    // Built before the await: this compiler cannot keep literals across it.
    QStringList icons;
    // Icons pair with entries by position, so both lists must keep the same order and length.
    icons << QStringLiteral("chat_bubble_outline") << QStringLiteral("block");
    const int chosen = co_await Feedback::instance().bottomSheet(QString(), entries, icons);
    // The numbers are positions in `entries`: 0 is the chat, 1 is the block. Other results match
    // neither test and nothing happens.
    if (chosen == 0) openChat(chat);
    if (chosen == 1) block(userId);
}

} // namespace nestvale
