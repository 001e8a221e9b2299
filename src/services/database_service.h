#pragma once

#include "models/account.h"
#include "models/chat/chat_message.h"
#include "models/chat/conversation.h"
#include "models/notification.h"
#include "platform/secrets/secret_store.h"
#include "platform/sqlite/live_query.h"
#include "repositories/notification_store.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nestvale {

class SqliteWorker;
class TokenCipher;

/// An incoming chat row whose uuid the same owner already holds for another
/// partner or sender; the stored row is kept and the new one not written.
class ChatMessageConflictError : public std::runtime_error
{
public:
    explicit ChatMessageConflictError(const QString& message);
};

/// The local database: accounts (tokens encrypted at rest), the key-value
/// table, and the chat messages, conversations and notifications of each
/// local account.
///
/// One SQLite connection on its own thread. The file is opened, and created
/// or upgraded, at the first operation; every statement runs in the order
/// the operations were called. Call from the UI thread; each operation's
/// result is awaited there. A statement waits up to the busy timeout for a
/// lock that another process holds. When opening fails, that error fails
/// every operation of the run; a file that stayed locked fails only the
/// operations waiting for that opening, and the next one opens again. The
/// file is created 0600, a missing folder of it 0700.
///
/// Chat, conversation and notification operations are scoped to one local
/// account by (ownerId, ownerType) = the account's (accountId, type).
class AppDatabase : public NotificationStore
{
public:
    static constexpr int schemaVersion = 10;
    static constexpr const char* fileName = "nestvale_db.sqlite";
    /// Secret-store entry of the token key.
    static constexpr const char* secretService = "nestvale";
    static constexpr const char* tokenKeyName = "account-token-key";

    struct Options
    {
        /// The database file; empty: defaultFilePath().
        QString filePath;
        /// Where the token key is kept; null: the operating system's store.
        std::shared_ptr<SecretStore> secretStore;
        QString keyName = QString::fromLatin1(tokenKeyName);
        /// How long a statement waits for another process's lock.
        std::chrono::milliseconds busyTimeout = SqliteConnection::defaultBusyTimeout;
    };

    /// Does no I/O.
    AppDatabase();
    explicit AppDatabase(Options options);
    ~AppDatabase() override;
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    /// "nestvale_db.sqlite" in the application's data directory; throws when
    /// the platform names no such directory.
    static QString defaultFilePath();

    // --- key-value --------------------------------------------------------------

    /// The value under `key`; none when there is no row (or its value is NULL).
    QCoro::Task<std::optional<QString>> getKv(QString key);
    /// Stores the value (none stores NULL), replacing an earlier one.
    QCoro::Task<> setKv(QString key, std::optional<QString> value);
    /// Deletes every key-value row.
    QCoro::Task<> deleteAllKv();

    // --- accounts ---------------------------------------------------------------

    /// Every account in stored order, tokens decrypted; a token that does not
    /// decrypt for its row reads as none.
    QCoro::Task<QList<Account>> getAllAccounts();
    /// Inserts the account, or updates the row with its (accountId, type). A
    /// none token (or subtype, position) keeps the stored value.
    QCoro::Task<> upsertAccount(Account account);
    /// In one transaction, deletes every account and inserts these in order.
    /// A present none token is stored as NULL.
    QCoro::Task<> replaceAllAccounts(QList<AccountsCompanion> accounts);
    /// Deletes every account.
    QCoro::Task<> deleteAllAccounts();
    /// Whether the token key is kept in the secret store. False when the
    /// store did not answer and the key lasts this run only: then a token
    /// stored earlier reads as none although the row may still hold it.
    QCoro::Task<bool> tokensPersist();

    // --- chat messages ----------------------------------------------------------

