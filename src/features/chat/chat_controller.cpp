/*
 * Keeps one conversation's rows in step with the local store, the account's live connection and
 * the user's own sends. Initialisation marks the conversation opened, follows the IM service's
 * connection and loads the stored messages; closing cuts those signal connections again. An
 * outgoing message becomes a row and a store entry first and is then sent in the background. Its
 * uuid ties the row, the stored message, the request and a later resend together. A failed send
 * flags the row in memory only.
 */
#include "chat_controller.h"

#include "config/upload_biz_type.h"
#include "models/request/message_request.h"
#include "models/support/oss_address.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/list/record_list_model.h"
#include "platform/media/media_picker.h"
#include "platform/registry/service_registry.h"
#include "repositories/file_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/im_service.h"
#include "services/stomp_chat_service.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

namespace nestvale {

namespace {

// One shown message with what only the screen needs. The failed flag is not part of the
// ChatMessage, so it is not handed to the store with it.
struct MessageRow
{
    ChatMessage message;
    QString avatarUrl;
    bool failed = false;
};

/// A picture of this device's own echo may be a local file; any other
/// picture loads over http(s) only.
bool isLocalPicture(const ChatMessage& m)
{
    // The decision rests on the thumbnail alone: the message is an own one and its thumbnail is
    // set, non-empty and not a web address.
    return m.isMe && m.thumbnailUrl && !m.thumbnailUrl->isEmpty() && !oss::isWebAddress(*m.thumbnailUrl);
}

/// The address a picture is shown from: a web address as it is, this
/// device's own file as a file URL (the echo keeps its plain path), and
/// nothing for anything else.
QString shownAddress(const QString& address, const ChatMessage& m)
{
    if (oss::isWebAddress(address)) return address;
    if (!isLocalPicture(m) || address.isEmpty()) return QString();
    return address.startsWith(QLatin1String("file:")) ? address : QUrl::fromLocalFile(address).toString();
}

QString shownPicture(const ChatMessage& m)
{
    return shownAddress(m.thumbnailUrl.value_or(QString()), m);
}

/// A send that failed says so in a snackbar (its text is the send's own).
ActionOptions sendFailure()
{
    return ActionOptions::snackbar(QStringLiteral("错误"));
}

} // namespace

// Turns each row into the roles the screen reads, with picture addresses and times worked out from
// the message on reading. The function after the roles gives the row's key, the uuid, by which
// rows are found and updated.
class MessageList final : public RecordListModel<MessageRow, QString, ListModelBase>
{
public:
    explicit MessageList(QObject* parent)
        : RecordListModel(
              {
                  {"uuid", [](const MessageRow& r) { return QVariant(r.message.uuid); }},
                  {"content", [](const MessageRow& r) { return QVariant(r.message.content); }},
                  {"isMe", [](const MessageRow& r) { return QVariant(r.message.isMe); }},
                  {"isImage",
                   [](const MessageRow& r) { return QVariant(r.message.type == MessageTypeEnum::image); }},
                  {"pictureUrl", [](const MessageRow& r) { return QVariant(shownPicture(r.message)); }},
                  {"fullImageUrl",
                   [](const MessageRow& r) {
                       return QVariant(shownAddress(r.message.fullImageUrl.value_or(QString()), r.message));
                   }},
                  {"localPicture", [](const MessageRow& r) { return QVariant(isLocalPicture(r.message)); }},
                  {"time",
                   [](const MessageRow& r) {
                       // The send time is in milliseconds since the epoch and is shown in the
                       // device's time zone: 0 reads "08:00" at UTC+8. The date is left out.
                       return QVariant(QDateTime::fromMSecsSinceEpoch(r.message.sendTime)
                                           .toLocalTime()
                                           .toString("HH:mm"));
                   }},
                  {"agentNickname",
                   [](const MessageRow& r) { return QVariant(r.message.agentNickname.value_or(QString())); }},
                  {"avatarUrl", [](const MessageRow& r) { return QVariant(r.avatarUrl); }},
                  {"failed", [](const MessageRow& r) { return QVariant(r.failed); }},
              },
              [](const MessageRow& r) { return r.message.uuid; }, parent)
    {
        // The stored messages are loaded in one go, so there is no further page for the list to
        // ask for.
        setAtEnd(true);
    }

