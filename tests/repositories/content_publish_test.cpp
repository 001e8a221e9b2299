// Publishing with uploads: the content repository over a loopback REST
// server and the signature-checking object store.
#include "repositories/content_repository.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"
#include "support/outcome.h"
#include "support/rest_server.h"
#include "upload_credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

using namespace nestvale::test::upload;

namespace {

/// One resource entry as the body carries it.
struct Entry
{
    // The bare file name without its folder, so two files from different folders can have equal
    // values here.
    QString originalName;
    QString resourceType;
    bool isCoverImage = false;
    // Lets whole lists of entries be compared with EXPECT_EQ, which covers order and length as
    // well.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry.
// A failed comparison then prints "photo.jpg/IMAGE/cover" and not raw bytes.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.originalName.toStdString() << '/' << e.resourceType.toStdString()
        << (e.isCoverImage ? "/cover" : "");
}

// Joins a content repository to two local servers: the REST server hands out upload credentials
// and records publications, and the object store receives the files. Tests compare what the two
// have seen.
class ContentPublishTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is global state, so it is cleared before and after each test to keep tests
        // independent.
        AuthService::clear();
        // Has to succeed before store.port() is read below. A fatal failure in SetUp also keeps
        // the test body from running.
        ASSERT_TRUE(store.listen());
        ASSERT_TRUE(dir.isValid());
        store.addAccount({kKeyId, kSecret, kToken, kRegion});
        // Turns the requested operation into the upload folder, so INFO_PUBLISH_PUT becomes
        // "/info_publish_put". The folder then shows up in the published paths and reveals which
        // operation the credentials were asked for.
        rest.on("GET", "/oss/acs/sts", [](const RecordedRequest& r) {
            return envelope(credentialJson("/" + r.queryValue("ossOperation").value_or("?").toLower()));
        });
        // Both publishing routes accept by default; a test that needs a refusal registers the
        // route again with another answer.
        rest.on("POST", "/content/infos", envelope());
        rest.on("POST", "/content/helps/3/processInstances/4/items", envelope());

        const AppConfig config(rest.baseUrl(), rest.baseUrl(), "ws://127.0.0.1:9/ws", rest.baseUrl(),
                               "https://public.oss.test");
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        api = std::make_unique<ApiClient>(config, quiet);
        FileRepository::Settings settings;
        // Short, because the failure tests run through all attempts and would otherwise spend
        // their time waiting.
        settings.retryDelay = 20ms;
        // A plain pointer, so the logger must outlive the file repository; the order of the
        // members below takes care of that.
        settings.log = &quietLog;
        // Receives the port of the store, which is known once listen() has succeeded.
        files = std::make_unique<FileRepository>(
            *api, config, settings, std::make_shared<LoopbackNetworkAccessManager>(store.port()));
        repo = std::make_unique<ContentRepository>(*api, *files);
    }
    void TearDown() override { AuthService::clear(); }

    // Creates missing folders, so a test can have equal names in different places. The same
    // relative path gives the same full path again, which is how a cover can be one of the
    // pictures. The file is closed, and so flushed, when f goes out of scope on return.
    QString file(const QString& relativePath, const QByteArray& bytes = "bytes")
    {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QList<RecordedRequest> publications() const { return rest.requestsTo("POST", "/content/infos"); }

    /// The entries of the one publication sent, in order.
    QList<Entry> sentEntries() const
    {
        QList<Entry> out;
        const auto sent = publications();
        EXPECT_EQ(sent.size(), 1);
        // The size check above does not stop the function, and last() must not be called on an
        // empty list.
        if (sent.isEmpty()) return out;
        for (const QJsonValue& v : sent.last().json().toObject().value("resources").toArray()) {
            const QJsonObject e = v.toObject();
            out.append({e.value("originalName").toString(), e.value("resourceType").toString(),
                        e.value("isCoverImage").toBool()});
        }
        return out;
    }

    // Counts stored objects, not upload attempts. Files of equal names count separately, because
    // they are stored under generated names.
    int storedCount() const { return int(store.keys(kBucket).size()); }

    // Members are destroyed in reverse order, so the repositories and the client go first, then
    // the servers, and this logger last.
    Logger quietLog{DebugLogFilter{false}, [](LogLevel, const QString&) {}};
    RestServer rest;
    ObjectStoreServer store{kEndpoint};
    QTemporaryDir dir;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ContentRepository> repo;
};

