/*
 * Builds feed items from JSON in two ways. fromJson() works on a parsed value and sets the rules,
 * with its fallbacks and required keys; read() pulls the same record straight from a JsonPull and
 * answers false for input it will not decide itself. Small helpers do the same for the nested
 * resources and publisher, while a publisher profile goes through QJsonDocument and its own
 * fromJson. Both ways must give equal items for input that read() accepts, so a change to a key,
 * fallback or check has to be made in both.
 */
#include "feed_item.h"

#include "models/support/json_pull.h"
#include "models/support/json_reader.h"

#include <QJsonDocument>

namespace nestvale {

namespace {

// The server sends it as a number or as the number's text; anything else
// means the item has none.
std::optional<qint64> lenientId(const QJsonValue& value)
{
    // The type is checked first because toInteger() answers 0 for a value it cannot convert, which
    // would pass for an id. Both 42 and "42" give 42, while true, null or an object give none.
    if (json::isInteger(value)) return value.toInteger();
    if (value.isString()) return json::parseInteger(value.toString());
    return std::nullopt;
}

} // namespace

FeedItem FeedItem::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("FeedItem"));
    FeedItem f;
    f.id = r.requiredInt(QStringLiteral("id"));
    f.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    f.updateTime = r.requiredDateTime(QStringLiteral("updateTime"));
    f.title = r.stringOr(QStringLiteral("title"), QString());
    f.content = r.stringOr(QStringLiteral("content"), QString());
    f.contentType = r.stringOr(QStringLiteral("contentType"), QStringLiteral("INFO"));
    f.subtype = r.optString(QStringLiteral("subtype"));
    f.categoryId = r.optInt(QStringLiteral("categoryId"));
    // A missing or non-object `pubId` leaves the item without a publisher and does not fail it.
    if (const QJsonValue pub = r.value(QStringLiteral("pubId")); pub.isObject())
        f.pubId = PubId::fromJson(pub);
    // Unlike `pubId`, a present value of the wrong kind is not passed over but goes to
    // UserProfile's own checks.
    if (r.has(QStringLiteral("publisherProfile")))
        f.publisherProfile = UserProfile::fromJson(r.value(QStringLiteral("publisherProfile")));
    f.resources = r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    f.status = r.stringOr(QStringLiteral("status"), QStringLiteral("DRAFT"));
    f.viewCount = r.intOr(QStringLiteral("viewCount"), 0);
    f.likeCount = r.intOr(QStringLiteral("likeCount"), 0);
    f.collectCount = r.intOr(QStringLiteral("collectCount"), 0);
    f.commentCount = r.intOr(QStringLiteral("commentCount"), 0);
    f.shareCount = r.intOr(QStringLiteral("shareCount"), 0);
    f.pubIp = r.optString(QStringLiteral("pubIp"));
    // Required like `id` and the two times above; read() tracks the same four keys in its
    // `required` mask.
    f.pubTime = r.requiredDateTime(QStringLiteral("pubTime"));
    f.isLiked = r.boolOr(QStringLiteral("isLiked"), false);
    f.isFavorited = r.boolOr(QStringLiteral("isFavorited"), false);
    f.helpId = r.optInt(QStringLiteral("helpId"));
    f.actualContentId = lenientId(r.value(QStringLiteral("actualContentId")));
    f.deadline = r.optDateTime(QStringLiteral("deadline"));
    return f;
}

std::optional<Resource> FeedItem::coverImage() const
{
    // The first flagged resource wins; with none flagged there is no cover, even if the list is
    // not empty.
    for (const Resource& resource : resources) {
        if (resource.isCoverImage) return resource;
    }
    return std::nullopt;
}

FeedItem FeedItem::copyWith(const Changes& changes) const
{
    FeedItem copy = *this;
    // Presence is tested, not the value, so a given false or a count of 0 is applied too.
    if (changes.collectCount) copy.collectCount = *changes.collectCount;
    if (changes.isFavorited) copy.isFavorited = *changes.isFavorited;
    if (changes.isLiked) copy.isLiked = *changes.isLiked;
    if (changes.likeCount) copy.likeCount = *changes.likeCount;
    return copy;
}

} // namespace nestvale