    void setRows(QList<MessageRow> rows) { resetRows(std::move(rows)); }
    void add(MessageRow row) { appendRows({std::move(row)}); }
};

ChatController::ChatController(AuthService& session, IMService& im, FileRepository& files, AppDatabase& db,
                               ServiceRegistry& registry, QString objectStoreBase, QVariant argument,
                               QObject* parent)
    : Controller(parent), _session(session), _im(im), _files(files), _db(db), _registry(registry),
      _objectStoreBase(std::move(objectStoreBase)), _argument(std::move(argument)), _list(new MessageList(this))
{
    _conversation = conversationOf(_argument);
    // Whoever opened the chat, the partner's picture is shown and stored as
    // an address: the conversation list shows what is stored here.
    if (_conversation && _conversation->avatarUri && !_conversation->avatarUri->isEmpty()) {
        // A path that yields no address clears the avatar, so rows fall back to an empty avatar
        // string instead of a path that cannot be shown.
        const QString address = oss::mediaAddress(*_conversation->avatarUri, _objectStoreBase);
        if (address.isEmpty())
            _conversation->avatarUri.reset();
        else
            _conversation->avatarUri = address;
    }
}

ChatController::~ChatController() = default;

std::optional<Conversation> ChatController::conversationOf(const QVariant& argument)
{
    // The stored type is compared exactly, because value() on another type would quietly give a
    // default-constructed Conversation, which would pass for a real one.
    if (argument.metaType() == QMetaType::fromType<Conversation>()) return argument.value<Conversation>();
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariant inner = argument.toMap().value(QStringLiteral("conversation"));
        if (inner.metaType() == QMetaType::fromType<Conversation>()) return inner.value<Conversation>();
    }
    return std::nullopt;
}

QString ChatController::title() const
{
    return _conversation ? _conversation->nickname.value_or(QString()) : QString();
}

ListModelBase* ChatController::messages() const
{
    return _list;
}

QList<ChatMessage> ChatController::entries() const
{
    QList<ChatMessage> out;
    for (const MessageRow& row : _list->items())
        out << row.message;
    return out;
}

bool ChatController::isFailed(const QString& uuid) const
{
    const MessageRow* row = _list->find(uuid);
    return row && row->failed;
}

void ChatController::onInit()
{
    const QVariantMap map = _argument.toMap();
    if (_argument.metaType() == QMetaType::fromType<QVariantMap>() && map.contains(QStringLiteral("agents")))
        _agents = map.value(QStringLiteral("agents")).value<QList<CustomerServiceAgentModel>>();
    // An agent list in the route's map wins; an absent or empty one falls back to the registry's
    // list, which is copied here because onClose removes the tagged entry.
    if (_agents.isEmpty() && _conversation) {
        if (const auto* tagged =
                _registry.findTagged<QList<CustomerServiceAgentModel>>(_conversation->chatTargetId))
            _agents = *tagged;
    }
    // Nothing below is connected or loaded without a conversation, which is why the service,
    // message and loading handlers use _conversation without checking it.
    if (!_conversation) return;
    // One store job that runs to its end even when the page closes at once,
    // so the unread badge goes whatever the page does next.
    runDetached(_db.openConversation(*_conversation), QStringLiteral("Opening the chat"));
    // The signal reports later changes only, so the handler is also called once directly to take
    // in the connection that exists now.
    _follow = connect(&_im, &IMService::chatServiceChanged, this, [this] { handleServiceChange(); });
    handleServiceChange();
    runBackground(QStringLiteral("Loading the chat"), [this](Live live) { return loadInitialMessages(live); });
    if (const std::optional<Account> account = _session.currentLocalAccount())
        _ownAvatar = oss::mediaAddress(account->avatarUrl, _objectStoreBase);
}

