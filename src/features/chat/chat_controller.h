#pragma once

#include "models/chat/chat_message.h"
#include "models/chat/conversation.h"
#include "models/customer_service_agent_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace nestvale {

class AppDatabase;
class AuthService;
class FileRepository;
class IMService;
class MessageList;
class ServiceRegistry;
class StompChatService;

/// One conversation of the current account: its stored messages, the
/// partner's messages as they arrive on the account's chat connection, and
/// text and pictures sent with an immediate local echo.
///
/// The screen sends and receives only while the connection belongs to the
/// conversation's owner; otherwise it says so and offers to switch. An echo
/// whose send failed is marked and can be sent again.
class ChatController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by ChatBinding")
    /// The partner's name; empty when there is no conversation or no name.
    Q_PROPERTY(QString title READ title CONSTANT)
    /// A translation key of the connection's state.
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY statusKeyChanged)
    /// A conversation is shown (without one the screen is inert).
    Q_PROPERTY(bool hasConversation READ hasConversation CONSTANT)
    /// The connection is another account's: nothing is sent or received.
    Q_PROPERTY(bool ownedByOtherAccount READ ownedByOtherAccount NOTIFY ownedByOtherAccountChanged)
    /// Rows with the roles uuid, content, isMe, isImage, pictureUrl (a
    /// thumbnail address, empty when none), fullImageUrl, localPicture (the
    /// picture is a file of this device's own echo), time ("HH:mm"),
    /// agentNickname, avatarUrl and failed (the send did not go out).
    Q_PROPERTY(nestvale::ListModelBase* messages READ messages CONSTANT)

public:
    /// The services outlive the controller; `argument` is the route's.
    /// The agents come from the argument's map, else from `registry`'s list
    /// tagged with the partner's chat id, which the screen drops on close.
    /// An avatar path, the partner's or the account's, is shown and stored
    /// under `objectStoreBase`.
    ChatController(AuthService& session, IMService& im, FileRepository& files, AppDatabase& db,
                   ServiceRegistry& registry, QString objectStoreBase, QVariant argument,
                   QObject* parent = nullptr);
    ~ChatController() override;

    QString title() const;
    QString statusKey() const { return _statusKey; }
    bool hasConversation() const { return _conversation.has_value(); }
    bool ownedByOtherAccount() const { return _otherOwner; }
    ListModelBase* messages() const;
    QList<ChatMessage> entries() const;
    bool isFailed(const QString& uuid) const;
    const std::optional<Conversation>& conversation() const { return _conversation; }

    /// The route argument's conversation: a Conversation, or a map with
    /// "conversation" (and "agents"). None for anything else.
    static std::optional<Conversation> conversationOf(const QVariant& argument);
    /// Why a send failed, in the interface's language: the connection's own
    /// failures (their texts are English, for the log) read as a lost
    /// connection, anything else in its text form.
    static QString sendFailureReason(const std::exception& error);

    /// Sends `text` (trimmed; blanks send nothing). Answers whether the
    /// field may be cleared: the echo was made.
    Q_INVOKABLE bool sendMessage(const QString& text);
    /// Lets the user pick a picture and sends it.
    Q_INVOKABLE void sendImageMessage();
    /// The attachment sheet; its one entry sends a picture.
    Q_INVOKABLE void showAttachmentMenu();
    /// Sends a failed echo again, with its own uuid.
    Q_INVOKABLE void resend(const QString& uuid);
    /// Switches the session to the conversation's owner.
    Q_INVOKABLE void switchToOwner();

signals:
    void statusKeyChanged();
    void ownedByOtherAccountChanged();
    /// The list should show its newest message (after a load or an own send).
    void scrollToEndRequested();
    /// A message of this chat came in; the list follows it when at its end.
    void messageArrived();

protected:
    void onInit() override;
    void onClose() override;

private:
    void handleServiceChange();
    void setStatusKey(const QString& key);
    void setOtherOwner(bool other);
    void onStatus(int status);
    void onMessage(const ChatMessage& message);
    void markFailed(const QString& uuid, bool failed);
    /// The connection when it may send for this conversation; else a snackbar.
    StompChatService* sendingService(const QString& disconnectedText);
    std::optional<QString> personalSender() const;
    std::optional<QString> agentNickname(const QString& sender) const;
    ChatMessage echo(const QString& sender, MessageTypeEnum type, const QString& content) const;
    QCoro::Task<> loadInitialMessages(Live live);
    /// Sends beside the page's other work; a failure marks the echo and shows a snackbar.
    void startSendingText(ChatMessage message, QString what);
    void startSendingPicture(QPointer<StompChatService> service, ChatMessage message, QString what);
    QCoro::Task<> sendText(Live live, ChatMessage message);
    QCoro::Task<> pickAndSendPicture(Live live, QPointer<StompChatService> service);
    QCoro::Task<> sendPicture(Live live, QPointer<StompChatService> service, ChatMessage message);

    AuthService& _session;
    IMService& _im;
    FileRepository& _files;
    AppDatabase& _db;
    ServiceRegistry& _registry;
    QString _objectStoreBase;
    QVariant _argument;
    std::optional<Conversation> _conversation;
    QList<CustomerServiceAgentModel> _agents;
    QString _statusKey = QStringLiteral("connection_status_disconnected");
    QString _ownAvatar;
    bool _otherOwner = false;
    MessageList* _list;
    QPointer<StompChatService> _service;
    QList<QMetaObject::Connection> _serviceConnections;
    QMetaObject::Connection _follow;
};

} // namespace nestvale
