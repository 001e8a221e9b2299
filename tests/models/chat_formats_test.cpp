// The chat message records: the kinds' names, the outgoing message's JSON,
// the reading of an incoming frame's object, and the copies of the chat
// records.
#include "models/chat/chat_message.h"
#include "models/chat/conversation.h"
#include "models/chat/sender_profile.h"
#include "models/enum/message_type_enum.h"
#include "models/request/message_request.h"
#include "models/response/message_response.h"
#include "models/support/parse_error.h"

#include "models/json_fixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace nestvale;
using nestvale::test::obj;

namespace {

// A kind has three spellings: the lower-case name, the upper-case wire name and the prefixed text
// form. Lookup by wire name ignores case, and an unknown wire name gives nothing here; it is the
// message reader that turns it into a text message.
TEST(MessageTypeEnum, NamesAndTheWireNameIgnoringCase)
{
    EXPECT_EQ(messageTypeName(MessageTypeEnum::notification), "notification");
    EXPECT_EQ(messageTypeWireName(MessageTypeEnum::image), "IMAGE");
    EXPECT_EQ(toString(MessageTypeEnum::video), "MessageTypeEnum.video");
    EXPECT_EQ(messageTypeFromWire("image"), MessageTypeEnum::image);
    EXPECT_EQ(messageTypeFromWire("Notification"), MessageTypeEnum::notification);
    EXPECT_EQ(messageTypeFromWire("STICKER"), std::nullopt);
    EXPECT_EQ(messageTypeFromName("IMAGE"), std::nullopt); // stored names are exact
}

// The same picture serves as thumbnail and as full resource in the tests below. Its members are
// path, name, original name, size and resource type.
MessageRequest::ResourcePutRequest picture()
{
    return {"/im/u.jpg", "u.jpg", "photo.jpg", 2048, "IMAGE"};
}

// toJson() ends with a runtimeType key that tells the two kinds apart, and toWireJson() gives the
// same object without it. Text comparison pins the key order as well.
TEST(MessageRequest, JsonOfBothKindsAndWhatGoesOnTheWire)
{
    const MessageRequest text = MessageRequest::text("9", "0f8fad5b-d9cb-469f-a165-70867728950e", "你好");
    EXPECT_EQ(test::written(text.toJson()),
              R"({"receiver":"9","type":"TEXT","uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","text":"你好",)"
              R"("runtimeType":"text"})");
    EXPECT_EQ(
        text.toWireJson(),
        R"({"receiver":"9","type":"TEXT","uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","text":"你好"})");

    // A receiver is plain text, so an id with an underscore such as 12_34 goes out unchanged.
    const MessageRequest image = MessageRequest::image("12_34", "u1", picture(), picture(), "jpg", 2048);
    // Expected twice in the message, once for the thumbnail and once for the resource. The size
    // inside it belongs to the picture; the message writes a size of its own after the format.
    const QByteArray ref =
        R"({"path":"/im/u.jpg","name":"u.jpg","originalName":"photo.jpg","size":2048,"resourceType":"IMAGE"})";
    EXPECT_EQ(image.toWireJson(), R"({"receiver":"12_34","type":"IMAGE","uuid":"u1","resourceThumbnail":)" +
                                      ref + R"(,"resource":)" + ref + R"(,"format":"jpg","size":2048})");
    EXPECT_TRUE(test::written(image.toJson()).endsWith(R"("size":2048,"runtimeType":"image"})"));
}

TEST(MessageRequest, EqualityHashAndTextForm)
{
    const MessageRequest a = MessageRequest::text("9", "u", "hi");
    EXPECT_EQ(a, MessageRequest::text("9", "u", "hi"));
    // Equal requests must hash alike, or they could not be found again as keys in a QHash or QSet.
    EXPECT_EQ(qHash(a), qHash(MessageRequest::text("9", "u", "hi")));
    EXPECT_NE(a, MessageRequest::text("9", "u", "ho"));
    // Same receiver and uuid but another kind: that alone makes two requests unequal.
    EXPECT_NE(a, MessageRequest::image("9", "u", picture(), picture(), "jpg", 1));
    EXPECT_EQ(a.toString(),
              "MessageRequest.text(receiver: 9, type: MessageTypeEnum.text, uuid: u, text: hi)");
    EXPECT_EQ(picture().toString(),
              "ResourcePutRequest(path: /im/u.jpg, name: u.jpg, originalName: photo.jpg, size: 2048, "
              "resourceType: IMAGE)");
}

// The four keys shared by the kinds, without braces so that frame() can add more keys behind them.
constexpr const char* kHead =
    R"("uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00.250Z")";

// Completes the shared keys to a whole object. The comma is added only if there is something to
// follow it, since a trailing comma is not valid JSON.
QJsonValue frame(const char* rest)
{
    return obj(("{" + QByteArray(kHead) + (rest[0] ? "," : "") + rest + "}").constData());
}

// Kinds are chosen by the "type" key regardless of case. A missing, null or unknown type makes a
// text message.
TEST(MessageResponse, ReadsEachKindWithItsFieldsAndDefaults)
{
    // 2024-05-01T08:30:00.250Z in epoch milliseconds, the sendTime of the shared keys; the 250 at
    // the end shows that fractions of a second survive.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1714552200250, Qt::UTC);

    // No type is given at all, and the result is a text message.
    const MessageResponse text = MessageResponse::fromJson(frame(R"("text":"hi")"));
    EXPECT_EQ(text, MessageResponse(MessageResponse::Text{"u", "7", "12", at, "hi", std::nullopt}));

    struct Case
    {
        const char* rest;
        MessageTypeEnum kind;
        QString text; // the text a text or notification message carries
    };
    const QList<Case> kinds = {
        {R"("type":"SYSTEM")", MessageTypeEnum::text, "[系统消息]"},
        {R"("type":"system","text":null)", MessageTypeEnum::text, "[系统消息]"},
        {R"("type":"NOTIFICATION")", MessageTypeEnum::notification, "[通知]"},
        {R"("type":"notification","text":"维护通知")", MessageTypeEnum::notification, "维护通知"},
        {R"("type":"STICKER","text":"x")", MessageTypeEnum::text, "x"},
        {R"("type":null,"text":"x")", MessageTypeEnum::text, "x"},
    };
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.rest);
        const MessageResponse m = MessageResponse::fromJson(frame(c.rest));
        EXPECT_EQ(m.type(), c.kind);
        // type() and the alternative actually held are checked separately. The generic handler
        // takes the kinds without a handler of their own and fails the case, so a message that
        // reports one kind and holds another is noticed.
        m.when([&](const MessageResponse::Text& t) { EXPECT_EQ(t.text, c.text); },
               [&](const MessageResponse::Notification& n) { EXPECT_EQ(n.text, c.text); },
               [](const auto&) { ADD_FAILURE() << "another kind"; });
    }

    const MessageResponse image = MessageResponse::fromJson(frame(
        R"("type":"image","resourceThumbnailUri":"/t.jpg","resourceUUID":"r","originalName":"a.jpg","format":"jpg","size":10)"));
    EXPECT_EQ(image, MessageResponse(MessageResponse::Image{"u", "7", "12", at, "/t.jpg", "r", "a.jpg", "jpg",
                                                            10, std::nullopt}));
    // Audio has neither a thumbnail nor an original name, and its duration comes after the size.
    const MessageResponse audio = MessageResponse::fromJson(
        frame(R"("type":"AUDIO","resourceUUID":"r","format":"m4a","size":10,"duration":3)"));
    EXPECT_EQ(audio,
              MessageResponse(MessageResponse::Audio{"u", "7", "12", at, "r", "m4a", 10, 3, std::nullopt}));
    // The key "extra" is unknown and must be ignored, not refused.
    const MessageResponse video = MessageResponse::fromJson(frame(
        R"("type":"VIDEO","resourceThumbnailUri":"/t.jpg","resourceUUID":"r","originalName":"v.mp4","format":"mp4","size":10,"duration":3,"extra":[1])"));
    EXPECT_EQ(video.type(), MessageTypeEnum::video);
    // The text form stands in for a field-by-field comparison. It writes the time in UTC with its
    // milliseconds and an absent profile as null.
    EXPECT_EQ(video.toString(),
              "MessageResponse.video(uuid: u, sender: 7, receiver: 12, sendTime: 2024-05-01T08:30:00.250Z, "
              "resourceThumbnailUri: /t.jpg, resourceUUID: r, originalName: v.mp4, format: mp4, size: 10, "
              "duration: 3, senderProfile: null)");
}

