/*
 * Runs one account's chat connection: the client's signals become a status, and a readable message
 * frame becomes a ChatMessage that is both stored and published. Storing, notifications and video
 * lookups run as tasks that hold Shared instead of the service, so they can outlast it. A refused
 * sign-in freezes the status at error. After dispose() no status or message is announced, and
 * finished() follows once the socket has stopped and the task group is idle.
 */
#include "stomp_chat_service.h"

#include "models/notification.h"
#include "models/response/message_response.h"
#include "models/support/oss_address.h"
#include "models/support/parse_error.h"
#include "platform/async/detached.h"
#include "platform/async/task_group.h"
#include "platform/registry/service_registry.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/database_service.h"
#include "utils/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace nestvale {

QString toString(StompConnectionStatus status)
{
    switch (status) {
    case StompConnectionStatus::connecting:
        return QStringLiteral("StompConnectionStatus.connecting");
    case StompConnectionStatus::connected:
        return QStringLiteral("StompConnectionStatus.connected");
    case StompConnectionStatus::disconnected:
        return QStringLiteral("StompConnectionStatus.disconnected");
    case StompConnectionStatus::error:
        return QStringLiteral("StompConnectionStatus.error");
    }
    return {};
}

ChatSendError::ChatSendError(const QString& reason) : std::runtime_error(reason.toStdString()) {}

/// What the work that a frame starts needs. Shared with that work, which
/// the service keeps in its task group until it ends (finished() waits for
/// it); should the service be deleted first, the work runs on unowned.
struct StompChatService::Shared
{
    Dependencies deps;
    QString ownerId;
    QString ownerType;
    Logger* log = nullptr;
    /// Partners whose name is being looked up.
    QSet<QString> naming;
    /// The service's task group; gone with the service.
    QPointer<TaskGroup> work;

    void start(QCoro::Task<> task, const QString& what)
    {
        // Asked at each start, since a video lookup can come back here after the service and its
        // group are gone.
        if (work)
            work->start(std::move(task), what);
        else
            runDetached(std::move(task), what);
    }
};

StompChatService::Dependencies StompChatService::Dependencies::fromRegistry(ServiceRegistry& registry)
{
    // The list fills Dependencies by position, so its order must follow the order of the members.
    return {registry.find<AppDatabase>(), registry.find<UserRepository>(), registry.find<TenantRepository>(),
            registry.find<FileRepository>()};
}

bool StompChatService::isOwnSender(const QString& sender, const QString& stompId)
{
    // An empty sender is nobody's own, even when the chat identity is empty too.
    return !sender.isEmpty() && sender == stompId;
}

