/*
 * Offers two ways to reach the partner service and turns the answer into navigation: the contact
 * page, or a chat built on the spot from the configuration and the current account. The dialog is
 * awaited in a background task, and the account is read only once the chat option has been chosen.
 */
#include "partner_selection_controller.h"

#include "config/app_config.h"
#include "features/chat/chat_route.h"
#include "models/chat/conversation.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

PartnerSelectionController::PartnerSelectionController(AuthService& session, QObject* parent)
    : Controller(parent), _session(session)
{
}

void PartnerSelectionController::showContactDialog()
{
    runBackground(QStringLiteral("Partner contact"), [this](Live live) -> QCoro::Task<> {
        // The dialog has closed once it answers, so going back from either
        // page returns here.
        QStringList options;
        options << tr_(QStringLiteral("contact_methods")) << tr_(QStringLiteral("nestvale_conversation"));
        // Its two options only: Escape or a tap beside it leaves it.
        const int chosen =
            co_await live(Feedback::instance().listDialog(tr_(QStringLiteral("contact_us")), options, QString()));
        // The numbers follow the order in which the options were appended above. An answer other
        // than 0 or 1 matches neither test and opens nothing.
        if (chosen == 0) Router::instance().push(Routes::contactUs());
        if (chosen == 1) openPartnerServiceChat();
    });
}

void PartnerSelectionController::openPartnerServiceChat()
{
    // The account supplies the owner of the conversation, so without one the error is shown and no
    // chat opens.
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account) {
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), tr_(QStringLiteral("error_get_user_info")));
        return;
    }
    Conversation conversation;
    conversation.chatTargetId = AppConfig::partnerServiceId();
    conversation.username = AppConfig::partnerServiceUsername();
    conversation.nickname = AppConfig::partnerServiceNickname();
    conversation.isGroup = false;
    conversation.unreadCount = 0;
    conversation.ownerId = account->accountId;
    conversation.ownerType = account->type;
    openChat(conversation);
}

} // namespace nestvale