// The expected value is built as local time too, so the test does not depend on the time zone of
// the machine that runs it.
TEST(MessageResponse, ATimeWithoutZoneIsLocalTime)
{
    const MessageResponse m = MessageResponse::fromJson(
        obj(R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00","text":"x"})"));
    EXPECT_EQ(m.sendTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::LocalTime));
}

// Null and an empty object mean different things. Null, like a missing key, gives no profile,
// while {} gives a profile with the placeholder nickname. A null nickname takes the placeholder as
// well and leaves the avatar as sent.
TEST(MessageResponse, SenderProfileNullIsNoProfile)
{
    struct Case
    {
        const char* rest;
        std::optional<SenderProfile> expected;
    };
    const QList<Case> cases = {
        {R"("text":"x")", std::nullopt},
        {R"("text":"x","senderProfile":null)", std::nullopt},
        {R"("text":"x","senderProfile":{})", SenderProfile{"未知客服", std::nullopt}},
        {R"("text":"x","senderProfile":{"nickname":null,"avatar":"https://a/b.png"})",
         SenderProfile{"未知客服", "https://a/b.png"}},
        {R"("text":"x","senderProfile":{"nickname":"客服小美"})", SenderProfile{"客服小美", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        EXPECT_EQ(MessageResponse::fromJson(frame(c.rest)).senderProfile(), c.expected);
    }
}

// Message reading is strict where the other records are lenient: an unreadable sendTime fails the
// message instead of becoming absent.
TEST(MessageResponse, AnyFieldMissingOrOfTheWrongTypeFailsTheWholeMessage)
{
    const char* const failing[] = {
        R"({"sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x"})", // no uuid
        R"({"uuid":null,"sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x"})",
        R"({"uuid":1,"sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x"})",
        R"({"uuid":"u","sender":7,"receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x"})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"yesterday","text":"x"})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":1714552200,"text":"x"})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z"})", // text without text
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","type":"MADE_UP"})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x","type":3})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x","senderProfile":5})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","text":"x","senderProfile":{"nickname":1}})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","type":"IMAGE","resourceThumbnailUri":"/t","resourceUUID":"r","originalName":"a","format":"jpg","size":1.5})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","type":"IMAGE","resourceThumbnailUri":"/t","resourceUUID":"r","originalName":"a","format":"jpg","size":"10"})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","type":"VIDEO","resourceThumbnailUri":"/t","resourceUUID":"r","originalName":"a","format":"mp4","size":1})",
        R"({"uuid":"u","sender":"7","receiver":"12","sendTime":"2024-05-01T08:30:00Z","type":"AUDIO","resourceUUID":"r","format":"m4a","duration":1})",
    };
    for (const char* json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(MessageResponse::fromJson(obj(json)), ParseError);
    }
    // A bare string is no message, even though it could pass for a text.
    EXPECT_THROW(MessageResponse::fromJson(QJsonValue(QStringLiteral("hi"))), ParseError);
}