    /// Stores the message under its uuid and owner, overwriting the owner's
    /// earlier row of the same partner and sender (an own message overwrites
    /// an own row whatever its sender: the server's copy of an echo). The
    /// owner's row of another partner or sender is kept and the call fails
    /// with ChatMessageConflictError; another owner's row is its own and
    /// stays as it is.
    QCoro::Task<> addMessage(ChatMessage message);
    /// Stores an incoming message and updates its conversation in one
    /// transaction: the conversation row is made when missing (no name yet,
    /// unread 0 for the owner's own message, else 1), else its unread count
    /// rises by one unless the message is the owner's own or the owner had
    /// it already, and its preview and time become the message's unless the
    /// stored ones are newer. A uuid the owner holds for another
    /// conversation fails the whole call with
    /// ChatMessageConflictError and writes nothing. Answers the stored
    /// conversation. Messages handed in while the worker is still busy are
    /// stored together, in one job and one transaction, each in a savepoint
    /// of its own: a failing one fails alone.
    QCoro::Task<Conversation> storeIncomingMessage(ChatMessage message);
    /// Names a conversation that has no name yet: sets its nickname (and its
    /// username when it has none) and, when one is given, its avatar. A
    /// conversation named meanwhile keeps its name. Answers whether it changed.
    QCoro::Task<bool> nameConversation(QString chatTargetId, QString ownerId, QString ownerType, QString name,
                                       std::optional<QString> avatarUri);
    /// The owner's messages with that partner, oldest first.
    QCoro::Task<QList<ChatMessage>> getMessagesForConversation(QString chatTargetId, QString ownerId,
                                                              QString ownerType);

    // --- conversations ----------------------------------------------------------

    /// Inserts the conversation or overwrites the owner's row for its partner.
    QCoro::Task<> addOrUpdateConversation(Conversation conversation);
    QCoro::Task<std::optional<Conversation>> getConversation(QString chatTargetId, QString ownerId,
                                                             QString ownerType);
    /// Sets the unread count of that conversation to 0.
    QCoro::Task<> clearUnreadCount(QString chatTargetId, QString ownerId, QString ownerType);
    /// A chat opening its conversation, in one transaction: the row is
    /// written as `conversation` gives it, with the stored row's preview
    /// (last message, its time and uuid) when there is one, and nothing
    /// unread. The job holds nothing of the caller and runs to its end once
    /// called, whether or not anyone awaits it.
    QCoro::Task<> openConversation(Conversation conversation);

    /// The owner's conversations, latest message first. Owned by `parent`.
    LiveQuery<QList<Conversation>>* watchConversations(QString ownerId, QString ownerType, QObject* parent);
    /// The sum of the owner's unread counts; 0 without conversations.
    LiveQuery<qint64>* watchTotalUnreadCount(QString ownerId, QString ownerType, QObject* parent);

    // --- notifications ----------------------------------------------------------

    /// Stores the notification under its id, overwriting an earlier row of
    /// the same owner; a row of another owner is kept and the call fails
    /// with ChatMessageConflictError.
    QCoro::Task<> addNotification(Notification notification);
    /// Marks the notification with that id read, whoever owns it.
    QCoro::Task<> markAsRead(QString id) override;
    /// Marks every notification of the owner read.
    QCoro::Task<> markAllAsRead(QString ownerId, QString ownerType) override;

    /// The owner's notifications, newest first. Owned by `parent`.
    LiveQuery<QList<Notification>>* watchNotifications(QString ownerId, QString ownerType,
                                                       QObject* parent) override;
    /// The number of the owner's unread notifications.
    LiveQuery<qint64>* watchUnreadNotificationCount(QString ownerId, QString ownerType, QObject* parent) override;

private:
    using CipherPtr = std::shared_ptr<const TokenCipher>;
    /// Starts loading the token key at the first call; account jobs wait for
    /// it on the worker thread, so they keep their place in the queue.
    QFuture<CipherPtr> tokenCipher();

    struct IncomingBatch;
    std::unique_ptr<SqliteWorker> _worker;
    /// The latest batch of incoming messages, and its job's number: a message
    /// joins it while its job is the last one queued and has not started.
    std::shared_ptr<IncomingBatch> _incoming;
    quint64 _incomingJob = 0;
    std::shared_ptr<SecretStore> _secretStore;
    QString _keyName;
    std::shared_ptr<QPromise<CipherPtr>> _cipherPromise;
    QFuture<CipherPtr> _cipher;
};

} // namespace nestvale