namespace nestvale {

namespace {

/// Resource::fromJson over the bytes; false where that would fail or differ.
bool readResource(JsonPull& in, Resource& r)
{
    if (!in.beginObject()) return false;
    bool hasUri = false;
    // One bit per known key. A repeated key makes the reader give up, so it need not settle which
    // of the two values counts.
    unsigned seen = 0;
    QByteArrayView key;
    while (in.nextKey(key)) {
        const auto once = [&seen, &in](unsigned bit) {
            if (seen & bit) return in.giveUp();
            seen |= bit;
            return true;
        };
        if (key == "type") {
            // Null leaves the member's initial value. When takeNull() answers false, ok() is asked
            // before reading on, so a reader that has already failed is not asked for another
            // value.
            if (!once(1) || (!in.takeNull() && in.ok() && !in.readString(r.type))) return false;
        } else if (key == "uri") {
            // The only key here that may not be null, as a resource without an address is refused.
            if (!once(2) || in.takeNull() || !in.readString(r.uri)) return in.giveUp();
            hasUri = true;
        } else if (key == "isCoverImage") {
            if (!once(4) || (!in.takeNull() && in.ok() && !in.readBool(r.isCoverImage))) return false;
        } else if (key == "uuid") {
            // Not kept, but read as a string so that a value of another type is turned down.
            QString ignored;
            if (!once(8) || (!in.takeNull() && in.ok() && !in.readString(ignored))) return false;
        } else if (!in.skipValue()) {
            return false;
        }
    }
    // The loop also stops on a failure, so ok() tells the end of the object from broken input.
    return in.ok() && hasUri;
}

// Fills the publisher from its object, in whatever order the keys come. On false `p` may be half
// filled and must be dropped.
bool readPubId(JsonPull& in, PubId& p)
{
    if (!in.beginObject()) return false;
    unsigned seen = 0;
    QByteArrayView key;
    // Reads into a local first, so `into` is set only by a successful read and null leaves it
    // alone.
    const auto optInt = [&in](std::optional<qint64>& into) {
        if (in.takeNull()) return true;
        qint64 v = 0;
        if (!in.ok() || !in.readInteger(v)) return false;
        into = v;
        return true;
    };
    const auto optString = [&in](std::optional<QString>& into) {
        if (in.takeNull()) return true;
        QString v;
        if (!in.ok() || !in.readString(v)) return false;
        into = std::move(v);
        return true;
    };
    while (in.nextKey(key)) {
        // Stays 0 for an unknown key, so `seen & bit` is 0 and such a key may repeat.
        unsigned bit = 0;
        bool read = true;
        if (key == "idType") {
            bit = 1;
            read = in.takeNull() || (in.ok() && in.readString(p.idType));
        } else if (key == "userId") {
            bit = 2;
            read = optInt(p.userId);
        } else if (key == "tenantId") {
            bit = 4;
            read = optInt(p.tenantId);
        } else if (key == "userNickname") {
            bit = 8;
            read = optString(p.userNickname);
        } else if (key == "tenantName") {
            bit = 16;
            read = optString(p.tenantName);
        } else if (key == "userAvatarUri") {
            bit = 32;
            read = optString(p.userAvatarUri);
        } else if (key == "tenantAvatarUri") {
            bit = 64;
            read = optString(p.tenantAvatarUri);
        } else {
            read = in.skipValue();
        }
        // A repeat is noticed only after it has overwritten the field, one more reason to drop `p`
        // on false.
        if (!read || (seen & bit)) return in.giveUp();
        seen |= bit;
    }
    return in.ok();
}

} // namespace

// Pulls one item from `in` into `f`, which should be freshly built, because absent and null keys
// leave its members as they are. On false `f` can be half filled and must be dropped.
bool FeedItem::read(JsonPull& in, FeedItem& f)
{
    if (!in.beginObject()) return false;
    enum : quint32 {
        Id = 1u << 0, CreateTime = 1u << 1, UpdateTime = 1u << 2, PubTime = 1u << 3,
    };
    quint32 seen = 0;
    // The first free bit after the four required ones, 16, which the other keys shift: `likeCount`
    // takes 16 << 11 = 32768, and the last, `actualContentId`, reaches bit 23 of 32. A new key
    // needs a shift of its own, or it would pass for a repeat of another.
    quint32 bit = 1u << 4;
    const auto optInt = [&in](std::optional<qint64>& into) {
        if (in.takeNull()) return true;
        qint64 v = 0;
        if (!in.ok() || !in.readInteger(v)) return false;
        into = v;
        return true;
    };
    // Null leaves the member as it is, so the struct's initial values must match the fallbacks in
    // fromJson(): 0 for counts, "INFO" for `contentType`, "DRAFT" for `status`.
    const auto count = [&in](qint64& into) { return in.takeNull() || (in.ok() && in.readInteger(into)); };
    const auto optString = [&in](std::optional<QString>& into) {
        if (in.takeNull()) return true;
        QString v;
        if (!in.ok() || !in.readString(v)) return false;
        into = std::move(v);
        return true;
    };
    const auto text = [&in](QString& into) { return in.takeNull() || (in.ok() && in.readString(into)); };
    const auto flag = [&in](bool& into) { return in.takeNull() || (in.ok() && in.readBool(into)); };
    // A date-time that must parse; null is absent.
    const auto dateTime = [&in](auto& into, bool& present) {
        // `present` stays false on null, which lets each key choose: the three required times then
        // fail, while `deadline` stays unset.
        if (in.takeNull()) return in.ok();
        QString t;
        if (!in.readString(t)) return false;
        auto parsed = json::parseDateTime(t);
        if (!parsed) return in.giveUp();
        into = std::move(*parsed);
        present = true;
        return true;
    };
    QByteArrayView key;
    while (in.nextKey(key)) {
        quint32 mark = 0;
        bool read = true;
        bool present = false;
        if (key == "id") {
            mark = Id;
            // Null is refused: the id counts as present only if an integer was really read.
            present = !in.takeNull() && in.ok() && in.readInteger(f.id);
            read = present;
        } else if (key == "createTime") {
            mark = CreateTime;
            read = dateTime(f.createTime, present) && present;
        } else if (key == "updateTime") {
            mark = UpdateTime;
            read = dateTime(f.updateTime, present) && present;
        } else if (key == "pubTime") {
            mark = PubTime;
            read = dateTime(f.pubTime, present) && present;
        } else if (key == "deadline") {
            mark = bit << 0;
            QDateTime value;
            read = dateTime(value, present);
            if (present) f.deadline = std::move(value);
        } else if (key == "title") {
            mark = bit << 1;
            read = text(f.title);
        } else if (key == "content") {
            mark = bit << 2;
            read = text(f.content);
        } else if (key == "contentType") {
            mark = bit << 3;
            read = text(f.contentType);
        } else if (key == "subtype") {
            mark = bit << 4;
            read = optString(f.subtype);
        } else if (key == "categoryId") {
            mark = bit << 5;
            read = optInt(f.categoryId);
        } else if (key == "pubId") {
            mark = bit << 6;
            // Anything but an object means no publisher, as in fromJson.
            if (in.peek() == '{') {
                PubId pub;
                read = readPubId(in, pub);
                // Assigned even when readPubId() failed; the check after the chain then refuses
                // the whole item.
                f.pubId = std::move(pub);
            } else {
                read = in.skipValue();
            }
        } else if (key == "publisherProfile") {
            mark = bit << 7;
            // Rare on a feed page: handed to the record's own reader.
            QByteArrayView bytes;
            if (in.takeNull()) {
                read = in.ok();
            } else if (in.peek() != '{' || !in.valueBytes(bytes)) {
                // A profile that is neither null nor an object is not judged here; giving up
                // leaves it to fromJson().
                read = in.giveUp();
            } else {
                QJsonParseError error{};
                const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
                try {
                    // After a parse error doc.object() is an empty object, which could be taken
                    // for a profile with no keys, so the error is raised before it is read.
                    if (error.error != QJsonParseError::NoError) throw ParseError(error.errorString());
                    f.publisherProfile = UserProfile::fromJson(doc.object());
                } catch (const std::exception&) {
                    // Turns the exception into the same false result as the other mismatches, so
                    // it does not leave read().
                    read = in.giveUp();
                }
            }
        } else if (key == "resources") {
            mark = bit << 8;
            if (!in.takeNull()) {
                read = in.ok() && in.beginArray();
                while (read && in.nextElement()) {
                    Resource r;
                    read = readResource(in, r);
                    // Appended before `read` is tested: a failed element ends the loop and the
                    // item is refused, so the incomplete entry never reaches an accepted item.
                    f.resources.append(std::move(r));
                }
                read = read && in.ok();
            }
        } else if (key == "status") {
            mark = bit << 9;
            read = text(f.status);
        } else if (key == "viewCount") {
            mark = bit << 10;
            read = count(f.viewCount);
        } else if (key == "likeCount") {
            mark = bit << 11;
            read = count(f.likeCount);
        } else if (key == "collectCount") {
            mark = bit << 12;
            read = count(f.collectCount);
        } else if (key == "commentCount") {
            mark = bit << 13;
            read = count(f.commentCount);
        } else if (key == "shareCount") {
            mark = bit << 14;
            read = count(f.shareCount);
        } else if (key == "pubIp") {
            mark = bit << 15;
            read = optString(f.pubIp);
        } else if (key == "isLiked") {
            mark = bit << 16;
            read = flag(f.isLiked);
        } else if (key == "isFavorited") {
            mark = bit << 17;
            read = flag(f.isFavorited);
        } else if (key == "helpId") {
            mark = bit << 18;
            read = optInt(f.helpId);
        } else if (key == "actualContentId") {
            mark = bit << 19;
            // An integer, or its decimal text; the other forms are left to fromJson.
            const char c = in.peek();
            if (in.takeNull()) {
                read = in.ok();
            } else if (c == '"') {
                QString t;
                read = in.readString(t);
                // Text that holds no integer does not fail the item; the result is taken as it
                // comes, as in lenientId().
                f.actualContentId = json::parseInteger(t);
            } else {
                qint64 v = 0;
                read = in.readInteger(v);
                f.actualContentId = v;
            }
        } else {
            read = in.skipValue();
        }
        // Unknown keys keep mark 0 and so never count as repeats. A repeated known key is refused
        // even when both values are equal.
        if (!read || (seen & mark)) return in.giveUp();
        seen |= mark;
    }
    constexpr quint32 required = Id | CreateTime | UpdateTime | PubTime;
    // The mask is 1 + 2 + 4 + 8 = 15. An item without `pubTime` has at most 7 of it and is
    // refused, however many other keys were read.
    return in.ok() && (seen & required) == required;
}

} // namespace nestvale
