/*
 * Maps message kinds to their names and back. The switch in messageTypeName is the single source
 * of the names: the wire and diagnostic forms are derived from it, and both lookups search
 * kMessageTypes by calling these functions. A new kind therefore needs an entry in both the switch
 * and that array.
 */
#include "message_type_enum.h"

namespace nestvale {

QString messageTypeName(MessageTypeEnum type)
{
    switch (type) {
    case MessageTypeEnum::text: return QStringLiteral("text");
    case MessageTypeEnum::image: return QStringLiteral("image");
    case MessageTypeEnum::audio: return QStringLiteral("audio");
    case MessageTypeEnum::video: return QStringLiteral("video");
    case MessageTypeEnum::system: return QStringLiteral("system");
    case MessageTypeEnum::notification: return QStringLiteral("notification");
    }
    // Reached only by a value that is no enumerator, such as a cast integer; the name is then a
    // null string.
    return {};
}

QString messageTypeWireName(MessageTypeEnum type)
{
    return messageTypeName(type).toUpper();
}

QString toString(MessageTypeEnum type)
{
    return QStringLiteral("MessageTypeEnum.") + messageTypeName(type);
}

std::optional<MessageTypeEnum> messageTypeFromName(const QString& name)
{
    for (MessageTypeEnum t : kMessageTypes) {
        // Case matters here: "TEXT" finds nothing, while messageTypeFromWire accepts "Text" as
        // text.
        if (messageTypeName(t) == name) return t;
    }
    return std::nullopt;
}

std::optional<MessageTypeEnum> messageTypeFromWire(const QString& name)
{
    // Upper-cased on both sides, as the server compares them.
    const QString upper = name.toUpper();
    for (MessageTypeEnum t : kMessageTypes) {
        if (messageTypeWireName(t) == upper) return t;
    }
    return std::nullopt;
}

} // namespace nestvale
