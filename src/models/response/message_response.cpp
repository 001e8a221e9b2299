/*
 * Turns one JSON message into a variant with one struct per kind, and answers questions about it.
 * fromJson picks the kind from "type", fills the matching struct and moves it into `_value`; a
 * failed read throws before any message exists. The accessors, type(), toString() and qHash() then
 * visit that variant, so the kind is held nowhere else. System messages are stored as Text, so
 * that kind cannot be told from the result.
 */
#include "message_response.h"

#include "models/support/json_reader.h"

#include <QHashFunctions>

namespace nestvale {

namespace {

const QString kRecord = QStringLiteral("MessageResponse");

std::optional<SenderProfile> readProfile(const JsonReader& r)
{
    // Absent and null alike mean no profile.
    const auto object = r.optObject(QStringLiteral("senderProfile"));
    if (!object) return std::nullopt;
    return SenderProfile::fromJson(*object);
}

// A template because the five structs repeat these four members without a common base. It has to
// run in every branch of fromJson, since nothing else fills them.
template <typename T> void readCommon(const JsonReader& r, T& m)
{
    m.uuid = r.requiredString(QStringLiteral("uuid"));
    m.sender = r.requiredString(QStringLiteral("sender"));
    m.receiver = r.requiredString(QStringLiteral("receiver"));
    m.sendTime = r.requiredDateTime(QStringLiteral("sendTime"));
}

// A missing profile prints as the word null, so toString() has the same shape with or without one.
QString profileText(const std::optional<SenderProfile>& p)
{
    return p ? p->toString() : QStringLiteral("null");
}

QString time(const QDateTime& t)
{
    return t.toString(Qt::ISODateWithMs);
}

} // namespace

// Settles the kind first, then reads the fields of that kind. Each branch fills a local struct and
// moves it out only when every read has succeeded.
MessageResponse MessageResponse::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, kRecord);
    const std::optional<QString> typeText = r.optString(QStringLiteral("type"));
    // Two fallbacks lead to text: no "type" at all, and a type that messageTypeFromWire does not
    // map. Such a message must then carry "text", because the plain text path below requires it.
    const MessageTypeEnum kind =
        typeText ? messageTypeFromWire(*typeText).value_or(MessageTypeEnum::text) : MessageTypeEnum::text;
    // Read once before the switch, since every kind carries a profile and each branch copies this
    // one.
    const std::optional<SenderProfile> profile = readProfile(r);

    switch (kind) {
    case MessageTypeEnum::image: {
        Image m;
        readCommon(r, m);
        m.resourceThumbnailUri = r.requiredString(QStringLiteral("resourceThumbnailUri"));
        m.resourceUUID = r.requiredString(QStringLiteral("resourceUUID"));
        m.originalName = r.requiredString(QStringLiteral("originalName"));
        m.format = r.requiredString(QStringLiteral("format"));
        m.size = r.requiredInt(QStringLiteral("size"));
        m.senderProfile = profile;
        return MessageResponse(std::move(m));
    }
    case MessageTypeEnum::audio: {
        Audio m;
        readCommon(r, m);
        m.resourceUUID = r.requiredString(QStringLiteral("resourceUUID"));
        m.format = r.requiredString(QStringLiteral("format"));
        m.size = r.requiredInt(QStringLiteral("size"));
        m.duration = r.requiredInt(QStringLiteral("duration"));
        m.senderProfile = profile;
        return MessageResponse(std::move(m));
    }
    case MessageTypeEnum::video: {
        Video m;
        readCommon(r, m);
        m.resourceThumbnailUri = r.requiredString(QStringLiteral("resourceThumbnailUri"));
        m.resourceUUID = r.requiredString(QStringLiteral("resourceUUID"));
        m.originalName = r.requiredString(QStringLiteral("originalName"));
        m.format = r.requiredString(QStringLiteral("format"));
        m.size = r.requiredInt(QStringLiteral("size"));
        m.duration = r.requiredInt(QStringLiteral("duration"));
        m.senderProfile = profile;
        return MessageResponse(std::move(m));
    }
    case MessageTypeEnum::notification: {
        Notification m;
        readCommon(r, m);
        // Unlike a plain text message, a notification may come without "text"; it then shows this
        // label instead of failing.
        m.text = r.stringOr(QStringLiteral("text"), QStringLiteral("[通知]"));
        m.senderProfile = profile;
        return MessageResponse(std::move(m));
    }
    case MessageTypeEnum::system: {
        // There is no struct for system messages. Only the fallback label differs from a plain
        // text; afterwards type() answers `text` and the message compares and hashes as one.
        Text m;
        readCommon(r, m);
        m.text = r.stringOr(QStringLiteral("text"), QStringLiteral("[系统消息]"));
        m.senderProfile = profile;
        return MessageResponse(std::move(m));
    }
    case MessageTypeEnum::text:
        // Leaves the switch for the plain text path below, the only path on which "text" is
        // required.
        break;
    }
    Text m;
    readCommon(r, m);
    m.text = r.requiredString(QStringLiteral("text"));
    m.senderProfile = profile;
    return MessageResponse(std::move(m));
}