void ChatController::onClose()
{
    disconnect(_follow);
    for (const QMetaObject::Connection& c : std::as_const(_serviceConnections))
        disconnect(c);
    _serviceConnections.clear();
    _service = nullptr;
    if (_conversation) _registry.removeTagged<QList<CustomerServiceAgentModel>>(_conversation->chatTargetId);
}

// Rebinds the page to whatever connection the IM service has now. There are three outcomes: no
// connection, another owner's connection, or the conversation's own, and only the last is listened
// to.
void ChatController::handleServiceChange()
{
    // The old connections go first; otherwise a service announced twice would deliver each message
    // twice, and a replaced one could still change the status.
    for (const QMetaObject::Connection& c : std::as_const(_serviceConnections))
        disconnect(c);
    _serviceConnections.clear();
    StompChatService* service = _im.chatService();
    _service = service;
    if (!service) {
        setOtherOwner(false);
        setStatusKey(QStringLiteral("connection_status_disconnected"));
        // Only the rows on screen are emptied; the store is not touched.
        _list->setRows({});
        return;
    }
    // Frames of another account's connection are that account's; this
    // conversation neither shows them nor sends through it.
    if (service->ownerId() != _conversation->ownerId || service->ownerType() != _conversation->ownerType) {
        // Returning before the connects below keeps this service's status and messages away from
        // the page. The rows already shown stay.
        setOtherOwner(true);
        setStatusKey(QStringLiteral("chat_other_account"));
        return;
    }
    setOtherOwner(false);
    setStatusKey(QStringLiteral("connection_status_connecting"));
    _serviceConnections << connect(service, &StompChatService::statusChanged, this,
                                   [this](StompConnectionStatus s) { onStatus(static_cast<int>(s)); });
    _serviceConnections << connect(service, &StompChatService::messageReceived, this,
                                   [this](const ChatMessage& m) { onMessage(m); });
    // Status and latest message are read after connecting, since whatever was signalled earlier
    // would be missed. The latest message may already be on screen; onMessage then replaces its
    // row instead of adding another.
    onStatus(static_cast<int>(service->status()));
    if (service->latestMessage()) onMessage(*service->latestMessage());
}

void ChatController::onStatus(int status)
{
    switch (static_cast<StompConnectionStatus>(status)) {
    case StompConnectionStatus::connecting:
        setStatusKey(QStringLiteral("connection_status_connecting"));
        break;
    case StompConnectionStatus::connected:
        setStatusKey(QStringLiteral("connection_status_connected"));
        break;
    // A connection error is shown the same way as a plain disconnect.
    case StompConnectionStatus::disconnected:
    case StompConnectionStatus::error:
        setStatusKey(QStringLiteral("connection_status_disconnected"));
        break;
    }
}

void ChatController::onMessage(const ChatMessage& message)
{
    // The connection stored the frame under its own owner, which is this
    // conversation's (handleServiceChange); nothing is re-owned here.
    if (message.chatTargetId != _conversation->chatTargetId) return;
    ChatMessage copy = message;
    // A nickname is looked up for incoming messages only; an own message has it cleared.
    copy.agentNickname = message.isMe ? std::nullopt : agentNickname(message.sender);
    MessageRow row{copy, copy.isMe ? _ownAvatar : _conversation->avatarUri.value_or(QString()), false};
    // A uuid already shown has its whole row replaced, which also clears a failed mark; a new uuid
    // is appended at the end.
    if (_list->indexOf(copy.uuid) >= 0)
        _list->updateWhere(copy.uuid, [&](MessageRow& r) { r = row; });
    else
        _list->add(row);
    // The copy is stored rather than the frame, so the nickname found above goes into the store
    // too.
    runDetached(_db.addMessage(copy), QStringLiteral("Storing a chat message"));
    emit messageArrived();
}

