#pragma once

#include "dev_tokens.h"

#include "support/rest_server.h"
#include "support/stomp_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nestvale::devserver {

/// The chat of the development server: STOMP over a WebSocket, where a
/// CONNECT signs in with a sample token ("Authorization: Bearer …"), a
/// subscription to "/user/queue/private" receives the user's messages, and
/// a SEND to "/app/chat/private" is relayed to every connection of its
/// "receiver" as an incoming message from the sender; plus the chat's HTTP
/// endpoint that gives a picture's address by its resource id.
///
/// Chat addresses are the token's user id, or "<user id>_<organisation id>"
/// for an organisation account's token. A message that no connection of its
/// receiver took (none is connected, or the one there is closing: the old
/// socket of an account switch) waits for that address, as what keep() was
/// given does; each address keeps at most `keptPerAddress` of them, the
/// oldest dropped first.
class DevChat
{
public:
    /// The claims of a valid bearer header value; none for anything else.
    using Authenticate = std::function<std::optional<TokenClaims>(const QByteArray& authorization)>;

    explicit DevChat(Authenticate authenticate);

    /// Serves chat on `chat` and resource addresses on `resources`; this
    /// object must outlive both.
    void install(test::StompServer& chat, test::RestServer& resources);

    /// One line per connection, relay, refusal and dropped waiting message;
    /// nothing when unset.
    std::function<void(const QString&)> log;
    /// How many messages wait for one address at most: an address that
    /// never connects must not hold on to all it is sent for the server's life.
    int keptPerAddress = 200;

    static QString addressOf(const TokenClaims& claims);

    /// Keeps a message (as relayed: uuid, sender, receiver, sendTime, type
    /// and its content) for `address`; it goes to the first connection of
    /// that address that subscribes to its queue and takes it, once per run.
    /// Past `keptPerAddress` the oldest waiting one is dropped, with a line.
    void keep(const QString& address, QJsonObject message);

private:
    test::StompServer::ConnectDecision connect(const test::ClientFrame& frame);
    void send(const test::ClientFrame& frame);
    void subscribed(const test::ClientFrame& frame);
    void refuse(int peer, const QByteArray& message);
    void note(const QString& line) const;
    /// Relays to every connection of `address` that takes messages; keeps
    /// it for the address when none did. Answers how many took it.
    int relay(const QString& address, const QJsonObject& message, const QByteArray& wire);

    Authenticate _authenticate;
    test::StompServer* _chat = nullptr;
    /// resource id → the picture's address
    QHash<QString, QString> _resources;
    /// address → messages waiting for it, oldest first
    QHash<QString, QList<QJsonObject>> _kept;
};

} // namespace nestvale::devserver
