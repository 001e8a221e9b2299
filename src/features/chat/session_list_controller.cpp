/*
 * Shows the current account's stored conversations in a list model that follows a database watch.
 * onInit picks the account once and starts the watch; the rows then supply both the roles QML
 * reads and the conversation a tap opens. What a row displays for its last message is decided by
 * previewKind, and previewKindName turns that into the text QML compares.
 */
#include "session_list_controller.h"

#include "models/support/oss_address.h"
#include "platform/list/live_list_model.h"
#include "features/chat/chat_route.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

namespace {

QString previewKindName(SessionListController::PreviewKind kind)
{
    // There is no default case, so compilers that check enum switches can point out a kind added
    // later. Text leaves the switch and shares the final return.
    switch (kind) {
    case SessionListController::PreviewKind::None:
        return QStringLiteral("none");
    case SessionListController::PreviewKind::Picture:
        return QStringLiteral("picture");
    case SessionListController::PreviewKind::Text:
        break;
    }
    return QStringLiteral("text");
}

} // namespace

class ConversationList final : public LiveListModel<Conversation, QString>
{
public:
    ConversationList(const QString& objectStoreBase, QObject* parent)
        : LiveListModel(
              {
                  {"chatTargetId", [](const Conversation& c) { return QVariant(c.chatTargetId); }},
                  {"nickname",
                   [](const Conversation& c) { return QVariant(c.nickname.value_or(QString())); }},
                  // A row an earlier version stored with the server's path shows too.
                  {"avatarUri",
                   [objectStoreBase](const Conversation& c) {
                       // The base address is captured by value, so the role holds its own copy for
                       // as long as the model lives.
                       return QVariant(oss::mediaAddress(c.avatarUri.value_or(QString()), objectStoreBase));
                   }},
                  {"preview",
                   [](const Conversation& c) { return QVariant(c.lastMessage.value_or(QString())); }},
                  {"previewKind",
                   [](const Conversation& c) {
                       // The kind is worked out from the message text at each read; it is not a
                       // stored field of the conversation.
                       return QVariant(previewKindName(SessionListController::previewKind(c.lastMessage)));
                   }},
                  {"unreadCount", [](const Conversation& c) { return QVariant(c.unreadCount); }},
              },
              [](const Conversation& c) { return c.chatTargetId; }, parent)
    {
    }
};

SessionListController::SessionListController(AppDatabase& db, AuthService& session, QString objectStoreBase,
                                             QObject* parent)
    : Controller(parent), _db(db), _session(session), _list(new ConversationList(objectStoreBase, this))
{
}

SessionListController::~SessionListController() = default;

ListModelBase* SessionListController::conversations() const
{
    return _list;
}

QList<Conversation> SessionListController::entries() const
{
    return _list->items();
}

SessionListController::PreviewKind
SessionListController::previewKind(const std::optional<QString>& lastMessage)
{
    // No message and an empty message are treated alike, so the row has no preview line in either
    // case.
    if (!lastMessage || lastMessage->isEmpty()) return PreviewKind::None;
    if (lastMessage->startsWith(QLatin1String("http"))) return PreviewKind::Picture;
    const QString lower = lastMessage->toLower();
    // A bare file name is not enough: "img/A.PNG" is a Picture, because the ending is compared in
    // lower case, while "photo.jpg" has no slash and stays Text.
    if (lastMessage->contains(u'/') &&
        (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".png"))))
        return PreviewKind::Picture;
    return PreviewKind::Text;
}

void SessionListController::onInit()
{
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account) {
        // With nobody signed in there is no owner to select by, so the list is given no stream.
        _list->watch(nullptr);
        return;
    }
    // The id alone does not name the owner; the account type goes with it, matching the ownerId
    // and ownerType that conversations carry.
    _list->watch(_db.watchConversations(account->accountId, account->type, this));
}

void SessionListController::navigateToChat(const QString& chatTargetId)
{
    // An id with no row gives a null pointer and the tap does nothing. A found row is used at
    // once, before the list can change under the pointer.
    if (const Conversation* conversation = _list->find(chatTargetId)) openChat(*conversation);
}

} // namespace nestvale
