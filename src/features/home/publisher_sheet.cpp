/*
 * Decides whether a feed item's publisher gets an action sheet, shows the sheet and carries out
 * the choice: the tenant's page, a chat or a block. show() is the path through it. offered() has
 * to pass first, because the item's publisher and the current account are dereferenced right after
 * it. The conversation and the entry texts are then built, and the index that the sheet returns
 * selects the action. The entries and the switch in show() rely on the same order and must change
 * together.
 */
#include "publisher_sheet.h"

#include "features/blocking/block_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "features/chat/chat_route.h"
#include "services/auth_service.h"

namespace nestvale::publishersheet {

namespace {

bool isTenant(const PubId& publisher)
{
    return publisher.idType == QLatin1String("TENANT");
}

// An empty string counts as missing, so an empty nickname gives way to the tenant name just as an
// absent one does.
QString nonEmpty(const std::optional<QString>& first, const std::optional<QString>& second,
                 const QString& otherwise)
{
    if (first && !first->isEmpty()) return *first;
    if (second && !second->isEmpty()) return *second;
    return otherwise;
}

} // namespace

// The chat target is the user id, with the tenant id appended for a tenant: user 7 of tenant 3
// gives "7_3", and "7_" when the tenant id is missing. Without a user id the target stays empty,
// which show() tests before it opens a chat.
Conversation conversationFor(const PubId& publisher, const Account& current)
{
    Conversation conversation;
    if (publisher.userId) {
        conversation.chatTargetId = QString::number(*publisher.userId);
        if (isTenant(publisher))
            conversation.chatTargetId +=
                QLatin1Char('_') + (publisher.tenantId ? QString::number(*publisher.tenantId) : QString());
    }
    conversation.nickname =
        nonEmpty(publisher.userNickname, publisher.tenantName, QStringLiteral("未知用户"));
    // The raw path: the chat page makes it an address as it does for every partner.
    const QString avatar = nonEmpty(publisher.userAvatarUri, publisher.tenantAvatarUri, {});
    if (!avatar.isEmpty()) conversation.avatarUri = avatar;
    conversation.ownerId = current.accountId;
    conversation.ownerType = current.type;
    return conversation;
}

// The publisher is compared with the personal account in the list, not with the current one, so
// the user's own items are recognised while an organisation account is current too. Only a USER
// publisher can count as own; a tenant publisher carrying the same user id is still offered.
bool offered(const FeedItem& item, const QList<Account>& accounts, const std::optional<Account>& current)
{
    if (!item.pubId || !current) return false;
    const auto personal = std::find_if(accounts.begin(), accounts.end(),
                                       [](const Account& a) { return a.type == QLatin1String("personal"); });
    if (personal == accounts.end()) return false;
    const PubId& publisher = *item.pubId;
    const bool own = publisher.idType == QLatin1String("USER") && publisher.userId &&
                     QString::number(*publisher.userId) == personal->accountId;
    return !own;
}

QStringList entries(const PubId& publisher)
{
    QStringList list;
    // No table holds this key: the text stands as written.
    if (isTenant(publisher)) list << tr_(QStringLiteral("主页"));
    list << tr_(QStringLiteral("chat_action")) << QStringLiteral("拉黑");
    return list;
}

QCoro::Task<> show(FeedItem item, AuthService* session, BlockController* blocker)
{
    if (!offered(item, session->accounts(), session->currentLocalAccount())) co_return;
    const PubId publisher = *item.pubId;
    // Built before the sheet opens, so the chat's owner is the account that was current at that
    // moment, even if another one becomes current while the sheet is open.
    const Conversation conversation = conversationFor(publisher, *session->currentLocalAccount());
    const QStringList list = entries(publisher);
    int chosen = co_await Feedback::instance().bottomSheet({}, list);
    // This test must stay ahead of the shift below: for a publisher who is no tenant, -1 would
    // become 0 and open the tenant page.
    if (chosen < 0 || chosen >= list.size()) co_return;
    // With two entries, chat is 0 and becomes 1, and block is 1 and becomes 2, which the default
    // branch handles.
    if (!isTenant(publisher)) ++chosen; // no page entry: the indexes of the tenant's sheet
    switch (chosen) {
    case 0:
        Router::instance().push(Routes::tenantProfile(),
                                publisher.tenantId ? QVariant::fromValue(*publisher.tenantId) : QVariant());
        break;
    case 1:
        // Without a user id the publisher has no chat address.
        if (conversation.chatTargetId.isEmpty()) {
            Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法与该目标聊天"));
            break;
        }
        openChat(conversation);
        break;
    default:
        if (!publisher.userId) {
            Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法拉黑该目标"));
            break;
        }
        if (blocker) co_await blocker->blockUser(*publisher.userId);
        break;
    }
}

} // namespace nestvale::publishersheet