StompChatService::StompChatService(Identity identity, Dependencies dependencies, Settings settings,
                                   QObject* parent)
    : QObject(parent), _identity(std::move(identity)), _settings(std::move(settings))
{
    // Queued signal connections copy their arguments and need both types registered for that.
    qRegisterMetaType<nestvale::ChatMessage>();
    qRegisterMetaType<nestvale::StompConnectionStatus>();
    _shared = std::make_shared<Shared>();
    _shared->deps = dependencies;
    _shared->ownerId = _identity.ownerId;
    _shared->ownerType = _identity.ownerType;
    _shared->log = _settings.log ? _settings.log : &logger();
    _work = new TaskGroup(this);
    _shared->work = _work;
    QObject::connect(_work, &TaskGroup::idle, this, &StompChatService::finishIfDone);

    StompClient::Config config;
    config.url = QUrl(_identity.url);
    config.connectHeaders = connectHeaders();
    config.outgoingHeartBeat = _settings.outgoingHeartBeat;
    config.incomingHeartBeat = _settings.incomingHeartBeat;
    config.reconnectDelay = _settings.reconnectDelay;
    config.connectTimeout = _settings.connectTimeout;
    config.receiptTimeout = _settings.receiptTimeout;
    _client = new StompClient(std::move(config), this);

    // Capturing this reference by reference binds the lambdas to the logger itself, not to the
    // local name, so they can run after the constructor has returned.
    Logger& log = *_shared->log;
    QObject::connect(_client, &StompClient::beforeConnect, this, [this, &log] {
        if (_disposed) return;
        log.debug(QStringLiteral("[StompChatService] Attempting to connect..."));
        updateStatus(StompConnectionStatus::connecting);
    });
    QObject::connect(_client, &StompClient::connected, this, [this, &log] {
        if (_disposed) return;
        log.debug(QStringLiteral("[StompChatService] STOMP Connected."));
        updateStatus(StompConnectionStatus::connected);
        // Done on each connected signal, because a STOMP subscription ends with the connection it
        // was made on.
        subscribe();
    });
    QObject::connect(_client, &StompClient::errorFrame, this, [this, &log](const StompFrame& frame) {
        if (_disposed) return;
        // STOMP lets an ERROR frame come without a body; the message header then has to explain
        // it.
        const QByteArray text = frame.body.isEmpty() ? frame.headerOr("message") : frame.body;
        log.error(QStringLiteral("[StompChatService] STOMP Error: ") + QString::fromUtf8(text));
        updateStatus(StompConnectionStatus::error);
    });
    auto socketError = [this, &log](const QString& error) {
        if (_disposed) return;
        log.error(QStringLiteral("[StompChatService] WebSocket Error: ") + error);
        updateStatus(StompConnectionStatus::error);
    };
    QObject::connect(_client, &StompClient::webSocketError, this, socketError);
    QObject::connect(_client, &StompClient::protocolError, this, socketError);
    QObject::connect(_client, &StompClient::socketClosed, this, [this, &log] {
        if (_disposed) return;
        // At once: nothing can be sent any more.
        log.debug(QStringLiteral("[StompChatService] Connection closed."));
        updateStatus(StompConnectionStatus::disconnected);
    });
    QObject::connect(_client, &StompClient::failed, this, [this, &log](const QString& error) {
        if (_disposed) return;
        log.error(QStringLiteral("[StompChatService] Connection failed: ") + error);
        updateStatus(StompConnectionStatus::error);
    });
    // The other handlers fall silent after dispose(), while this one does its real work only then:
    // it reports the socket's end, one of the things finished() waits for.
    QObject::connect(_client, &StompClient::stopped, this, [this, &log] {
        log.debug(QStringLiteral("[StompChatService] STOMP Disconnected."));
        // The client also stops on its own after refusing its sign-in.
        if (!_disposed) return;
        // A stop that comes before dispose() does not set this flag; dispose() then goes by the
        // client's state instead.
        _socketGone = true;
        finishIfDone();
    });
    // Checked before connect(), so an identity that cannot be sent never activates the client. All
    // handlers are connected by now, so the first attempt finds them in place.
    if (const QString fault = signInFault(); !fault.isEmpty()) {
        refuse(fault);
        return;
    }
    connect();
}

StompChatService::StompChatService(Identity identity, Dependencies dependencies, QObject* parent)
    : StompChatService(std::move(identity), dependencies, Settings{}, parent)
{
}

StompChatService::~StompChatService() = default;

// Read from _identity at each call: once for the client's first configuration and again after
// useToken() has changed the token.
StompHeaders StompChatService::connectHeaders() const
{
    return {
        {"client-id", _settings.clientIdPrefix + _identity.stompId.toUtf8()},
        {"Authorization", "Bearer " + _identity.token.toUtf8()},
    };
}

QString StompChatService::signInFault() const
{
    // What would end a header line of CONNECT, which goes unescaped.
    auto breaksLine = [](const QString& s) {
        return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(u'\0'));
    };
    // A line break would make the rest of the value read as another header, and a NUL ends a STOMP
    // frame. When both values are at fault, only the token is named.
    if (breaksLine(_identity.token)) return QStringLiteral("its token holds a line break or NUL");
    if (breaksLine(_identity.stompId)) return QStringLiteral("its chat identity holds a line break or NUL");
    return {};
}

void StompChatService::refuse(const QString& fault)
{
    // Neither value goes into the line: the token is a secret, and both are
    // what would break it.
    _shared->log->error(QStringLiteral("[StompChatService] Not connecting account %1 (%2): %3.")
                            .arg(_identity.ownerId, _identity.ownerType, fault));
    // Must come before _refused is set, because updateStatus() ignores every change after that and
    // the error would not be announced.
    updateStatus(StompConnectionStatus::error);
    _refused = true;
    // The constructor gets here before connect(); useToken() may get here with the client running,
    // which then has to stop.
    if (_client->isActive()) _client->deactivate();
}

void StompChatService::useToken(QString token)
{
    // A refused sign-in stays refused; the next account change starts afresh.
    if (_disposed || _refused || token == _identity.token) return;
    // Stored before the check, since signInFault() and connectHeaders() both read the token from
    // _identity.
    _identity.token = std::move(token);
    if (const QString fault = signInFault(); !fault.isEmpty()) {
        refuse(fault);
        return;
    }
    // The client keeps its own copy of these headers, so it has to be given the new ones.
    // subscribe() needs no such step, as it reads _identity at each call.
    _client->setConnectHeaders(connectHeaders());
}