// Reads the stored messages, then merges in the rows that appeared meanwhile and replaces the list
// in one step.
QCoro::Task<> ChatController::loadInitialMessages(Live live)
{
    // A local copy keeps the ids and the avatar available across the wait.
    const Conversation c = *_conversation;
    const QList<ChatMessage> stored =
        co_await live(_db.getMessagesForConversation(c.chatTargetId, c.ownerId, c.ownerType));
    QList<MessageRow> rows;
    for (ChatMessage m : stored) {
        if (!m.isMe) m.agentNickname = agentNickname(m.sender);
        rows << MessageRow{m, m.isMe ? _ownAvatar : c.avatarUri.value_or(QString()), false};
    }
    // Messages that came in while the store was read stay.
    for (const MessageRow& shown : _list->items()) {
        // Rows are matched by uuid, so with A and B stored and B and C on screen the result is A,
        // B, C: the stored ones first, then the rows not found among them.
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const MessageRow& r) {
            return r.message.uuid == shown.message.uuid;
        });
        if (!known) rows << shown;
    }
    _list->setRows(rows);
    emit scrollToEndRequested();
}

std::optional<QString> ChatController::agentNickname(const QString& sender) const
{
    if (_agents.isEmpty()) return std::nullopt;
    // The part before the first underscore is taken as the user id: "42_7" gives "42", which
    // matches an agent whose userId is 42. A sender without an underscore is compared whole.
    const QString user = sender.section(u'_', 0, 0);
    for (const CustomerServiceAgentModel& agent : _agents) {
        if (QString::number(agent.userId) == user) return agent.nickname;
    }
    return std::nullopt;
}

void ChatController::setStatusKey(const QString& key)
{
    // Handlers may set the same key repeatedly; the signal goes out only when it differs from the
    // last one.
    if (_statusKey == key) return;
    _statusKey = key;
    emit statusKeyChanged();
}

void ChatController::setOtherOwner(bool other)
{
    if (_otherOwner == other) return;
    _otherOwner = other;
    emit ownedByOtherAccountChanged();
}

StompChatService* ChatController::sendingService(const QString& disconnectedText)
{
    // Ownership is tested before the status, because another account's connection may well be
    // connected and would pass the second test.
    if (_conversation && _otherOwner) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          tr_(QStringLiteral("chat_other_account_send")));
        return nullptr;
    }
    // The service is asked for afresh, and the answer holds for this moment only. Callers that
    // wait before using it keep it in a QPointer and check again.
    StompChatService* service = _im.chatService();
    if (!service || service->status() != StompConnectionStatus::connected) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), disconnectedText);
        return nullptr;
    }
    return service;
}

std::optional<QString> ChatController::personalSender() const
{
    // The first account of type "personal" supplies the sender id, whichever account is current.
    // Without one there is no sender, and callers send nothing.
    for (const Account& account : _session.accounts()) {
        if (account.type == QLatin1String("personal")) return account.accountId;
    }
    return std::nullopt;
}

// Builds an own outgoing message but neither shows nor stores it; the callers do both. A
// conversation must be present, as its ids are read unchecked.
ChatMessage ChatController::echo(const QString& sender, MessageTypeEnum type, const QString& content) const
{
    ChatMessage m;
    // The uuid is made on this device, before any answer from the server, so the row can be found
    // again when the send fails.
    m.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.content = content;
    m.type = type;
    m.sender = sender;
    m.receiver = _conversation->chatTargetId;
    m.chatTargetId = _conversation->chatTargetId;
    m.isMe = true;
    m.isRead = true;
    // This is the device's own clock, not a time given by the server.
    m.sendTime = QDateTime::currentMSecsSinceEpoch();
    m.ownerId = _conversation->ownerId;
    m.ownerType = _conversation->ownerType;
    return m;
}

bool ChatController::sendMessage(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    if (!sendingService(QStringLiteral("连接已断开，无法发送消息。"))) return false;
    if (!_conversation) return false;
    const std::optional<QString> sender = personalSender();
    if (!sender) {
        // The session is passed as a parameter, not captured: parameters live in the coroutine's
        // frame, while the lambda object is gone once this statement ends. The logout follows
        // whatever the dialog returns.
        runDetached(
            [](AuthService& session) -> QCoro::Task<> {
                co_await Feedback::instance().confirm(tr_(QStringLiteral("session_expired_title")),
                                                      tr_(QStringLiteral("session_expired_content")), {},
                                                      tr_(QStringLiteral("re_login")), false);
                co_await session.logout();
            }(_session),
            QStringLiteral("Session expired"));
        return false;
    }
    ChatMessage m = echo(*sender, MessageTypeEnum::text, trimmed);
    // The message is stored and shown before the send starts, so the returned true means that the
    // echo exists, not that the message was delivered.
    runDetached(_db.addMessage(m), QStringLiteral("Storing a chat message"));
    _list->add(MessageRow{m, _ownAvatar, false});
    emit scrollToEndRequested();
    startSendingText(m, QStringLiteral("Sending a chat message"));
    return true;
}

