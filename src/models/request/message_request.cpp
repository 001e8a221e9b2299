/*
 * Holds an outgoing chat message as one of two alternatives in a variant and renders it as JSON,
 * as text or as a hash. The factories pick the alternative, and when() then routes most other
 * methods to the handler for the kind held. The private json() builds the object behind both JSON
 * forms, so they differ only in the runtime type.
 */
#include "message_request.h"

#include <QHashFunctions>

namespace nestvale {

json::Object MessageRequest::ResourcePutRequest::toJson() const
{
    return json::Object{
        {"path", path},
        {"name", name},
        {"originalName", originalName},
        {"size", size},
        {"resourceType", resourceType},
    };
}

QString MessageRequest::ResourcePutRequest::toString() const
{
    return QStringLiteral(
               "ResourcePutRequest(path: %1, name: %2, originalName: %3, size: %4, resourceType: %5)")
        .arg(path, name, originalName)
        .arg(size)
        .arg(resourceType);
}

MessageRequest MessageRequest::text(QString receiver, QString uuid, QString text)
{
    // The braced Text becomes a MessageRequest through the implicit converting constructor.
    return Text{std::move(receiver), std::move(uuid), std::move(text)};
}

MessageRequest MessageRequest::image(QString receiver, QString uuid, ResourcePutRequest resourceThumbnail,
                                     ResourcePutRequest resource, QString format, qint64 size)
{
    return Image{std::move(receiver), std::move(uuid),   std::move(resourceThumbnail),
                 std::move(resource), std::move(format), size};
}

MessageTypeEnum MessageRequest::type() const
{
    return std::holds_alternative<Text>(_value) ? MessageTypeEnum::text : MessageTypeEnum::image;
}

const QString& MessageRequest::receiver() const
{
    // The spelled-out reference return types are needed: a lambda without one returns a copy, and
    // this method would then hand out a reference to a dead temporary. The reference is valid only
    // while the message lives and is not assigned to.
    return when([](const Text& t) -> const QString& { return t.receiver; },
                [](const Image& i) -> const QString& { return i.receiver; });
}

const QString& MessageRequest::uuid() const
{
    return when([](const Text& t) -> const QString& { return t.uuid; },
                [](const Image& i) -> const QString& { return i.uuid; });
}

json::Object MessageRequest::json(bool withRuntimeType) const
{
    // Keys common to both kinds come first; the handlers then add their own to the same object,
    // captured by reference.
    json::Object out{{"receiver", receiver()}, {"type", messageTypeWireName(type())}, {"uuid", uuid()}};
    when([&out](const Text& t) { out.insert(QStringLiteral("text"), t.text); },
         [&out](const Image& i) {
             out.insert(QStringLiteral("resourceThumbnail"), i.resourceThumbnail.toJson());
             out.insert(QStringLiteral("resource"), i.resource.toJson());
             out.insert(QStringLiteral("format"), i.format);
             out.insert(QStringLiteral("size"), i.size);
         });
    // Added last, so the wire form is the same object without its final key.
    if (withRuntimeType) out.insert(QStringLiteral("runtimeType"), messageTypeName(type()));
    return out;
}

json::Object MessageRequest::toJson() const
{
    return json(true);
}

QByteArray MessageRequest::toWireJson() const
{
    // The name before "::" is looked up as a namespace, while json(false) calls the member
    // function.
    return json::write(json(false));
}

QString MessageRequest::toString() const
{
    return when(
        [](const Text& t) {
            // The qualifier is needed because the member toString() hides the free function of
            // that name.
            return QStringLiteral("MessageRequest.text(receiver: %1, type: %2, uuid: %3, text: %4)")
                .arg(t.receiver, nestvale::toString(MessageTypeEnum::text), t.uuid, t.text);
        },
        [](const Image& i) {
            return QStringLiteral(
                       "MessageRequest.image(receiver: %1, type: %2, uuid: %3, resourceThumbnail: %4, "
                       "resource: %5, format: %6, size: %7)")
                .arg(i.receiver, nestvale::toString(MessageTypeEnum::image), i.uuid,
                     i.resourceThumbnail.toString(), i.resource.toString(), i.format)
                .arg(i.size);
        });
}

namespace {
// Threads the seed through the fields in turn, so the result depends on what was hashed before it
// as well as on the resource.
size_t hashResource(const MessageRequest::ResourcePutRequest& r, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, r.path);
    seed = combine(seed, r.name);
    seed = combine(seed, r.originalName);
    seed = combine(seed, r.size);
    return combine(seed, r.resourceType);
}
} // namespace

size_t qHash(const MessageRequest& request, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // Mixing in the kind first gives a text and an image with the same receiver and uuid different
    // starting seeds.
    seed = combine(seed, int(request.type()));
    return request.when(
        [&](const MessageRequest::Text& t) {
            seed = combine(seed, t.receiver);
            seed = combine(seed, t.uuid);
            return combine(seed, t.text);
        },
        [&](const MessageRequest::Image& i) {
            // Covers every field that the defaulted equality compares; a field added to the struct
            // belongs here too if it is to affect the hash. Both handlers must return the same
            // type, since when() deduces one.
            seed = combine(seed, i.receiver);
            seed = combine(seed, i.uuid);
            seed = hashResource(i.resourceThumbnail, seed);
            seed = hashResource(i.resource, seed);
            seed = combine(seed, i.format);
            return combine(seed, i.size);
        });
}

} // namespace nestvale