void StompChatService::connect()
{
    if (_disposed || _refused || _client->isConnected()) return;
    _client->activate();
}

QByteArray StompChatService::subscribe(StompHeaders headers)
{
    // An empty result means that nothing was subscribed.
    if (!_client->isConnected()) return {};
    headers.append({"Authorization", "Bearer " + _identity.token.toUtf8()});
    return _client->subscribe(_settings.subscription, std::move(headers),
                              [this](const StompFrame& frame) { onMessageFrame(frame); });
}

void StompChatService::updateStatus(StompConnectionStatus status)
{
    // After a refusal the status stays at error: without this check, the closing socket would turn
    // it into disconnected. Repeated values are dropped, so statusChanged always means a real
    // change.
    if (_disposed || _refused || status == _status) return;
    _status = status;
    emit statusChanged(status);
}

void StompChatService::publish(const ChatMessage& message)
{
    // A video lookup can end after dispose(), so the check sits here, where both ways of
    // publishing meet.
    if (_disposed) return;
    // Set before the signal, so the latest message is already this one when a slot looks.
    _latest = message;
    emit messageReceived(message);
}

QCoro::Task<> StompChatService::sendChatMessage(MessageRequest request)
{
    // Both are asked because they can differ: an error frame moves the status to error without
    // touching the client. As a QCoro task starts at the call and nothing here is awaited, the
    // check and the send run at once; a throw reaches the caller when it awaits the task.
    if (_disposed || _status != StompConnectionStatus::connected || !_client->isConnected())
        throw ChatSendError(QStringLiteral("Not connected to the chat server"));
    const QByteArray body = request.toWireJson();
    Logger& log = *_shared->log;
    log.debug(QStringLiteral("==================== STOMP MESSAGE SENT ===================="));
    log.debug(QStringLiteral("Destination: ") + QString::fromUtf8(_settings.sendDestination));
    log.debug(QStringLiteral("Body: ") + QString::fromUtf8(body));
    log.debug(QStringLiteral("============================================================"));
    try {
        // Returning normally means only that the client took the frame without throwing; no answer
        // from the server is awaited.
        _client->send(_settings.sendDestination, body);
    } catch (const StompSendError& e) {
        throw ChatSendError(QString::fromUtf8(e.what()));
    }
    co_return;
}

void StompChatService::dispose()
{
    if (_disposed) return;
    // Set before streamsEnded goes out, so a slot that calls dispose() again returns at once.
    _disposed = true;
    emit streamsEnded();
    // An inactive client has nothing left to stop, so its end is noted here instead of in the
    // stopped handler.
    if (_client->state() == StompClient::State::Inactive) {
        _socketGone = true;
        // Not from inside dispose(): its caller connects to finished() after.
        QTimer::singleShot(0, this, &StompChatService::finishIfDone);
        return;
    }
    // The stopped handler sets _socketGone and asks finishIfDone() when this is through.
    _client->deactivate();
}

void StompChatService::finishIfDone()
{
    // Reached from the group's idle signal, the client's stopped signal and the timer in
    // dispose(), in no fixed order: whichever completes the conditions emits. _finished keeps
    // later calls from emitting again.
    if (!_disposed || !_socketGone || !_work->isIdle() || _finished) return;
    _finished = true;
    emit finished();
}

namespace {

const QString kWhat = QStringLiteral("Storing an incoming chat message");

} // namespace

