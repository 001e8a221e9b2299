/*
 * Decides whether a publisher's sheet may be shown, builds its rows and runs the chosen one.
 * Organisations get one row more than people, at the top, and show() shifts a person's choice so
 * that one switch serves both. The checks for a missing user id come after the choice, so the rows
 * are offered even when they can only answer with a snackbar.
 */
#include "publisher_sheet.h"

#include "features/blocking/block_controller.h"
#include "features/content/content_state.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale::publishersheet {

namespace {

bool isTenant(const PubId& publisher)
{
    return publisher.idType == QLatin1String("TENANT");
}

} // namespace

bool offered(const FeedItem& item, const QList<Account>& accounts, const std::optional<Account>& current)
{
    if (!item.pubId || !current) return false;
    const auto personal = std::find_if(accounts.begin(), accounts.end(),
                                       [](const Account& a) { return a.type == QLatin1String("personal"); });
    // A session without a personal account gets no sheet, even when a current account is set.
    if (personal == accounts.end()) return false;
    const PubId& publisher = *item.pubId;
    // Only USER items can count as the user's own. The numeric id is turned into text because
    // accountId is text.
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

QStringList icons(const PubId& publisher)
{
    QStringList list;
    // This condition and the order must match entries(), since row and icon are paired by
    // position.
    if (isTenant(publisher)) list << QStringLiteral("storefront");
    list << QStringLiteral("chat_bubble_outline") << QStringLiteral("block");
    return list;
}

QCoro::Task<> show(FeedItem item, AuthService* session, BlockController* blocker, QString objectStoreBase)
{
    // Passing this check guarantees the publisher and the current account that are dereferenced
    // next.
    if (!offered(item, session->accounts(), session->currentLocalAccount())) co_return;
    const PubId publisher = *item.pubId;
    // Built before the sheet opens, so the chat belongs to the account that was current then, even
    // if it changes while the sheet is up.
    const Conversation conversation =
        ContentState::conversationWithPublisher(publisher, *session->currentLocalAccount(), objectStoreBase);
    const QStringList list = entries(publisher);
    int chosen = co_await Feedback::instance().bottomSheet({}, list, icons(publisher));
    if (chosen < 0 || chosen >= list.size()) co_return;
    // For a person, row 0 (chat) becomes 1 and row 1 (block) becomes 2, which the default case
    // handles.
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
        ContentState::openChat(conversation);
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
