/*
 * Runs private chat on the development server through three STOMP callbacks and one HTTP route. A
 * CONNECT becomes an address that serves as the connection's identity; a SEND is checked, rebuilt
 * with the server's own sender and time, and relayed to both sides; a SUBSCRIBE to the queue hands
 * over what waited for that address. Messages no connection took enter _kept through keep() and
 * leave it in subscribed(). The HTTP route reads the picture addresses that send() stored.
 * install() has to run before the first frame, as the handlers use the server pointer it sets.
 */
#include "dev_chat.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace nestvale::devserver {

using test::ClientFrame;
using test::RecordedRequest;
using test::Reply;
using test::StompServer;

namespace {

const QByteArray kQueue = "/user/queue/private";
const QByteArray kSendTo = "/app/chat/private";

// Accepts "42" or "42_7", but not "42_" or "a42". Only the shape is checked, not whether such an
// account exists: a message to an unknown address is accepted and waits there.
bool isAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("^[0-9]{1,19}(_[0-9]{1,19})?$"));
    return address.match(text).hasMatch();
}

bool isUuid(const QString& text)
{
    // The size check turns away the 38-character form in braces, which QUuid::fromString() would
    // also read.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

DevChat::DevChat(Authenticate authenticate) : _authenticate(std::move(authenticate)) {}

QString DevChat::addressOf(const TokenClaims& claims)
{
    QString address = QString::number(claims.userId);
    // User 42 speaking for organisation 7 becomes "42_7". An organisation token without an
    // organisation id falls back to plain "42".
    if (claims.idType == u"TENANT" && claims.tenantId) address += u'_' + QString::number(*claims.tenantId);
    return address;
}

void DevChat::install(StompServer& chat, test::RestServer& resources)
{
    _chat = &chat;
    // The client asks for a beat every 30 s at most; one every 10 s keeps it sure.
    chat.heartBeat = "10000,10000";
    chat.setBeatEvery(std::chrono::seconds(10));
    chat.onConnect = [this](const ClientFrame& frame) { return connect(frame); };
    chat.onSend = [this](const ClientFrame& frame) { send(frame); };
    chat.onSubscribe = [this](const ClientFrame& frame) { subscribed(frame); };
    resources.on("GET", "/resources/:id", [this](const RecordedRequest& r) {
        const QString id = r.params.value(QStringLiteral("id"));
        if (!_resources.contains(id))
            return Reply::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("资源不存在")}}, 404);
        note(QStringLiteral("chat resource %1").arg(id));
        return test::envelope(_resources.value(id));
    });
}

StompServer::ConnectDecision DevChat::connect(const ClientFrame& frame)
{
    StompServer::ConnectDecision decision;
    const std::optional<TokenClaims> claims = _authenticate(frame.header("Authorization"));
    if (!claims) {
        // The header is never written out: it holds the token.
        note(QStringLiteral("chat CONNECT refused (no valid token)"));
        decision.kind = StompServer::ConnectDecision::Kind::Refuse;
        decision.error = "未登录或登录已过期";
        return decision;
    }
    // send() reads this identity back as the sender, so a "sender" field in a message body has no
    // effect.
    decision.identity = addressOf(*claims);
    note(QStringLiteral("chat CONNECT %1").arg(decision.identity));
    return decision;
}

// STOMP ends a connection after an ERROR frame, so the frame goes out first and the close comes
// last.
void DevChat::refuse(int peer, const QByteArray& message)
{
    note(QStringLiteral("chat ERROR to %1: %2").arg(_chat->identityOf(peer), QString::fromUtf8(message)));
    _chat->sendError(peer, message);
    _chat->close(peer);
}

