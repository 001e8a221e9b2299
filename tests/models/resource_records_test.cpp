/*
 * Covers the three shapes a stored file takes: the resource read from the server, the result of an
 * upload, and the request that attaches it. An upload result reaches the request through JSON,
 * being written, converted with json::toQt and parsed again, so the key names of the two types
 * must stay in step. Written output is compared as exact text, which fixes the key order too.
 */
#include "models/request/resource_put_request.h"
#include "models/resource.h"
#include "models/support/parse_error.h"
#include "models/upload_result.h"

#include "models/json_fixture.h"
#include "platform/json/json_writer.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace nestvale;
using nestvale::test::obj;
using nestvale::test::written;

namespace {

TEST(Resource, ReadsDefaultsAndRejectsWrongTypes)
{
    struct Case
    {
        const char* json;
        std::optional<Resource> expected; // nullopt: the parse fails
    };
    // Only uri is required; a missing or null type becomes "UNKNOWN" and a missing or null cover
    // flag becomes false. uuid is not part of the result, yet the number 7 there still fails the
    // parse.
    const QList<Case> cases = {
        {R"({"type":"VIDEO","uri":"/a/b.mp4","isCoverImage":true,"uuid":"u"})",
         Resource{"VIDEO", "/a/b.mp4", true}},
        {R"({"uri":"https://x/y.png"})", Resource{"UNKNOWN", "https://x/y.png", false}},
        {R"({"type":null,"uri":"/p","isCoverImage":null})", Resource{"UNKNOWN", "/p", false}},
        {R"({"type":"IMAGE"})", std::nullopt},
        {R"({"uri":null})", std::nullopt},
        {R"({"uri":42})", std::nullopt},
        {R"({"uri":"/p","type":1})", std::nullopt},
        {R"({"uri":"/p","isCoverImage":"yes"})", std::nullopt},
        {R"({"uri":"/p","uuid":7})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected)
            EXPECT_EQ(Resource::fromJson(obj(c.json)), *c.expected);
        else
            EXPECT_THROW(Resource::fromJson(obj(c.json)), ParseError);
    }
    // A bare text is not taken as a uri: the value itself has to be an object.
    EXPECT_THROW(Resource::fromJson(QJsonValue(QStringLiteral("/p"))), ParseError);
}

TEST(ResourcePutRequest, ConvertsAnUploadResultAndWritesOptionalKeysOnlyWhenPresent)
{
    UploadResult result;
    result.url = "https://b.oss.test/im/u.jpg";
    result.path = "/im/u.jpg";
    result.name = "u.jpg";
    result.originalName = "photo.jpg";
    result.size = 1234;
    result.resourceType = "IMAGE";
    result.uuid = "u";
    EXPECT_EQ(written(result.toJson()),
              R"({"url":"https://b.oss.test/im/u.jpg","path":"/im/u.jpg","name":"u.jpg",)"
              R"("originalName":"photo.jpg","size":1234,"resourceType":"IMAGE","uuid":"u"})");

    // url has no counterpart in the request and is dropped. The upload result writes no
    // isCoverImage, so that stays nullopt and is not read as false.
    const ResourcePutRequest fromResult = ResourcePutRequest::fromJson(json::toQt(result.toJson()));
    EXPECT_EQ(fromResult,
              (ResourcePutRequest{"u.jpg", "photo.jpg", "/im/u.jpg", 1234, "IMAGE", std::nullopt, "u"}));

    const ResourcePutRequest plain{"n", "o", "/p", 5, "FILE", std::nullopt, std::nullopt};
    EXPECT_EQ(written(plain.toJson()),
              R"({"name":"n","originalName":"o","path":"/p","size":5,"resourceType":"FILE"})");
    ResourcePutRequest cover = plain;
    // Presence decides what is written, not truth: an explicit false appears in the output, while
    // the nullopt in plain leaves the key out. The round trip at the end relies on this
    // difference.
    cover.isCoverImage = false;
    cover.uuid = "id";
    EXPECT_EQ(written(cover.toJson()),
              R"({"name":"n","originalName":"o","path":"/p","size":5,"resourceType":"FILE",)"
              R"("isCoverImage":false,"uuid":"id"})");
    EXPECT_EQ(ResourcePutRequest::fromJson(json::toQt(cover.toJson())), cover);
}

TEST(ResourcePutRequest, MissingKeysTakeDefaultsAndWrongTypesFail)
{
    // Unlike Resource, which needs its uri, the request parses from an empty object. Missing keys
    // are forgiven, wrong types are not.
    EXPECT_EQ(ResourcePutRequest::fromJson(QJsonObject{}),
              (ResourcePutRequest{"", "", "", 0, "", std::nullopt, std::nullopt}));
    for (const char* json : {R"({"size":"12"})", R"({"size":1.5})", R"({"name":3})", R"({"isCoverImage":1})",
                             R"({"uuid":false})", R"({"resourceType":[]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ResourcePutRequest::fromJson(obj(json)), ParseError);
    }
}

} // namespace
