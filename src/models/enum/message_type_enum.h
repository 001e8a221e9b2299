#pragma once

#include <QString>

#include <array>
#include <optional>

namespace nestvale {

/// The kinds of chat message, in their fixed order. The name of a kind is
/// stored in lower case ("text") and travels in upper case ("TEXT").
enum class MessageTypeEnum { text, image, audio, video, system, notification };

inline constexpr std::array<MessageTypeEnum, 6> kMessageTypes{
    MessageTypeEnum::text,  MessageTypeEnum::image,  MessageTypeEnum::audio,
    MessageTypeEnum::video, MessageTypeEnum::system, MessageTypeEnum::notification,
};

/// The kind's name, as stored: "text", "image", ...
QString messageTypeName(MessageTypeEnum type);

/// The kind's name on the wire: "TEXT", "IMAGE", ...
QString messageTypeWireName(MessageTypeEnum type);

/// "MessageTypeEnum.text", for diagnostics.
QString toString(MessageTypeEnum type);

/// The kind whose name equals `name` exactly; none when no kind has it.
std::optional<MessageTypeEnum> messageTypeFromName(const QString& name);

/// The first kind whose upper-case name equals `name` in upper case; none
/// when no kind has it.
std::optional<MessageTypeEnum> messageTypeFromWire(const QString& name);

} // namespace nestvale