void DevChat::send(const ClientFrame& frame)
{
    const QString sender = _chat->identityOf(frame.peer);
    if (frame.header("destination") != kSendTo) return refuse(frame.peer, "unknown destination");
    // A body that is not a JSON object turns into an empty object here and is then refused by the
    // receiver check below.
    const QJsonObject body = QJsonDocument::fromJson(frame.body).object();
    const QString receiver = body.value("receiver").toString();
    const QString uuid = body.value("uuid").toString();
    const QString type = body.value("type").toString().toUpper();
    if (!isAddress(receiver) || !isUuid(uuid)) return refuse(frame.peer, "receiver or uuid missing");

    QJsonObject message{{"uuid", uuid}, {"sender", sender}, {"receiver", receiver}, {"sendTime", now()}};
    if (type == u"TEXT" && body.value("text").isString()) {
        message.insert("type", "TEXT");
        message.insert("text", body.value("text"));
    } else if (type == u"IMAGE" && body.value("resource").isObject() &&
               body.value("resourceThumbnail").isObject() && body.value("format").isString() &&
               body.value("size").isDouble()) {
        const QJsonObject resource = body.value("resource").toObject();
        const QString resourceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The full picture's address stays on the server: the message carries the thumbnail's
        // address and this id, which the reader exchanges at /resources/<id>.
        _resources.insert(resourceId, resource.value("path").toString());
        message.insert("type", "IMAGE");
        message.insert("resourceThumbnailUri", body.value("resourceThumbnail").toObject().value("path"));
        message.insert("resourceUUID", resourceId);
        message.insert("originalName", resource.value("originalName").toString());
        message.insert("format", body.value("format"));
        message.insert("size", body.value("size"));
    } else {
        return refuse(frame.peer, "a message is TEXT with text or IMAGE with its resources");
    }
    const QByteArray wire = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const int delivered = relay(receiver, message, wire);
    // The sender's own copy, as the broker sends it: it takes the place of
    // the sender's local echo and brings its conversation's latest line.
    if (sender != receiver) relay(sender, message, wire);
    // The count covers the receiver's connections alone; the sender's own copy is left out.
    note(QStringLiteral("chat %1 -> %2 %3, %4")
             .arg(sender, receiver, type,
                  delivered == 0 ? QStringLiteral("kept until it connects")
                                 : QStringLiteral("delivered to %1 connection(s)").arg(delivered)));
}

int DevChat::relay(const QString& address, const QJsonObject& message, const QByteArray& wire)
{
    // As a broker's durable subscription: an address with no connection
    // that takes the message (none, or one that said DISCONNECT during an
    // account switch) gets it when that account next subscribes. One
    // person's accounts on one computer are never connected at the same time.
    const int delivered = _chat->deliverToUser(address, kQueue, wire);
    if (delivered == 0) keep(address, message);
    return delivered;
}

void DevChat::keep(const QString& address, QJsonObject message)
{
    // This creates the entry when the address has none, which is why an emptied list is removed
    // again at the end.
    QList<QJsonObject>& waiting = _kept[address];
    waiting.append(std::move(message));
    // With the default of 200, the 201st message pushes out the first. A limit of zero or less
    // drops even the message just added.
    while (waiting.size() > std::max(keptPerAddress, 0)) {
        const QJsonObject dropped = waiting.takeFirst();
        note(QStringLiteral("chat dropped the oldest message waiting for %1 (%2, from %3): at most %4 wait")
                 .arg(address, dropped.value("uuid").toString(), dropped.value("sender").toString())
                 .arg(keptPerAddress));
    }
    if (waiting.isEmpty()) _kept.remove(address);
}

void DevChat::subscribed(const ClientFrame& frame)
{
    if (frame.header("destination") != kQueue) return;
    const QString address = _chat->identityOf(frame.peer);
    // The whole list is taken out before sending, so a message already handed over does not wait
    // for a second connection.
    QList<QJsonObject> waiting = _kept.take(address);
    int sent = 0;
    // In order; what the connection did not take waits on for the next one.
    while (sent < waiting.size() &&
           _chat->deliver(frame.peer, kQueue, QJsonDocument(waiting[sent]).toJson(QJsonDocument::Compact)))
        ++sent;
    // If five wait and the third is not taken, sent is 2 and mid(2) puts the last three back in
    // their order.
    if (sent < waiting.size()) _kept.insert(address, waiting.mid(sent));
    if (sent > 0) note(QStringLiteral("chat %1 kept message(s) to %2").arg(sent).arg(address));
}

void DevChat::note(const QString& line) const
{
    if (log) log(line);
}

} // namespace nestvale::devserver