// In both copyWith() calls for chat messages an omitted or std::nullopt argument means "keep the
// old value", so they can't be used to clear a field.
TEST(ChatRecords, CopiesReplaceOnlyTheGivenFields)
{
    ChatMessage m;
    m.uuid = "u";
    m.ownerId = "7";
    m.ownerType = "personal";
    const ChatMessage agent = m.copyWith("客服小美");
    EXPECT_EQ(agent.agentNickname, "客服小美");
    EXPECT_EQ(agent.ownerId, "7");
    // Arguments go by position, and the nickname comes first; std::nullopt skips it to reach the
    // owner's id and type.
    const ChatMessage moved = m.copyWith(std::nullopt, "34", "business");
    EXPECT_EQ(moved.ownerId, "34");
    EXPECT_EQ(moved.ownerType, "business");
    // Also shows that the earlier copy left `m` itself untouched, as its nickname would otherwise
    // turn up here.
    EXPECT_EQ(moved.agentNickname, std::nullopt);

    Conversation c;
    c.chatTargetId = "9";
    c.nickname = "阿明";
    c.avatarUri = "https://a/b.png";
    c.unreadCount = 2;
    // Changes are named with designated initializers, which C++ requires in the order the members
    // are declared. The unread count is replaced, not added to: 2 becomes 3 because 3 is given.
    const Conversation next = c.copyWith({.lastMessage = "hi", .lastMessageTime = 5, .unreadCount = 3});
    EXPECT_EQ(next.lastMessage, "hi");
    EXPECT_EQ(next.lastMessageTime, 5);
    EXPECT_EQ(next.unreadCount, 3);
    EXPECT_EQ(next.nickname, "阿明");
    EXPECT_EQ(next.avatarUri, "https://a/b.png");
    EXPECT_EQ(next.chatTargetId, "9");
}

} // namespace

#include "models/support/oss_address.h"

namespace {

// An address is either a full http or https URL, returned exactly as written, or a path placed
// under the store's base address. Text with another scheme gives no address.
TEST(RemoteAddress, OnlyHttpUrlsOrPathsUnderTheObjectStore)
{
    // Taken from the code under test, so the expectations follow whatever base address is
    // configured.
    const QString base = oss::baseUrl();
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"https://cdn.example.org/a.jpg", "https://cdn.example.org/a.jpg"},
        {"HTTP://cdn.example.org/a.jpg", "HTTP://cdn.example.org/a.jpg"},
        {"/im/a.jpg", base + "/im/a.jpg"},
        {"im/a.jpg", base + "/im/a.jpg"}, // never into the base's host name
        {"evil.example/a.jpg", base + "/evil.example/a.jpg"},
        {"file:///etc/passwd", std::nullopt},
        {"FILE:/home/u/a.jpg", std::nullopt},
        {"qrc:/icons/a.png", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"C:/Users/u/a.jpg", std::nullopt},
        {"https:///a.jpg", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(oss::remoteAddress(c.text), c.expected);
    }
    // An absent address passes straight through, so callers can hand over an optional field
    // without testing it first.
    EXPECT_EQ(oss::remoteAddress(std::nullopt), std::nullopt);
}

} // namespace