void ChatController::startSendingText(ChatMessage message, QString what)
{
    // The message is captured by value and passed on by value, so the send keeps its own copy
    // whatever happens to the list's rows.
    runBackground(
        std::move(what), [this, message](Live live) { return sendText(live, message); },
        sendFailure());
}

void ChatController::startSendingPicture(QPointer<StompChatService> service, ChatMessage message, QString what)
{
    runBackground(
        std::move(what), [this, service, message](Live live) { return sendPicture(live, service, message); },
        sendFailure());
}

QCoro::Task<> ChatController::sendText(Live live, ChatMessage message)
{
    // The connection is looked up here rather than passed in, and the QPointer turns null if the
    // service is destroyed. A missing one is thrown as a send error, so it takes the same failure
    // path as the rest.
    QPointer<StompChatService> service = _im.chatService();
    try {
        if (!service) throw ChatSendError(QStringLiteral("no connection"));
        co_await live(service->sendChatMessage(MessageRequest::text(message.receiver, message.uuid, message.content)));
    } catch (const std::exception& e) {
        // The row is marked first, which makes it eligible for resend; the exception then carries
        // the text for the snackbar.
        markFailed(message.uuid, true);
        throw ActionFailure(tr_(QStringLiteral("send_message_failed")) + sendFailureReason(e));
    }
}

QString ChatController::sendFailureReason(const std::exception& error)
{
    // These two types mean that the connection itself failed; any other error keeps its own text.
    if (dynamic_cast<const ChatSendError*>(&error) || dynamic_cast<const StompSendError*>(&error))
        return tr_(QStringLiteral("connection_lost"));
    return errorText(error);
}

void ChatController::showAttachmentMenu()
{
    // The texts are made out here: this compiler cannot build QStringLiteral inside a coroutine.
    runDetached(
        [](QPointer<ChatController> self, QStringList entries, QStringList icons) -> QCoro::Task<> {
            // The sheet can outlast the page, so the controller is checked again after the wait.
            // Index 0 is the album, the only entry; any other result does nothing.
            const int chosen = co_await Feedback::instance().bottomSheet(QString(), entries, icons);
            if (chosen == 0 && self && !self->isClosed()) self->sendImageMessage();
        }(QPointer<ChatController>(this), QStringList{tr_(QStringLiteral("album"))},
          QStringList{QStringLiteral("photo_library")}),
        QStringLiteral("The attachment sheet"));
}

void ChatController::sendImageMessage()
{
    // The connection is checked before the picker opens, so nobody chooses a picture that could
    // not be sent anyway.
    QPointer<StompChatService> service = sendingService(QStringLiteral("连接已断开，无法发送图片。"));
    if (!service) return;
    runBackground(
        QStringLiteral("Sending a picture"), [this, service](Live live) { return pickAndSendPicture(live, service); },
        sendFailure());
}