// Derived from the struct the variant holds, so it cannot disagree with the content. std::visit
// needs a handler for every alternative: a new struct in Value does not compile until it is
// handled here.
MessageTypeEnum MessageResponse::type() const
{
    return when([](const Text&) { return MessageTypeEnum::text; },
                [](const Image&) { return MessageTypeEnum::image; },
                [](const Audio&) { return MessageTypeEnum::audio; },
                [](const Video&) { return MessageTypeEnum::video; },
                [](const Notification&) { return MessageTypeEnum::notification; });
}

const QString& MessageResponse::uuid() const
{
    // The lambda spells out its reference return type because a deduced one would be a QString
    // copy, and this method would then return a reference to a temporary. The reference given out
    // points into this message and must not outlive it. The accessors below work the same way.
    return std::visit([](const auto& m) -> const QString& { return m.uuid; }, _value);
}

const QString& MessageResponse::sender() const
{
    return std::visit([](const auto& m) -> const QString& { return m.sender; }, _value);
}

const QString& MessageResponse::receiver() const
{
    return std::visit([](const auto& m) -> const QString& { return m.receiver; }, _value);
}

const QDateTime& MessageResponse::sendTime() const
{
    return std::visit([](const auto& m) -> const QDateTime& { return m.sendTime; }, _value);
}

const std::optional<SenderProfile>& MessageResponse::senderProfile() const
{
    return std::visit([](const auto& m) -> const std::optional<SenderProfile>& { return m.senderProfile; },
                      _value);
}

// Joins three pieces: a head with the fields all kinds share, a tail with those of the kind, and
// the profile with the closing bracket.
QString MessageResponse::toString() const
{
    const QString head =
        QStringLiteral("MessageResponse.%1(uuid: %2, sender: %3, receiver: %4, sendTime: %5, ")
            .arg(messageTypeName(type()), uuid(), sender(), receiver(), time(sendTime()));
    // Every handler has to return the same type, here QString, as std::visit requires.
    const QString tail = when(
        [](const Text& m) { return QStringLiteral("text: %1").arg(m.text); },
        [](const Image& m) {
            return QStringLiteral(
                       "resourceThumbnailUri: %1, resourceUUID: %2, originalName: %3, format: %4, size: %5")
                .arg(m.resourceThumbnailUri, m.resourceUUID, m.originalName, m.format)
                .arg(m.size);
        },
        [](const Audio& m) {
            return QStringLiteral("resourceUUID: %1, format: %2, size: %3, duration: %4")
                .arg(m.resourceUUID, m.format)
                .arg(m.size)
                .arg(m.duration);
        },
        [](const Video& m) {
            return QStringLiteral(
                       "resourceThumbnailUri: %1, resourceUUID: %2, originalName: %3, format: %4, size: "
                       "%5, duration: %6")
                .arg(m.resourceThumbnailUri, m.resourceUUID, m.originalName, m.format)
                .arg(m.size)
                .arg(m.duration);
        },
        [](const Notification& m) { return QStringLiteral("text: %1").arg(m.text); });
    // arg() applies to the last literal only, not to the joined text, so a percent sign in the
    // head or tail is not taken for a place to fill.
    return head + tail + QStringLiteral(", senderProfile: %1)").arg(profileText(senderProfile()));
}

// Covers the kind and every field that operator== compares, so that equal messages hash alike. A
// field added to a struct belongs here too, or messages that differ only in it will collide.
size_t qHash(const MessageResponse& message, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // Text and Notification have the same members; mixing in the kind separates two messages that
    // are otherwise identical.
    seed = combine(seed, int(message.type()));
    seed = combine(seed, message.uuid());
    seed = combine(seed, message.sender());
    seed = combine(seed, message.receiver());
    // QDateTime compares by moment, so the hash uses the moment too: 08:30 at +02:00 and 06:30 UTC
    // are equal and must give the same number.
    seed = combine(seed, message.sendTime().toMSecsSinceEpoch());
    // The handlers capture `seed` by reference and add their fields one after another; the value
    // of the last step is returned and assigned back.
    seed = message.when([&](const MessageResponse::Text& m) { return combine(seed, m.text); },
                        [&](const MessageResponse::Image& m) {
                            seed = combine(seed, m.resourceThumbnailUri);
                            seed = combine(seed, m.resourceUUID);
                            seed = combine(seed, m.originalName);
                            seed = combine(seed, m.format);
                            return combine(seed, m.size);
                        },
                        [&](const MessageResponse::Audio& m) {
                            seed = combine(seed, m.resourceUUID);
                            seed = combine(seed, m.format);
                            seed = combine(seed, m.size);
                            return combine(seed, m.duration);
                        },
                        [&](const MessageResponse::Video& m) {
                            seed = combine(seed, m.resourceThumbnailUri);
                            seed = combine(seed, m.resourceUUID);
                            seed = combine(seed, m.originalName);
                            seed = combine(seed, m.format);
                            seed = combine(seed, m.size);
                            return combine(seed, m.duration);
                        },
                        [&](const MessageResponse::Notification& m) { return combine(seed, m.text); });
    const auto& profile = message.senderProfile();
    // The added 1 keeps a present profile apart from an absent one: a profile whose hash is 0
    // contributes 1, no profile contributes 0.
    return combine(seed, profile ? qHash(*profile) + 1 : 0);
}

} // namespace nestvale