// Has no media, and publishInfo refuses such a post, so a test adds at least one file unless it
// wants that refusal.
PublishInfoArgs post()
{
    PublishInfoArgs args;
    args.categoryCode = "NEWS";
    args.content = "正文";
    args.title = "标题";
    args.tags = {"社区", "活动"};
    return args;
}

// Compares the complete body as text, which fixes the order of the keys as well as that of the
// pictures.
TEST_F(ContentPublishTest, APostWithTwoPicturesSendsItsBodyInOrder)
{
    PublishInfoArgs args = post();
    args.pictureFiles = {file("a.jpg", "aaaa"), file("b.png", "bb")};
    // The same path as the first picture, so that picture is marked as the cover and two files are
    // stored, not three.
    args.coverFile = args.pictureFiles.first();
    ASSERT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::ok());

    EXPECT_EQ(storedCount(), 2);
    for (const auto& attempt : store.attempts())
        EXPECT_TRUE(attempt.signatureValid) << attempt.signatureError.toStdString();
    // The operation must be the one for posts; process records ask for HELP_PUBLISH_PUT.
    EXPECT_EQ(rest.requestsTo("GET", "/oss/acs/sts").first().queryValue("ossOperation"), "INFO_PUBLISH_PUT");
    ASSERT_EQ(publications().size(), 1);
    // Stored names are random, so each is replaced by U before comparing. The file suffix stays,
    // and "U.jpg" still shows that it was kept.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    const QString body = QString::fromUtf8(publications().last().body).replace(uuid, "U");
    EXPECT_EQ(body, R"({"title":"标题","content":"正文","categoryCode":"NEWS","contentInfoType":"ARTICLE",)"
                    R"("tags":["社区","活动"],"resources":[)"
                    R"({"name":"U.jpg","originalName":"a.jpg","path":"/info_publish_put/U.jpg","size":4,)"
                    R"("resourceType":"IMAGE","isCoverImage":true},)"
                    R"({"name":"U.png","originalName":"b.png","path":"/info_publish_put/U.png","size":2,)"
                    R"("resourceType":"IMAGE","isCoverImage":false}],"publiclyAccessible":true})");
}