QCoro::Task<> ChatController::pickAndSendPicture(Live live, QPointer<StompChatService> service)
{
    std::optional<QString> path;
    try {
        // No echo exists yet at this point, so a failing picker has no row to mark and only raises
        // its message.
        path = co_await live(MediaPicker::instance().pickPicture(tr_(QStringLiteral("album"))));
    } catch (const std::exception& e) {
        throw ActionFailure(QStringLiteral("发送图片失败: ") + QString::fromUtf8(e.what()));
    }
    // Coming back without a path ends the task silently, with no row and no snackbar.
    if (!path || !_conversation) co_return;
    const std::optional<QString> sender = personalSender();
    if (!sender) co_return;
    ChatMessage m = echo(*sender, MessageTypeEnum::image, QStringLiteral("[图片]"));
    // Both addresses hold the local path: the thumbnail makes the row show the file at once, and
    // the full one is what sendPicture uploads, on the first try and on a resend.
    m.thumbnailUrl = *path;
    m.fullImageUrl = *path;
    _list->add(MessageRow{m, _ownAvatar, false});
    runDetached(_db.addMessage(m), QStringLiteral("Storing a chat message"));
    emit scrollToEndRequested();
    co_await sendPicture(live, service, m);
}

// Uploads the message's file and then sends a message that refers to the upload. First sends and
// resends both come through here, so a resend uploads the file again.
QCoro::Task<> ChatController::sendPicture(Live live, QPointer<StompChatService> service, ChatMessage message)
{
    try {
        // The service must be the same object as before the upload, still the current one and
        // connected; a replacement connection counts as a failure, which leaves the row ready for
        // a resend.
        const UploadResult upload =
            co_await live(_files.uploadFile(UploadBizType::imResource, message.fullImageUrl.value_or(QString()),
                                            std::nullopt, &cancelToken()));
        // The upload takes a while; the connection may have gone meanwhile.
        if (!service || service != _im.chatService() || service->status() != StompConnectionStatus::connected)
            throw ChatSendError(tr_(QStringLiteral("connection_lost")));
        // One upload serves as both thumbnail and full picture, so the same resource is passed
        // twice below.
        const MessageRequest::ResourcePutRequest resource{upload.path, upload.name, upload.originalName,
                                                          upload.size, QStringLiteral("IMAGE")};
        // The request takes the extension without its first character: ".jpg" is sent as "jpg".
        const QString extension = FileRepository::extensionOf(upload.name);
        co_await live(service->sendChatMessage(MessageRequest::image(message.receiver, message.uuid, resource,
                                                                     resource, extension.mid(1), upload.size)));
    } catch (const std::exception& e) {
        markFailed(message.uuid, true);
        throw ActionFailure(QStringLiteral("发送图片失败: ") + sendFailureReason(e));
    }
}

void ChatController::resend(const QString& uuid)
{
    const MessageRow* row = _list->find(uuid);
    // Only a row marked failed can go again; an unknown uuid or a message still being sent is
    // ignored.
    if (!row || !row->failed) return;
    // The message is copied because the row pointer leads into the list, which markFailed changes
    // below.
    const ChatMessage message = row->message;
    const bool picture = message.type == MessageTypeEnum::image;
    QPointer<StompChatService> service =
        sendingService(picture ? QStringLiteral("连接已断开，无法发送图片。")
                               : QStringLiteral("连接已断开，无法发送消息。"));
    if (!service) return;
    // The mark is cleared only after the connection check, so a refused resend stays marked. Once
    // it is cleared, a second call finds nothing failed and does not send twice; a new failure
    // sets it again.
    markFailed(uuid, false);
    if (picture)
        startSendingPicture(service, message, QStringLiteral("Sending a picture again"));
    else
        startSendingText(message, QStringLiteral("Sending a chat message again"));
}

void ChatController::markFailed(const QString& uuid, bool failed)
{
    // The update goes by uuid, so a row that is no longer in the list has nothing to mark.
    _list->updateWhere(uuid, [failed](MessageRow& r) { r.failed = failed; });
}

void ChatController::switchToOwner()
{
    if (!_conversation) return;
    for (const Account& account : _session.accounts()) {
        // Id and type must both match; without such an account in the session nothing happens.
        if (account.accountId == _conversation->ownerId && account.type == _conversation->ownerType) {
            // The switch runs detached with its own copy of the account, so it does not depend on
            // this page staying open.
            runDetached(
                [](AuthService& session, Account a) -> QCoro::Task<> {
                    co_await session.switchAccount(a);
                }(_session, account),
                QStringLiteral("Switching to the chat's account"));
            return;
        }
    }
}

} // namespace nestvale