void StompChatService::onMessageFrame(const StompFrame& frame)
{
    Logger& log = *_shared->log;
    const QString body = QString::fromUtf8(frame.body);
    log.debug(QStringLiteral(">>> [RAW STOMP MESSAGE]: ") + body);
    // A blank body is dropped here, without the warning that the parser's error would log.
    if (body.trimmed().isEmpty()) return;

    std::optional<MessageResponse> parsed;
    try {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(frame.body, &error);
        if (error.error != QJsonParseError::NoError) throw ParseError(error.errorString());
        if (!doc.isObject()) throw ParseError(QStringLiteral("the message is not a JSON object"));
        parsed = MessageResponse::fromJson(doc.object());
    } catch (const ParseError& e) {
        // An unreadable frame costs only itself: it is neither stored nor published, and the
        // subscription goes on.
        log.warning(QStringLiteral("Error parsing message: ") + e.text());
        return;
    }
    const MessageResponse& r = *parsed;

    ChatMessage m;
    m.uuid = r.uuid();
    m.sender = r.sender();
    m.receiver = r.receiver();
    m.isMe = isOwnSender(r.sender(), _identity.stompId);
    // The partner is whoever is at the other end. For a message from "7" to "7_42", the identity
    // "7" gets the partner "7_42" and the message counts as read; the identity "7_42" gets the
    // partner "7" and it is unread.
    m.chatTargetId = m.isMe ? m.receiver : m.sender;
    m.isRead = m.isMe;
    m.sendTime = r.sendTime().toMSecsSinceEpoch();
    m.ownerId = _identity.ownerId;
    m.ownerType = _identity.ownerType;
    m.senderProfile = r.senderProfile();

    // The visitor only notes the lookup. It starts after the visit, when the message is filled in
    // and can be moved away.
    std::optional<QString> videoLookup;
    QString videoThumbnail;
    r.when(
        [&](const MessageResponse::Text& t) {
            m.content = t.text;
            m.type = MessageTypeEnum::text;
        },
        [&](const MessageResponse::Image& i) {
            m.content = QStringLiteral("[图片]");
            m.type = MessageTypeEnum::image;
            m.thumbnailUrl = oss::remoteAddress(i.resourceThumbnailUri);
            // Only the thumbnail's address is read from the frame, so it serves as the full image
            // too.
            m.fullImageUrl = m.thumbnailUrl;
        },
        [&](const MessageResponse::Audio&) {
            m.content = QStringLiteral("[语音]");
            m.type = MessageTypeEnum::audio;
        },
        [&](const MessageResponse::Video& v) {
            m.content = QStringLiteral("[视频]");
            m.type = MessageTypeEnum::video;
            // Without a resource id there is nothing to look up: the message goes out at once with
            // its thumbnail alone. With a valid one it is held back until handleVideo() has asked
            // for the address.
            if (v.resourceUUID.isEmpty()) {
                m.thumbnailUrl = oss::remoteAddress(v.resourceThumbnailUri);
            } else if (FileRepository::isResourceId(v.resourceUUID)) {
                videoLookup = v.resourceUUID;
                videoThumbnail = v.resourceThumbnailUri;
            }
            // Any other id names no resource: neither address is kept.
        },
        [&](const MessageResponse::Notification& n) {
            m.content = n.text;
            m.type = MessageTypeEnum::notification;
            // The chat message counts as read from the start, while the Notification stored beside
            // it begins unread.
            m.isRead = true;
            Notification note;
            note.id = n.uuid;
            note.title = QStringLiteral("系统通知");
            note.content = n.text;
            note.receivedAt = n.sendTime;
            note.isRead = false;
            note.ownerId = _identity.ownerId;
            note.ownerType = _identity.ownerType;
            // Captures nothing and takes its arguments by value: parameters are kept in the
            // coroutine's frame, while captures would go with the lambda object, which is gone
            // before a suspended task resumes.
            auto add = [](std::shared_ptr<Shared> shared, Notification note) -> QCoro::Task<> {
                try {
                    co_await shared->deps.database->addNotification(note);
                } catch (const std::exception& e) {
                    shared->log->warning(
                        QStringLiteral("[StompChatService] Storing notification %1 failed").arg(note.id), e);
                }
            };
            _shared->start(add(_shared, std::move(note)), QStringLiteral("Storing a chat notification"));
        });

    if (videoLookup) {
        _shared->start(handleVideo(_shared, QPointer<StompChatService>(this), std::move(m), *videoLookup,
                                   videoThumbnail),
                       kWhat);
        // handleVideo() now owns the message and will store and publish it. Going on would handle
        // the moved-from one a second time.
        return;
    }
    // Started but not awaited, so listeners hear of the message whether or not the write succeeds.
    // The store gets its own copy, as publish() still needs this one.
    _shared->start(store(_shared, m), kWhat);
    publish(m);
}

// Static, with a guarded pointer to the service, because the service may be deleted while the
// address is awaited. Frames that arrive meanwhile are published first, so messages can be
// announced out of order; sendTime still holds each one's own time.
QCoro::Task<> StompChatService::handleVideo(std::shared_ptr<Shared> shared, QPointer<StompChatService> self,
                                            ChatMessage message, QString resourceId, QString thumbnail)
{
    try {
        const QString address = co_await shared->deps.files->getImResourceUrl(resourceId);
        // Both addresses are set only after the await, so a failed lookup leaves both unset. The
        // message is still stored and published.
        message.fullImageUrl = oss::remoteAddress(address);
        message.thumbnailUrl = oss::remoteAddress(thumbnail);
    } catch (const std::exception& e) {
        shared->log->warning(
            QStringLiteral("[StompChatService] The address of video %1 could not be had").arg(message.uuid),
            e);
    }
    shared->start(store(shared, message), kWhat);
    // If the service has gone, the message is stored but announced to nobody; if it is only
    // disposed, publish() drops it.
    if (self) self->publish(message);
}