// The type follows from the argument a file came in, not from its suffix, and the cover is found
// by its full path. Entries go out as pictures, then the video, then a cover that is neither.
TEST_F(ContentPublishTest, EntriesAreToldApartByTheirPlaceNotByName)
{
    struct Case
    {
        const char* name;
        QStringList pictures;
        std::optional<QString> video;
        // Left empty, the first picture becomes the cover, or the video if there are no pictures.
        std::optional<QString> cover;
        QList<Entry> expected;
        // The number of distinct files: a cover that is also a picture adds none, so pictures a
        // and b with b as the cover make 2.
        int uploads;
    };
    const QList<Case> cases = {
        {"pictures, no cover given: the first picture",
         {"p/a.jpg", "p/b.jpg"},
         {},
         {},
         {{"a.jpg", "IMAGE", true}, {"b.jpg", "IMAGE", false}},
         2},
        {"a video in upper-case MOV and its cover",
         {},
         "v/clip.MOV",
         "v/cover.jpg",
         {{"clip.MOV", "VIDEO", false}, {"cover.jpg", "IMAGE", true}},
         2},
        // Any container is a video when it came as the video.
        {"a video of another container",
         {},
         "v/clip.webm",
         "v/cover.png",
         {{"clip.webm", "VIDEO", false}, {"cover.png", "IMAGE", true}},
         2},
        {"a picture that only looks like a video by name",
         {"p/trailer.mp4.jpg", "p/x.MOV.png"},
         {},
         {},
         {{"trailer.mp4.jpg", "IMAGE", true}, {"x.MOV.png", "IMAGE", false}},
         2},
        // Two files of one name in two folders: only the chosen one is the cover.
        {"two files of one name, the second is the cover",
         {"one/photo.jpg", "two/photo.jpg"},
         {},
         "two/photo.jpg",
         {{"photo.jpg", "IMAGE", false}, {"photo.jpg", "IMAGE", true}},
         2},
        {"a cover of the same name as a picture, from another folder",
         {"one/photo.jpg"},
         "v/clip.mp4",
         "two/photo.jpg",
         {{"photo.jpg", "IMAGE", false}, {"clip.mp4", "VIDEO", false}, {"photo.jpg", "IMAGE", true}},
         3},
        {"a cover that is one of the pictures is uploaded once",
         {"p/a.jpg", "p/b.jpg"},
         {},
         "p/b.jpg",
         {{"a.jpg", "IMAGE", false}, {"b.jpg", "IMAGE", true}},
         2},
        {"a video alone is its own cover", {}, "v/clip.mp4", {}, {{"clip.mp4", "VIDEO", true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // sentEntries expects exactly one publication, so those of the previous case have to go.
        rest.clearRequests();
        // The store keeps its objects from case to case, so uploads are counted as a difference.
        const int before = storedCount();
        PublishInfoArgs args = post();
        for (const QString& p : c.pictures)
            args.pictureFiles << file(p);
        if (c.video) args.videoFile = file(*c.video);
        // For a cover that is also a picture this writes the file again and returns the same path,
        // which is what makes the two match.
        if (c.cover) args.coverFile = file(*c.cover);
        if (c.video) args.contentInfoType = "VIDEO";
        // Fatal, so a failed publication ends the whole loop and the later cases do not run.
        ASSERT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::ok());
        EXPECT_EQ(sentEntries(), c.expected);
        EXPECT_EQ(storedCount() - before, c.uploads);
    }
}

// The two extra keys come last in the body, and privateCase is left out of a plain post instead of
// being sent as false.
TEST_F(ContentPublishTest, PrivateCasesAndCustomCategoriesAddTheirKeys)
{
    PublishInfoArgs args = post();
    args.pictureFiles = {file("a.jpg")};
    args.publiclyAccessible = false;
    args.privateCase = true;
    args.customContentCategoryId = Q_INT64_C(1790000000000000555);
    ASSERT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::ok());
    // Checked as text, so the category id must appear with all its digits; reading it back through
    // a double could hide a rounded value.
    const QByteArray body = publications().last().body;
    EXPECT_TRUE(body.endsWith(R"("publiclyAccessible":false,"customContentCategoryId":1790000000000000555,)"
                              R"("privateCase":true})"))
        << body.toStdString();

    rest.clearRequests();
    PublishInfoArgs plain = post();
    plain.pictureFiles = {file("b.jpg")};
    ASSERT_EQ(outcomeOf(repo->publishInfo(plain)), Outcome::ok());
    EXPECT_FALSE(publications().last().json().toObject().contains("privateCase"));
}

TEST_F(ContentPublishTest, FailuresStopThePublication)
{
    // Nothing to upload: nothing is sent at all.
    EXPECT_EQ(outcomeOf(repo->publishInfo(post())), Outcome::business("没有需要上传的媒体文件。"));
    // Not even credentials were asked for. The check has to come first in this test, because the
    // later publications add requests.
    EXPECT_EQ(rest.requestCount(), 0);

    // The uploads fail for good: no publication.
    PublishInfoArgs args = post();
    args.pictureFiles = {file("a.jpg"), file("b.jpg")};
    // Two files with kMaxAttempts tries each need exactly this many failures. With fewer, a retry
    // would succeed and a file would be stored.
    store.failNext(2 * FileRepository::kMaxAttempts, ObjectStoreServer::Failure::HttpError, 503);
    EXPECT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::api(FileRepository::kUploadFailed));
    EXPECT_TRUE(publications().isEmpty());

    // One file cannot be read while the other is stored: still no publication.
    args.pictureFiles = {file("a.jpg"), dir.filePath("gone.jpg")};
    // A file that cannot be read gives neither a business nor an API outcome, and the text names
    // the file so that the user can find it.
    const Outcome missing = outcomeOf(repo->publishInfo(args));
    EXPECT_EQ(missing.kind, Outcome::Kind::Other);
    EXPECT_TRUE(missing.text.contains("gone.jpg")) << missing.text.toStdString();
    EXPECT_TRUE(publications().isEmpty());
    // The readable file was still uploaded and stays in the store although nothing was published.
    // The failed round before it stored nothing, so the count is exactly 1.
    EXPECT_EQ(storedCount(), 1);

    // The server refuses the publication.
    rest.on("POST", "/content/infos", businessError(1, "内容含敏感词"));
    args.pictureFiles = {file("a.jpg")};
    // The refusal comes after the upload has succeeded, and the server's reason follows the
    // prefix.
    EXPECT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::business("发布失败: 内容含敏感词"));
}

