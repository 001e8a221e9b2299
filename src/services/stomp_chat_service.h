#pragma once

#include "models/chat/chat_message.h"
#include "models/request/message_request.h"
#include "platform/stomp/stomp_client.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nestvale {

class AppDatabase;
class FileRepository;
class Logger;
class MessageResponse;
class ServiceRegistry;
class TaskGroup;
class TenantRepository;
class UserRepository;

/// The state of the chat connection.
enum class StompConnectionStatus
{
    connecting,
    connected,
    disconnected,
    error
};

/// "StompConnectionStatus.connected", ...
QString toString(StompConnectionStatus status);

/// A chat message that did not go out; its text says why.
class ChatSendError : public std::runtime_error
{
public:
    explicit ChatSendError(const QString& reason);
};

/// The live chat connection of one local account.
///
/// It speaks STOMP over a WebSocket to the chat server, subscribes to the
/// account's private queue and turns each incoming frame into a ChatMessage:
/// stored with its conversation update in one store job (the unread count
/// rises in the store, so frames of one partner never lose an increment),
/// published on messageReceived(), and, for a partner whose conversation has
/// no name yet, followed by a lookup of the partner's name and avatar.
/// Addresses from the wire are kept only as http(s) URLs (paths are joined
/// to the object-store base); a video's address is looked up only for a
/// resource id that is a UUID.
///
/// The status follows the connection at once: `disconnected` as soon as the
/// socket closes, `connecting` with each attempt (5 s after a close; an
/// attempt without CONNECTED within 20 s is closed).
///
/// A token or chat identity that cannot go into CONNECT (a line break or a
/// NUL would end its header) is refused: no attempt is made, the status is
/// `error` and stays so; the log line names the account, not the values.
class StompChatService : public QObject
{
    Q_OBJECT

public:
    /// Whose connection it is.
    struct Identity
    {
        QString token; ///< the account's own bearer token
        QString ownerId;
        QString ownerType;
        QString stompId; ///< the account's chat address ("12", "12_34")
        QString url;     ///< the chat WebSocket address
    };

    /// What it stores into and looks partners up with; all outlive it.
    struct Dependencies
    {
        AppDatabase* database = nullptr;
        UserRepository* users = nullptr;
        TenantRepository* tenants = nullptr;
        FileRepository* files = nullptr;

        static Dependencies fromRegistry(ServiceRegistry& registry);
    };

    /// The wire values; the defaults are the chat server's, and fit a
    /// standard broker as well.
    struct Settings
    {
        QByteArray subscription = "/user/queue/private";
        QByteArray sendDestination = "/app/chat/private";
        /// Put before the stompId in "client-id".
        QByteArray clientIdPrefix = "nestvale-desktop-";
        std::chrono::milliseconds outgoingHeartBeat{10'000};
        std::chrono::milliseconds incomingHeartBeat{30'000};
        std::chrono::milliseconds reconnectDelay{5'000};
        std::chrono::milliseconds connectTimeout{20'000};
        std::chrono::milliseconds receiptTimeout{5'000};
        /// Where its lines go; the app's logger when null.
        Logger* log = nullptr;
    };

    /// Starts the first attempt before it returns (the status is `connecting`).
    StompChatService(Identity identity, Dependencies dependencies, Settings settings,
                     QObject* parent = nullptr);
    /// With the default settings.
    StompChatService(Identity identity, Dependencies dependencies, QObject* parent = nullptr);
    ~StompChatService() override;

    const QString& stompId() const { return _identity.stompId; }
    const QString& ownerId() const { return _identity.ownerId; }
    const QString& ownerType() const { return _identity.ownerType; }

    StompConnectionStatus status() const { return _status; }
    /// The latest message published so far (what a new listener sees first).
    const std::optional<ChatMessage>& latestMessage() const { return _latest; }
    bool isDisposed() const { return _disposed; }
    /// Its STOMP client (tests look at the agreed heart-beats).
    const StompClient& client() const { return *_client; }

    /// Starts the client unless it holds a STOMP connection already, or the
    /// account's sign-in was refused.
    void connect();
    /// The account's renewed token, for the attempts and subscriptions
    /// that follow; the running connection stays. A token that cannot be
    /// sent is refused and ends the connection for this service's life.
    void useToken(QString token);
    /// Subscribes to the private queue with these headers and the account's
    /// Authorization; only while connected (else nothing, and an empty id).
    QByteArray subscribe(StompHeaders headers = {});
    /// Sends the message to the chat server. Throws ChatSendError when the
    /// service is not connected or the connection does not take it. Nothing
    /// is stored: the caller keeps its own copy.
    QCoro::Task<> sendChatMessage(MessageRequest request);
    /// Ends the service: no status or message is published any more and
    /// streamsEnded() fires. A STOMP connection is ended with DISCONNECT and
    /// closed on its RECEIPT (or 5 s later); frames that arrive meanwhile are
    /// still stored under this account. finished() follows once the socket
    /// is gone and the work its frames started (stores, partner and address
    /// lookups) has ended. A second call does nothing.
    void dispose();
    /// Whether finished() has come: nothing it started uses its
    /// dependencies any more.
    bool isFinished() const { return _finished; }

    /// Whether `sender` is this account's own address: exactly equal, and
    /// never an empty one.
    static bool isOwnSender(const QString& sender, const QString& stompId);

signals:
    void messageReceived(const nestvale::ChatMessage& message);
    void statusChanged(nestvale::StompConnectionStatus status);
    /// After dispose(): the message and status streams have ended.
    void streamsEnded();
    /// After dispose(): the connection is gone and nothing more is stored.
    void finished();

private:
    struct Shared;

    StompHeaders connectHeaders() const;
    /// What keeps the token or identity out of CONNECT; empty when nothing.
    QString signInFault() const;
    void refuse(const QString& fault);
    void updateStatus(StompConnectionStatus status);
    void onMessageFrame(const StompFrame& frame);
    void publish(const ChatMessage& message);
    /// Emits finished() once disposed, the socket gone and the work ended.
    void finishIfDone();
    static QCoro::Task<> handleVideo(std::shared_ptr<Shared> shared, QPointer<StompChatService> self,
                                     ChatMessage message, QString resourceId, QString thumbnail);
    static QCoro::Task<> store(std::shared_ptr<Shared> shared, ChatMessage message);
    static QCoro::Task<> namePartner(std::shared_ptr<Shared> shared, QString chatTargetId);

    Identity _identity;
    Settings _settings;
    std::shared_ptr<Shared> _shared;
    /// What the frames started; it holds the service's finished() back.
    TaskGroup* _work = nullptr;
    StompClient* _client = nullptr;
    StompConnectionStatus _status = StompConnectionStatus::disconnected;
    std::optional<ChatMessage> _latest;
    bool _disposed = false;
    /// The client has stopped after dispose(): no frame comes any more.
    bool _socketGone = false;
    bool _finished = false;
    /// The sign-in cannot be sent: nothing connects, the status stays `error`.
    bool _refused = false;
};

} // namespace nestvale

Q_DECLARE_METATYPE(nestvale::ChatMessage)
Q_DECLARE_METATYPE(nestvale::StompConnectionStatus)
