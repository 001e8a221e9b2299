#pragma once

#include "models/account.h"
#include "platform/registry/service_registry.h"
#include "services/stomp_chat_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace nestvale {

class AppDatabase;
class Logger;
template <typename T> class LiveQuery;

/// The app-wide holder of the chat connection. It follows the session's
/// current account: for an account that holds a token and whose chat
/// identity can be read, it runs one StompChatService, and it publishes the
/// account's unread total. Every account change ends the previous service
/// first, so two never run at once.
///
/// The chat identity is the "user_id" claim of the session's bearer token
/// (read without checking the signature), followed by "_" and the account
/// id for an organisation account ("business").
class IMService : public QObject, public Disposable
{
    Q_OBJECT
    /// The sum of the current account's unread counts; 0 without a service.
    Q_PROPERTY(qint64 totalUnreadCount READ totalUnreadCount NOTIFY totalUnreadCountChanged)

public:
    /// What the service reads of the session.
    struct Session
    {
        std::function<std::optional<Account>()> currentAccount;
        /// The session's bearer token, which names the chat identity.
        std::function<std::optional<QString>()> bearerToken;
    };
    /// Builds the connection of one account (the registry's dependencies in
    /// the app; a test's own).
    using ServiceFactory = std::function<StompChatService*(StompChatService::Identity, QObject* parent)>;

    IMService(Session session, AppDatabase& database, QString webSocketUrl, ServiceFactory factory,
              Logger* log = nullptr, QObject* parent = nullptr);
    ~IMService() override;

    /// The app's instance over the registry's session, database, repositories
    /// and configuration; it follows the session's account changes and has
    /// taken the current account already.
    static std::unique_ptr<IMService> create(ServiceRegistry& registry);

    /// Takes the current account (the first time, and after each change).
    /// A change of the token alone keeps the running service.
    void handleAccountChange();
    /// Ends the held service and the unread count; the registry calls it.
    void close();

    StompChatService* chatService() const { return _service; }
    /// Whether a service it ended is still finishing: its socket closing,
    /// or what its frames started (stores, partner lookups) still running.
    /// The database and repositories it was given must stay until then.
    bool servicesFinishing() const { return _finishing > 0; }
    qint64 totalUnreadCount() const { return _unread; }

    /// The identity of `account` under the session's bearer token; none
    /// (after a log line) when it cannot be read.
    static std::optional<QString> stompIdFor(const Account& account,
                                             const std::optional<QString>& bearerToken, Logger& log);

    // Disposable
    void registryDispose() override { close(); }

signals:
    void chatServiceChanged();
    void totalUnreadCountChanged(qint64 total);

private:
    void endService();
    void disposeHeld();
    void dropUnreadQuery();
    void setUnread(qint64 total);

    Session _session;
    AppDatabase* _db;
    QString _url;
    ServiceFactory _factory;
    Logger* _log;
    QPointer<StompChatService> _service;
    LiveQuery<qint64>* _unreadQuery = nullptr;
    qint64 _unread = 0;
    /// Services ended and not yet finished.
    int _finishing = 0;
    bool _closed = false;
};

} // namespace nestvale