// A process record uses the same uploads as a post, but its entries have no cover flag and the
// type depends on the file: the jpg is an IMAGE and the pdf a FILE.
TEST_F(ContentPublishTest, AProcessRecordCarriesItsUploadsInFileOrder)
{
    const QStringList attachments = {file("r/visit.jpg", "123"), file("r/form.pdf", "45")};
    ASSERT_EQ(outcomeOf(repo->addProcessInstanceItem(3, 4, "已上门", attachments)), Outcome::ok());
    EXPECT_EQ(rest.requestsTo("GET", "/oss/acs/sts").first().queryValue("ossOperation"), "HELP_PUBLISH_PUT");
    const auto sent = rest.requestsTo("POST", "/content/helps/3/processInstances/4/items");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent.last().json().toObject();
    // QJsonObject returns its keys sorted, so this shows which keys exist but not how they were
    // sent; the text comparison below covers the order.
    EXPECT_EQ(body.keys(), (QStringList{"content", "resources", "type"}));
    EXPECT_TRUE(sent.last().body.startsWith(R"({"type":"NORMAL","content":"已上门","resources":[)"));
    const QJsonArray resources = body.value("resources").toArray();
    ASSERT_EQ(resources.size(), 2);
    EXPECT_EQ(resources[0].toObject().value("originalName"), "visit.jpg");
    EXPECT_EQ(resources[0].toObject().value("resourceType"), "IMAGE");
    EXPECT_EQ(resources[1].toObject().value("originalName"), "form.pdf");
    EXPECT_EQ(resources[1].toObject().value("resourceType"), "FILE");
    EXPECT_EQ(resources[1].toObject().keys(),
              (QStringList{"name", "originalName", "path", "resourceType", "size"}));
    // The published path begins with a slash and the store key does not, so the first character is
    // dropped.
    EXPECT_TRUE(store.object(kBucket, resources[0].toObject().value("path").toString().mid(1)));

    // There is one file this time, so three failures are enough to use up its attempts.
    store.failNext(3, ObjectStoreServer::Failure::HttpError, 503);
    EXPECT_EQ(outcomeOf(repo->addProcessInstanceItem(3, 4, "再次", {file("r/again.jpg")})),
              Outcome::api(FileRepository::kUploadFailed));
    // Still the one record from the first call: the failed upload led to no second request.
    EXPECT_EQ(rest.requestsTo("POST", "/content/helps/3/processInstances/4/items").size(), 1);
}

} // namespace
