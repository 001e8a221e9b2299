#pragma once

#include "models/chat/conversation.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QList>
#include <QString>

namespace nestvale {

class AppDatabase;
class AuthService;
class ConversationList;

/// The current account's conversations as the store holds them, followed
/// live; a tap opens the chat. Bound to the account current when it is
/// built (an account switch builds a new dashboard, and with it a new one).
class SessionListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by SessionListBinding")
    /// Rows with the roles chatTargetId, nickname (empty when none),
    /// avatarUri (empty when none), preview, previewKind ("none", "picture"
    /// or "text") and unreadCount, in the store's order.
    Q_PROPERTY(nestvale::ListModelBase* conversations READ conversations CONSTANT)

public:
    /// The store and the session outlive the controller.
    /// Avatar paths are shown under `objectStoreBase`.
    SessionListController(AppDatabase& db, AuthService& session, QString objectStoreBase,
                          QObject* parent = nullptr);
    ~SessionListController() override;

    ListModelBase* conversations() const;
    /// The rows shown, in order.
    QList<Conversation> entries() const;

    enum class PreviewKind
    {
        None,
        Picture,
        Text
    };
    /// How a row shows its last message: nothing yet, a picture line (a link
    /// or a picture path), or the text itself.
    static PreviewKind previewKind(const std::optional<QString>& lastMessage);

    /// Opens the chat with the conversation of that partner.
    Q_INVOKABLE void navigateToChat(const QString& chatTargetId);

protected:
    void onInit() override;

private:
    AppDatabase& _db;
    AuthService& _session;
    ConversationList* _list;
};

} // namespace nestvale
