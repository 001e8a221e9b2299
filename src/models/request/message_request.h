#pragma once

#include "models/enum/message_type_enum.h"
#include "platform/json/json_writer.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace nestvale {

/// An outgoing chat message: a text or a picture. Sent as the body of a
/// STOMP SEND; nothing of it is stored by the sender here.
class MessageRequest
{
public:
    /// The uploaded picture a picture message refers to. A record of the
    /// chat's own, apart from the upload reference of request bodies.
    struct ResourcePutRequest
    {
        QString path;
        QString name;
        QString originalName;
        qint64 size = 0; ///< bytes
        QString resourceType = QStringLiteral("IMAGE");

        /// "path", "name", "originalName", "size", "resourceType", in this order.
        json::Object toJson() const;
        QString toString() const;
        bool operator==(const ResourcePutRequest&) const = default;
    };

    struct Text
    {
        QString receiver; ///< chat address of the partner
        QString uuid;     ///< a version-4 UUID made for the message
        QString text;
        bool operator==(const Text&) const = default;
    };

    struct Image
    {
        QString receiver;
        QString uuid;
        ResourcePutRequest resourceThumbnail;
        ResourcePutRequest resource;
        QString format;  ///< the file extension without the dot ("jpg")
        qint64 size = 0; ///< bytes
        bool operator==(const Image&) const = default;
    };

    static MessageRequest text(QString receiver, QString uuid, QString text);
    static MessageRequest image(QString receiver, QString uuid, ResourcePutRequest resourceThumbnail,
                                ResourcePutRequest resource, QString format, qint64 size);

    MessageRequest(Text text) : _value(std::move(text)) {}
    MessageRequest(Image image) : _value(std::move(image)) {}

    /// `text` for a Text, `image` for an Image.
    MessageTypeEnum type() const;
    const QString& receiver() const;
    const QString& uuid() const;

    /// One handler per kind; answers what the handler answers.
    template <typename OnText, typename OnImage> decltype(auto) when(OnText&& onText, OnImage&& onImage) const
    {
        if (const Text* t = std::get_if<Text>(&_value)) return onText(*t);
        return onImage(std::get<Image>(_value));
    }

    /// The record's JSON: "receiver", "type" ("TEXT"/"IMAGE"), "uuid", the
    /// kind's own keys, then "runtimeType" ("text"/"image").
    json::Object toJson() const;
    /// What goes on the wire: toJson() without "runtimeType", as UTF-8 text.
    QByteArray toWireJson() const;

    /// "MessageRequest.text(receiver: …, type: MessageTypeEnum.text, …)".
    QString toString() const;

    bool operator==(const MessageRequest&) const = default;

private:
    json::Object json(bool withRuntimeType) const;

    std::variant<Text, Image> _value;
};

size_t qHash(const MessageRequest& request, size_t seed = 0) noexcept;

} // namespace nestvale
