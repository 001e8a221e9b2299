#pragma once

#include "models/chat/sender_profile.h"
#include "models/enum/message_type_enum.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace nestvale {

/// An incoming chat message, read from the body of a STOMP MESSAGE: a text,
/// picture, voice, video or notification. A "SYSTEM" message reads as a text.
class MessageResponse
{
public:
    struct Text
    {
        QString uuid, sender, receiver;
        QDateTime sendTime;
        QString text;
        std::optional<SenderProfile> senderProfile;
        bool operator==(const Text&) const = default;
    };
    struct Image
    {
        QString uuid, sender, receiver;
        QDateTime sendTime;
        QString resourceThumbnailUri, resourceUUID, originalName, format;
        qint64 size = 0;
        std::optional<SenderProfile> senderProfile;
        bool operator==(const Image&) const = default;
    };
    struct Audio
    {
        QString uuid, sender, receiver;
        QDateTime sendTime;
        QString resourceUUID, format;
        qint64 size = 0;
        qint64 duration = 0;
        std::optional<SenderProfile> senderProfile;
        bool operator==(const Audio&) const = default;
    };
    struct Video
    {
        QString uuid, sender, receiver;
        QDateTime sendTime;
        QString resourceThumbnailUri, resourceUUID, originalName, format;
        qint64 size = 0;
        qint64 duration = 0;
        std::optional<SenderProfile> senderProfile;
        bool operator==(const Video&) const = default;
    };
    struct Notification
    {
        QString uuid, sender, receiver;
        QDateTime sendTime;
        QString text;
        std::optional<SenderProfile> senderProfile;
        bool operator==(const Notification&) const = default;
    };

    using Value = std::variant<Text, Image, Audio, Video, Notification>;

    MessageResponse(Value value) : _value(std::move(value)) {}

    /// Reads one frame's object. The kind comes from "type" (letter case
    /// ignored; absent, null or unknown: text); every required field of the
    /// kind must be present with its JSON type, "sendTime" an ISO-8601
    /// date-time. Throws ParseError otherwise; never a partial record.
    static MessageResponse fromJson(const QJsonValue& json);

    /// The kind (never `system`).
    MessageTypeEnum type() const;
    const QString& uuid() const;
    const QString& sender() const;
    const QString& receiver() const;
    const QDateTime& sendTime() const;
    const std::optional<SenderProfile>& senderProfile() const;

    /// One handler per kind, in the order of the kinds.
    template <typename... Handlers> decltype(auto) when(Handlers&&... handlers) const
    {
        return std::visit(Overloaded{std::forward<Handlers>(handlers)...}, _value);
    }
    const Value& value() const { return _value; }

    /// "MessageResponse.text(uuid: …, sender: …, …)", for diagnostics.
    QString toString() const;

    bool operator==(const MessageResponse&) const = default;

private:
    template <typename... Ts> struct Overloaded : Ts...
    {
        using Ts::operator()...;
    };
    template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

    Value _value;
};

size_t qHash(const MessageResponse& message, size_t seed = 0) noexcept;

} // namespace nestvale