QCoro::Task<> StompChatService::store(std::shared_ptr<Shared> shared, ChatMessage message)
{
    try {
        const Conversation stored = co_await shared->deps.database->storeIncomingMessage(message);
        // A conversation without a name gets one now. The naming is awaited inside this task, so
        // the task group is not idle, and finished() does not come, before it ends. Its failure is
        // logged by the catch below.
        if (!stored.nickname || stored.nickname->isEmpty())
            co_await namePartner(shared, message.chatTargetId);
    } catch (const std::exception& e) {
        shared->log->warning(QStringLiteral("[StompChatService] Storing message %1 failed").arg(message.uuid),
                             e);
    }
}

namespace {

struct PartnerName
{
    QString name;
    std::optional<QString> avatar;
};

std::optional<qint64> decimalId(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    // toLongLong() alone would also take a sign or surrounding spaces, as in "+7" or " 7".
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Digits alone can still overflow: "9223372036854775807" passes, while "9223372036854775808"
    // gives none.
    return ok ? std::optional(id) : std::nullopt;
}

QCoro::Task<PartnerName> lookUpPartner(UserRepository* users, TenantRepository* tenants, QString chatTargetId)
{
    // The answer whenever a lookup fails or the id has another form, so the caller always gets a
    // name to store: "7_x" becomes "用户7_x".
    const PartnerName unknown{QStringLiteral("用户") + chatTargetId, std::nullopt};
    try {
        PartnerName found;
        if (chatTargetId.contains(u'_')) {
            const QStringList parts = chatTargetId.split(u'_');
            // Exactly two parts are taken: "7_42" is user 7 in organisation 42, while "7_42_1"
            // leaves both ids empty and ends as unknown.
            const auto userId = parts.size() == 2 ? decimalId(parts[0]) : std::nullopt;
            const auto tenantId = parts.size() == 2 ? decimalId(parts[1]) : std::nullopt;
            if (!userId || !tenantId) co_return unknown;
            // Both at once; the profile lookup never fails.
            QCoro::Task<UserProfile> profile = users->getUserProfileById(*userId);
            QCoro::Task<Tenant> tenant = tenants->getTenantById(*tenantId);
            const UserProfile p = co_await std::move(profile);
            const Tenant t = co_await std::move(tenant);
            if (!t.tenantName) co_return unknown;
            // User 7 with the nickname "Ann" in an organisation named "Oak" is shown as "Oak -
            // Ann", with the organisation's avatar.
            found.name = *t.tenantName + QStringLiteral(" - ") + p.nickname;
            found.avatar = oss::remoteAddress(t.avatarUri);
        } else {
            const auto userId = decimalId(chatTargetId);
            if (!userId) co_return unknown;
            const UserProfile p = co_await users->getUserProfileById(*userId);
            found.name = p.nickname;
            found.avatar = oss::remoteAddress(p.avatarUri);
        }
        // Only a lone user with an empty nickname can end here, since the organisation form always
        // holds its separator.
        if (found.name.isEmpty()) co_return unknown;
        co_return found;
    } catch (const std::exception&) {
        co_return unknown;
    }
}

} // namespace

QCoro::Task<> StompChatService::namePartner(std::shared_ptr<Shared> shared, QString chatTargetId)
{
    // One lookup per partner at a time: the frames behind it find the name
    // in place, or look again when it did not come.
    if (shared->naming.contains(chatTargetId)) co_return;
    shared->naming.insert(chatTargetId);
    // Its destructor takes the id out however the coroutine ends, also when storing the name
    // throws. An id left behind would block every later lookup for that partner.
    struct Done
    {
        // A plain pointer is enough: the coroutine's own shared parameter is destroyed after its
        // locals and keeps the object alive until then.
        Shared* shared;
        QString id;
        ~Done() { shared->naming.remove(id); }
    } done{shared.get(), chatTargetId};

    const PartnerName partner =
        co_await lookUpPartner(shared->deps.users, shared->deps.tenants, chatTargetId);
    // The id stays in naming until this write is done, so a message stored meanwhile does not
    // start a second lookup.
    co_await shared->deps.database->nameConversation(chatTargetId, shared->ownerId, shared->ownerType,
                                                     partner.name, partner.avatar);
}

} // namespace nestvale
