#pragma once

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/database_service.h"
#include "services/stomp_chat_service.h"
#include "utils/logger.h"

#include "repositories/fake_session.h"
#include "support/async.h"
#include "support/rest_server.h"
#include "support/secret_stores.h"
#include "support/stomp_server.h"

#include <QDateTime>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

/// Every line a logger wrote, and everything Qt's own message handler saw.
///
/// Qt calls the handler on whatever thread printed (the database worker,
/// the network's own threads), so the lines, and which capture is current,
/// are only touched under one lock: once a capture has ended, no thread is
/// still writing into it.
class LogCapture
{
public:
    LogCapture() : logger(DebugLogFilter{true}, [this](LogLevel, const QString& line) { append(line); })
    {
        QMutexLocker lock(&mutex());
        _outer = current();
        current() = this;
        _previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(_previous);
        current() = _outer;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const QString& part) const
    {
        QMutexLocker lock(&mutex());
        for (const QString& line : _lines)
            if (line.contains(part)) return true;
        return false;
    }
    /// A copy of the lines so far.
    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return _lines;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        _lines.clear();
    }

    Logger logger;

private:
    void append(const QString& line)
    {
        QMutexLocker lock(&mutex());
        _lines << line;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&mutex());
        if (LogCapture* capture = current()) capture->_lines << text;
    }
    static QMutex& mutex()
    {
        static QMutex lock;
        return lock;
    }
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }

    QStringList _lines;
    LogCapture* _outer = nullptr;
    QtMessageHandler _previous = nullptr;
};

/// A chat frame's JSON: the common keys, then the rest as given.
inline QByteArray chatFrame(const QString& uuid, const QString& sender, const QString& receiver, qint64 ms,
                            const QByteArray& rest)
{
    const QString time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
    return QStringLiteral(R"({"uuid":"%1","sender":"%2","receiver":"%3","sendTime":"%4")")
               .arg(uuid, sender, receiver, time)
               .toUtf8() +
           (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

inline QByteArray textFrame(const QString& uuid, const QString& sender, const QString& receiver, qint64 ms,
                            const QString& text)
{
    return chatFrame(uuid, sender, receiver, ms, R"("type":"TEXT","text":")" + text.toUtf8() + "\"");
}

/// The chat connection's world in one process: a STOMP server, a REST server
/// for the partner lookups ("/u" the user API, "/t" the tenant API, "/im" the
/// chat's HTTP base), the repositories over it and a database file.
class ChatTest : public ::testing::Test
{
protected:
    ChatTest()
    {
        ApiClient::Settings settings;
        settings.connectTimeout = std::chrono::seconds(2);
        settings.receiveTimeout = std::chrono::seconds(5);
        settings.logExchanges = false;
        settings.log = &log.logger;
        config = std::make_unique<AppConfig>(rest.baseUrl() + "/u", rest.baseUrl() + "/t", stomp.url(),
                                             rest.baseUrl() + "/im", QStringLiteral("https://bucket.test"));
        api = std::make_unique<ApiClient>(*config, settings);
        users = std::make_unique<UserRepository>(*api, session);
        tenants = std::make_unique<TenantRepository>(*api);
        files = std::make_unique<FileRepository>(*api, *config);
        db = openDatabase(dir.filePath("nestvale_db.sqlite"));
    }

    void TearDown() override
    {
        // A server hook that a test set may hold the test's locals, which
        // are gone by now.
        stomp.onConnect = nullptr;
        stomp.onSend = nullptr;
        stomp.onSubscribe = nullptr;
        spin(std::chrono::milliseconds(150));
        if (service) finish(*service);
        service.reset();
    }

    /// Ends the service and waits until it has finished: the work its
    /// frames started (stores, lookups) ends before the repositories and
    /// the database go.
    static void finish(StompChatService& chat)
    {
        chat.dispose();
        EXPECT_TRUE(waitUntil([&] { return chat.isFinished(); }, std::chrono::seconds(5)))
            << "the chat connection, or the work its frames started, did not end";
    }

    std::unique_ptr<AppDatabase> openDatabase(const QString& path)
    {
        AppDatabase::Options options;
        options.filePath = path;
        options.secretStore = secrets;
        return std::make_unique<AppDatabase>(options);
    }

    StompChatService::Dependencies deps() { return {db.get(), users.get(), tenants.get(), files.get()}; }

    StompChatService::Settings settings()
    {
        StompChatService::Settings s;
        s.outgoingHeartBeat = std::chrono::milliseconds(0);
        s.incomingHeartBeat = std::chrono::milliseconds(0);
        s.reconnectDelay = std::chrono::milliseconds(300);
        s.connectTimeout = std::chrono::milliseconds(2000);
        s.receiptTimeout = std::chrono::milliseconds(300);
        s.log = &log.logger;
        return s;
    }

    /// A service of account 12 (personal, or `stompId` as given), connected
    /// and subscribed.
    StompChatService& start(QString stompId = "12", QString ownerId = "12", QString ownerType = "personal")
    {
        service = std::make_unique<StompChatService>(
            StompChatService::Identity{token, ownerId, ownerType, stompId, stomp.url()}, deps(), settings());
        QObject::connect(service.get(), &StompChatService::statusChanged,
                         [this](StompConnectionStatus s) { statuses << s; });
        QObject::connect(service.get(), &StompChatService::messageReceived,
                         [this](const ChatMessage& m) { published << m; });
        EXPECT_TRUE(waitUntil([this] { return service->status() == StompConnectionStatus::connected; }));
        EXPECT_TRUE(stomp.waitForSubscription(stomp.lastPeer(), "/user/queue/private"));
        return *service;
    }

    void deliver(const QByteArray& body)
    {
        EXPECT_TRUE(stomp.sendMessage(stomp.lastPeer(), "/user/queue/private", body));
    }

    std::optional<Conversation> conversation(const QString& partner, const QString& owner = "12",
                                             const QString& type = "personal")
    {
        return awaitTask(db->getConversation(partner, owner, type));
    }
    QList<ChatMessage> messages(const QString& partner, const QString& owner = "12",
                                const QString& type = "personal")
    {
        return awaitTask(db->getMessagesForConversation(partner, owner, type));
    }
    /// Until the conversation holds `unread` unread messages and has a name.
    bool waitForConversation(const QString& partner, int unread)
    {
        return waitUntil([&] {
            const auto c = conversation(partner);
            return c && c->unreadCount == unread && c->nickname && !c->nickname->isEmpty();
        });
    }
    /// A partner's profile on the user API.
    void userProfile(qint64 id, const QString& nickname, const QString& avatar = {})
    {
        QJsonObject profile{{"id", id}, {"nickname", nickname}};
        if (!avatar.isEmpty()) profile.insert("avatarUri", avatar);
        rest.on("GET", QStringLiteral("/u/users/%1").arg(id), envelope(profile));
    }

    const QString token =
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoiMTIifQ.c2VjcmV0LXNpZ25hdHVyZQ");

    LogCapture log;
    StompServer stomp;
    RestServer rest;
    FakeSession session;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<TenantRepository> tenants;
    std::unique_ptr<FileRepository> files;
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<StompChatService> service;
    QList<StompConnectionStatus> statuses;
    QList<ChatMessage> published;
};

} // namespace nestvale::test
