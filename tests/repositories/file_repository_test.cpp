#include "repositories/file_repository.h"

#include "config/app_config.h"
#include "models/oss_credential.h"
#include "models/request/resource_put_request.h"
#include "platform/async/cancel_token.h"
#include "platform/controller/controller.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"
#include "support/outcome.h"
#include "support/rest_server.h"
#include "upload_credentials.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

using namespace nestvale::test::upload;

namespace {

/// The REST API (credentials, IM resources) and the object store on loopback
/// ports; the repository's upload client reaches the store through the seam.
class FileRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        ASSERT_TRUE(store.listen());
        ASSERT_TRUE(files.isValid());
        store.addAccount({kKeyId, kSecret, kToken, kRegion});
        // The four headers of the PUT must be signed, besides the standard ones.
        store.setRequiredSignedHeaders({"content-length", "content-type"});
        rest.on("GET", "/oss/acs/sts", envelope(credentialJson("/im/2024")));

        ApiClient::Settings apiSettings;
        apiSettings.log = &log;
        apiSettings.logExchanges = true;
        api = std::make_unique<ApiClient>(config(), apiSettings);
        transport = std::make_shared<LoopbackNetworkAccessManager>(store.port());
        repository = makeRepository(quickRetries());
    }
    void TearDown() override { AuthService::clear(); }

    AppConfig config() const
    {
        return AppConfig(rest.baseUrl(), rest.baseUrl(), QStringLiteral("ws://127.0.0.1:9/ws"), im.baseUrl(),
                         QStringLiteral("https://public.oss.test"));
    }

    FileRepository::Settings quickRetries()
    {
        FileRepository::Settings settings;
        settings.retryDelay = 50ms;
        settings.log = &log;
        return settings;
    }

    std::unique_ptr<FileRepository> makeRepository(FileRepository::Settings settings)
    {
        return std::make_unique<FileRepository>(*api, config(), std::move(settings), transport);
    }

    QString writeFile(const QString& relativePath, const QByteArray& bytes)
    {
        const QString path = files.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    Outcome upload(const QString& path, std::optional<UploadResult>* result = nullptr,
                   UploadBizType kind = UploadBizType::imResource, std::optional<QString> type = std::nullopt)
    {
        return outcomeOf(repository->uploadFile(kind, path, std::move(type)), result);
    }

    int putCount() const
    {
        int n = 0;
        for (const auto& attempt : store.attempts())
            n += attempt.method == "PUT";
        return n;
    }

    RestServer rest;
    RestServer im;
    ObjectStoreServer store{kEndpoint};
    QTemporaryDir files;
    QStringList logLines;
    Logger log{DebugLogFilter{true}, [this](LogLevel, const QString& line) { logLines << line; }};
    std::unique_ptr<ApiClient> api;
    std::shared_ptr<LoopbackNetworkAccessManager> transport;
    std::unique_ptr<FileRepository> repository;
};

TEST_F(FileRepositoryTest, OssCredentialReadsCodeAsTextAndWrapsBadData)
{
    const QJsonObject good{{"accessKeyId", "AKID"},    {"accessKeySecret", "SK-secret"}, {"securityToken", "ST-secret"},
                           {"region", "cn-hongkong"}, {"endpoint", "oss.example"},      {"bucket", "b1"},
                           {"path", "/avatar/"},       {"expiration", "2030-01-01T00:00:00Z"}};
    QJsonObject missingRegion = good;
    missingRegion.remove("region");
    QJsonObject numberBucket = good;
    numberBucket["bucket"] = 5;

    struct Case
    {
        const char* name;
        Reply reply;
        Outcome expected;
    };
    const Case cases[] = {
        {"code 0 as a number", Reply::json(QJsonObject{{"code", 0}, {"data", good}}), Outcome::ok()},
        {"code 0 as a text", Reply::json(QJsonObject{{"code", "0"}, {"data", good}}), Outcome::ok()},
        {"business failure", businessError(1, "无权限"), Outcome::api("无权限")},
        {"failure without message", businessError(1), Outcome::api("获取上传凭证时发生未知错误")},
        {"no data", Reply::json(QJsonObject{{"code", 0}}), Outcome::api("获取上传凭证时发生未知错误")},
        {"no data, a message", envelope(), Outcome::api("success")},
        {"missing key", envelope(missingRegion),
         Outcome::api("获取上传凭证失败: ParseError: OssCredential.region: required value is missing")},
        {"wrong type", envelope(numberBucket),
         Outcome::api("获取上传凭证失败: ParseError: OssCredential.bucket: expected text, got number")},
        {"data not an object", envelope(QJsonArray{good}),
         Outcome::api("获取上传凭证失败: ParseError: OssCredential: expected an object, got list")},
        {"HTTP failure passes unchanged", Reply::json(QJsonObject{{"message", "busy"}}, 503),
         Outcome::api("busy", 503)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rest.on("GET", "/oss/acs/sts", c.reply);
        std::optional<OssCredential> credential;
        EXPECT_EQ(outcomeOf(repository->getOssCredential(UploadBizType::userAvatar), &credential), c.expected);
        EXPECT_EQ(rest.last().queryValue("ossOperation"), UploadBizTypeUtil::ossOperation(UploadBizType::userAvatar));
        if (credential) {
            EXPECT_EQ(credential->accessKeySecret, "SK-secret");
            EXPECT_EQ(credential->bucket, "b1");
            EXPECT_EQ(credential->path, "/avatar/");
        }
    }
    for (const QString& line : std::as_const(logLines)) {
        EXPECT_FALSE(line.contains("SK-secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("ST-secret")) << line.toStdString();
    }
}

TEST_F(FileRepositoryTest, StoresTheFileUnderItsKeyWithAVerifiedSignature)
{
    struct Case
    {
        QString credentialPath;
        QString localPath; // under the temporary folder
        std::optional<QString> resourceType;
        QString expectedPrefix; // the key before the new name
        QString expectedExtension;
        QByteArray expectedMime;
        QString expectedType;
    };
    const QList<Case> cases = {
        {"/im/2024", "photo.jpg", {}, "im/2024/", ".jpg", "image/jpeg", "IMAGE"},
        {"im/2024", "photo.jpg", {}, "im/2024/", ".jpg", "image/jpeg", "IMAGE"},
        {"/avatars", "IMG_0001.JPG", {}, "avatars/", ".JPG", "image/jpeg", "IMAGE"},
        {"/videos", "clip.mp4", {}, "videos/", ".mp4", "video/mp4", "VIDEO"},
        {"/docs", "notes", {}, "docs/", "", "application/octet-stream", "FILE"},
        {"/docs", "README", {}, "docs/", "", "application/octet-stream", "FILE"},
        {"/docs", "report.final.pdf", {}, "docs/", ".pdf", "application/pdf", "FILE"},
        // A dot in a folder's name is no extension of the file.
        {"/docs", "my.photos/scan", {}, "docs/", "", "application/octet-stream", "FILE"},
        {"/docs", ".profile", {}, "docs/", "", "application/octet-stream", "FILE"},
        // The caller's type wins over the MIME type.
        {"/partner", "notes", QString("IMAGE"), "partner/", "", "application/octet-stream", "IMAGE"},
        {"/partner", "clip.mp4", QString("FILE"), "partner/", ".mp4", "video/mp4", "FILE"},
        // A prefix that needs encoding: signed and sent encoded once.
        {"/用户 files", "头像 1.png", {}, "用户 files/", ".png", "image/png", "IMAGE"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localPath.toStdString() + " under " + c.credentialPath.toStdString());
        rest.on("GET", "/oss/acs/sts", envelope(credentialJson(c.credentialPath)));
        // Bytes of every value, so that a text-mode or truncating read would show.
        QByteArray bytes;
        for (int i = 0; i < 4096 + index; ++i)
            bytes.append(char(i * 7 + index));
        const QString path = writeFile(QString::number(index++) + '/' + c.localPath, bytes);

        std::optional<UploadResult> result;
        ASSERT_EQ(upload(path, &result, UploadBizType::imResource, c.resourceType), Outcome::ok());

        const QUuid uuid = QUuid::fromString(result->uuid);
        EXPECT_EQ(uuid.version(), QUuid::Random);
        EXPECT_EQ(result->uuid.size(), 36);
        const QString key = c.expectedPrefix + result->uuid + c.expectedExtension;
        EXPECT_EQ(result->name, result->uuid + c.expectedExtension);
        EXPECT_EQ(result->path, '/' + key);
        EXPECT_EQ(result->url, "https://" + kBucket + '.' + kEndpoint + '/' + key);
        EXPECT_EQ(result->originalName, QFileInfo(path).fileName());
        EXPECT_EQ(result->size, bytes.size());
        EXPECT_EQ(result->resourceType, c.expectedType);

        // What the store received and kept.
        ASSERT_FALSE(store.attempts().isEmpty());
        const auto& put = store.attempts().last();
        EXPECT_TRUE(put.signatureValid) << put.signatureError.toStdString();
        EXPECT_EQ(put.status, 200);
        EXPECT_EQ(put.bucket, kBucket);
        EXPECT_EQ(put.key, key);
        EXPECT_EQ(store.object(kBucket, key), bytes);
        EXPECT_EQ(store.contentType(kBucket, key), c.expectedMime);
        EXPECT_EQ(put.header("x-amz-content-sha256"),
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(put.signedHeaders,
                  (QList<QByteArray>{"content-length", "content-type", "host", "x-amz-content-sha256",
                                     "x-amz-date", "x-amz-security-token"}));
        EXPECT_EQ(transport->requestedUrls().last().scheme(), "https");
        EXPECT_EQ(transport->requestedUrls().last().host(), kBucket + '.' + kEndpoint);
    }
    EXPECT_EQ(rest.requests().size(), cases.size());
}

TEST_F(FileRepositoryTest, AsksForCredentialsOfTheUploadKindEveryTime)
{
    const QString path = writeFile("a.png", "png");
    for (UploadBizType kind :
         {UploadBizType::userAvatar, UploadBizType::helpProcess, UploadBizType::partnerApplication})
        ASSERT_EQ(upload(path, nullptr, kind), Outcome::ok());
    QStringList operations;
    for (const auto& request : rest.requestsTo("GET", "/oss/acs/sts"))
        operations << request.queryValue("ossOperation").value_or("<none>");
    EXPECT_EQ(operations, (QStringList{"USER_AVATAR_PUT", "HELP_PUBLISH_PUT", "PARTNER_APPLY_PUT"}));
}

TEST_F(FileRepositoryTest, TwoFailuresThenSuccessAfterTwoWaitsOfTwoSeconds)
{
    FileRepository::Settings settings; // the real 2 s waits
    settings.log = &log;
    repository = makeRepository(settings);
    store.failNext(2, ObjectStoreServer::Failure::BrokenReply);
    const QByteArray bytes = "picture bytes";
    const QString path = writeFile("p.jpg", bytes);

    std::optional<UploadResult> result;
    ASSERT_EQ(outcomeOf(repository->uploadFile(UploadBizType::imResource, path), &result), Outcome::ok());

    const auto& attempts = store.attempts();
    ASSERT_EQ(attempts.size(), 3);
    EXPECT_GE(attempts[1].receivedAtMs - attempts[0].receivedAtMs, 1900);
    EXPECT_GE(attempts[2].receivedAtMs - attempts[1].receivedAtMs, 1900);
    for (const auto& attempt : attempts) {
        EXPECT_TRUE(attempt.signatureValid) << attempt.signatureError.toStdString();
        // The same signed request each time.
        EXPECT_EQ(attempt.header("authorization"), attempts[0].header("authorization"));
        EXPECT_EQ(attempt.header("x-amz-date"), attempts[0].header("x-amz-date"));
    }
    EXPECT_EQ(store.object(kBucket, result->path.mid(1)), bytes);
}

TEST_F(FileRepositoryTest, ThreeFailedAttemptsGiveTheFixedTextAndNoFourth)
{
    struct Case
    {
        const char* what;
        ObjectStoreServer::Failure failure;
        int status;
    };
    const QList<Case> cases = {
        {"connection broken mid-reply", ObjectStoreServer::Failure::BrokenReply, 0},
        {"503 from the store", ObjectStoreServer::Failure::HttpError, 503},
        {"403 from the store", ObjectStoreServer::Failure::HttpError, 403},
        // No byte moves: each attempt ends after the stall time-out.
        {"store never answers", ObjectStoreServer::Failure::NoReply, 0},
    };
    FileRepository::Settings settings = quickRetries();
    settings.stallTimeout = 300ms;
    repository = makeRepository(settings);
    const QString path = writeFile("f.pdf", "%PDF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.clearAttempts();
        store.failNext(5, c.failure, c.status);
        EXPECT_EQ(upload(path), Outcome::api(FileRepository::kUploadFailed, std::nullopt));
        spin(200ms); // a fourth attempt would arrive now
        EXPECT_EQ(putCount(), 3);
        EXPECT_TRUE(store.keys(kBucket).isEmpty());
    }
}

TEST_F(FileRepositoryTest, AStalledAttemptFailsAndTheNextOneSucceeds)
{
    FileRepository::Settings settings = quickRetries();
    settings.stallTimeout = 300ms;
    repository = makeRepository(settings);
    store.failNext(1, ObjectStoreServer::Failure::NoReply);
    std::optional<UploadResult> result;
    ASSERT_EQ(upload(writeFile("s.png", "png"), &result), Outcome::ok());
    EXPECT_EQ(putCount(), 2);
    EXPECT_EQ(store.object(kBucket, result->path.mid(1)), QByteArray("png"));
}

TEST_F(FileRepositoryTest, FailuresBeforeThePutEndTheUploadAtOnce)
{
    const QString good = writeFile("ok.png", "png");
    struct Case
    {
        const char* what;
        Reply credentialReply;
        Outcome expected;
    };
    const QList<Case> cases = {
        {"credential refused", businessError(500, "无权上传"), Outcome::api("无权上传")},
        {"credential refused without a message", businessError(1),
         Outcome::api("获取上传凭证时发生未知错误")},
        {"credential HTTP failure", Reply::json(QJsonObject{{"message", "down"}}, 502),
         Outcome::api("down", 502)},
        {"bucket that is not a host label", envelope([] {
             QJsonObject c = credentialJson("/im");
             c["bucket"] = "evil.example/x?";
             return c;
         }()),
         Outcome::parse()},
        {"empty endpoint", envelope([] {
             QJsonObject c = credentialJson("/im");
             c["endpoint"] = "";
             return c;
         }()),
         Outcome::parse()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rest.on("GET", "/oss/acs/sts", c.credentialReply);
        EXPECT_EQ(upload(good), c.expected);
    }
    EXPECT_EQ(putCount(), 0);
    EXPECT_TRUE(transport->requestedUrls().isEmpty());
}

/// What the store received, for a failure message: each request's target
/// and header names.
std::string describe(const QList<ObjectStoreServer::Attempt>& attempts)
{
    std::string out;
    for (const auto& attempt : attempts) {
        out += "\n  " + attempt.method.toStdString() + ' ' + attempt.target.toStdString() + " [";
        for (const auto& [name, value] : attempt.headers)
            out += name.toStdString() + ' ';
        out += "] " + attempt.signatureError.toStdString();
    }
    return out.empty() ? "nothing" : out;
}

TEST_F(FileRepositoryTest, ServerFieldsThatWouldChangeTheRequestAreRefusedBeforeAnyPut)
{
    // Each value reaches a raw header, the Authorization structure, the
    // signed path or the address; any of them would send something other
    // than what was signed, or put the object elsewhere than the result says.
    struct Case
    {
        const char* what;
        const char* key;
        QString value;
    };
    const QList<Case> cases = {
        {"CR LF in the security token", "securityToken", kToken + "\r\nX-Injected: 1"},
        {"LF in the security token", "securityToken", kToken + "\nX-Injected: 1"},
        {"NUL in the security token", "securityToken", kToken + QChar(0) + "x"},
        {"tab in the security token", "securityToken", "a\tb"},
        {"CR LF in the key id", "accessKeyId", kKeyId + "\r\nX-Injected: 1"},
        {"DEL in the key id", "accessKeyId", kKeyId + QChar(0x7f)},
        {"a key id that adds Authorization parts", "accessKeyId", kKeyId + ", Signature=x"},
        {"a key id that adds a scope part", "accessKeyId", kKeyId + "/x"},
        {"empty key id", "accessKeyId", ""},
        {"CR LF in the region", "region", kRegion + "\r\nX-Injected: 1"},
        {"a region that adds Authorization parts", "region", "r1, Signature=x"},
        {"a region with a blank", "region", "cn test"},
        {"a region with a slash", "region", "cn/test"},
        {"empty region", "region", ""},
        {"\".\" in the prefix", "path", "/im/./2024"},
        {"\"..\" in the prefix", "path", "/im/../avatars"},
        {"a prefix that leaves itself", "path", "../../other"},
        {"a prefix of \"..\" only", "path", ".."},
        // A key that begins with "/" is sent with one "/" fewer than signed.
        {"an empty prefix", "path", ""},
        {"a prefix of \"/\" only", "path", "/"},
        {"a prefix that begins with two slashes", "path", "//im"},
        {"a port above 65535", "endpoint", kEndpoint + ":65536"},
        {"a port far above 65535", "endpoint", kEndpoint + ":99999"},
        {"port 0", "endpoint", kEndpoint + ":0"},
    };
    const QString path = writeFile("refused.png", "png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.clearAttempts();
        QJsonObject credential = credentialJson("/im/2024");
        credential[QString::fromLatin1(c.key)] = c.value;
        rest.on("GET", "/oss/acs/sts", envelope(credential));

        const Outcome outcome = upload(path);
        EXPECT_EQ(outcome, Outcome::parse());
        // It names the field, never a credential.
        EXPECT_TRUE(outcome.text.startsWith("OssCredential: ")) << outcome.text.toStdString();
        for (const QString& secret : {kKeyId, kSecret, kToken})
            EXPECT_FALSE(outcome.text.contains(secret)) << outcome.text.toStdString();
        spin(50ms);
        EXPECT_TRUE(store.attempts().isEmpty()) << "the store received " << describe(store.attempts());
    }
    EXPECT_TRUE(transport->requestedUrls().isEmpty());
    EXPECT_TRUE(store.keys(kBucket).isEmpty());
}

TEST_F(FileRepositoryTest, UnusualButHarmlessServerFieldsStillUpload)
{
    struct Case
    {
        const char* what;
        QString keyId;
        QString token;
        QString region;
        QString endpoint;
        QString path;
        QString expectedPrefix;
    };
    const QList<Case> cases = {
        {"a token with the characters of base64", kKeyId, "FQoGZXIvYXdz+/=EHAaDK==", kRegion, kEndpoint,
         "/im", "im/"},
        {"a token with blanks inside", kKeyId, "part one part two", kRegion, kEndpoint, "/im", "im/"},
        {"a key id with dots and a plus", "STS.NU+a=b", kToken, kRegion, kEndpoint, "/im", "im/"},
        {"a region with dots and underscores", kKeyId, kToken, "oss_cn.hk-1", kEndpoint, "/im", "im/"},
        {"the highest port", kKeyId, kToken, kRegion, kEndpoint + ":65535", "/im", "im/"},
        {"dots inside segment names", kKeyId, kToken, kRegion, kEndpoint, "/v1.2/.well/a..b/...",
         "v1.2/.well/a..b/.../"},
        // Empty segments after the first go out as they were signed.
        {"an empty segment in the prefix", kKeyId, kToken, kRegion, kEndpoint, "/im//2024", "im//2024/"},
        {"a prefix that ends in a slash", kKeyId, kToken, kRegion, kEndpoint, "/im/2024/", "im/2024//"},
    };
    const QByteArray bytes = "harmless";
    const QString path = writeFile("harmless.txt", bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.addAccount({c.keyId, kSecret, c.token, c.region});
        QJsonObject credential = credentialJson(c.path);
        credential["accessKeyId"] = c.keyId;
        credential["securityToken"] = c.token;
        credential["region"] = c.region;
        credential["endpoint"] = c.endpoint;
        rest.on("GET", "/oss/acs/sts", envelope(credential));

        std::optional<UploadResult> result;
        ASSERT_EQ(upload(path, &result), Outcome::ok());
        const auto& put = store.attempts().last();
        EXPECT_TRUE(put.signatureValid) << put.signatureError.toStdString();
        EXPECT_EQ(put.header("x-amz-security-token"), c.token.toUtf8());
        EXPECT_EQ(put.key, result->path.mid(1));
        EXPECT_TRUE(put.key.startsWith(c.expectedPrefix)) << put.key.toStdString();
        EXPECT_EQ(store.object(kBucket, put.key), bytes);
    }
}

/// A page that uploads through an action, as the publishing pages do.
class UploadingController : public Controller
{
public:
    explicit UploadingController(FileRepository& repository)
        : _repository(repository)
    {
    }
    void start(QString path)
    {
        runAction(QStringLiteral("upload"), [this, path](Live live) { return upload(path, live); });
    }
    std::optional<UploadResult> result;

private:
    QCoro::Task<> upload(QString path, Live live)
    {
        result = co_await live(_repository.uploadFile(UploadBizType::imResource, path, {}, &cancelToken()));
    }
    FileRepository& _repository;
};

TEST_F(FileRepositoryTest, ClosingThePageStopsItsUploadFromRetrying)
{
    FileRepository::Settings settings = quickRetries();
    settings.retryDelay = 300ms;
    repository = makeRepository(settings);
    store.failNext(5, ObjectStoreServer::Failure::BrokenReply);
    UploadingController page(*repository);
    page.start(writeFile("c.jpg", "jpg"));
    ASSERT_TRUE(waitUntil([&] { return putCount() == 1; }, 5s));
    page.registryDispose();
    spin(800ms);
    EXPECT_EQ(putCount(), 1) << "a closed page's upload tried again";
    EXPECT_FALSE(page.result);
}

TEST_F(FileRepositoryTest, ACancelledUploadAbortsItsRunningPut)
{
    repository = makeRepository(quickRetries());
    store.failNext(1, ObjectStoreServer::Failure::NoReply);
    CancelToken cancel;
    auto task = repository->uploadFile(UploadBizType::imResource, writeFile("n.jpg", "jpg"), {}, &cancel);
    ASSERT_TRUE(waitUntil([&] { return putCount() == 1; }, 5s));
    cancel.cancel();
    EXPECT_EQ(outcomeOf(std::move(task)), Outcome::api(FileRepository::kUploadCancelled));
    EXPECT_EQ(putCount(), 1);
}

TEST_F(FileRepositoryTest, AFileThatCannotBeReadFailsWithTheFileSystemsReason)
{
    QDir().mkpath(files.filePath("folder.png"));
    const QString unreadable = writeFile("locked.png", "png");
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    struct Case
    {
        QString path;
        bool skipAsRoot;
    };
    const QList<Case> cases = {
        {files.filePath("missing.png"), false},
        {files.filePath("folder.png"), false},
        {unreadable, true}, // root reads anything
    };
    const bool isRoot = QFile(unreadable).open(QIODevice::ReadOnly);
    for (const Case& c : cases) {
        if (c.skipAsRoot && isRoot) continue;
        SCOPED_TRACE(c.path.toStdString());
        try {
            awaitTask(repository->uploadFile(UploadBizType::imResource, c.path));
            ADD_FAILURE() << "the upload succeeded";
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_FALSE(e.reason().isEmpty());
        }
    }
    EXPECT_EQ(putCount(), 0);
}

TEST_F(FileRepositoryTest, ConcurrentUploadsOfOneFileMakeTwoObjects)
{
    const QString path = writeFile("same.jpg", "same bytes");
    auto first = repository->uploadFile(UploadBizType::infoPublish, path);
    auto second = repository->uploadFile(UploadBizType::infoPublish, path);
    const UploadResult a = awaitTask(std::move(first));
    const UploadResult b = awaitTask(std::move(second));
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(store.keys(kBucket).size(), 2);
    EXPECT_EQ(store.object(kBucket, a.path.mid(1)), QByteArray("same bytes"));
    EXPECT_EQ(store.object(kBucket, b.path.mid(1)), QByteArray("same bytes"));
}

TEST_F(FileRepositoryTest, SeveralFilesKeepTheirOrderAndTheFirstFailureInThatOrderIsRaised)
{
    // The first PUT to arrive fails once and is retried: its file ends after the others.
    store.failNext(1, ObjectStoreServer::Failure::BrokenReply);
    const QStringList paths{writeFile("a.png", "first"), writeFile("b.jpg", "second"),
                            writeFile("c.png", "third")};
    const QList<UploadResult> results = awaitTask(repository->uploadFiles(UploadBizType::infoPublish, paths));
    ASSERT_EQ(results.size(), 3);
    QList<QByteArray> stored;
    for (const UploadResult& r : results)
        stored << store.object(kBucket, r.path.mid(1)).value_or("(none)");
    EXPECT_EQ(stored, (QList<QByteArray>{"first", "second", "third"}));

    // Two files that cannot be read: the earlier one's failure, after all have ended.
    const QStringList broken{writeFile("ok.png", "fine"), files.filePath("missing-1.png"),
                             files.filePath("missing-2.png")};
    try {
        awaitTask(repository->uploadFiles(UploadBizType::infoPublish, broken));
        ADD_FAILURE() << "the uploads succeeded";
    } catch (const FileReadError& e) {
        EXPECT_EQ(e.path(), broken[1]);
    }
    EXPECT_EQ(store.keys(kBucket).size(), 4) << "the readable file was still stored";
}

TEST_F(FileRepositoryTest, AnUploadOutlivesItsRepository)
{
    // A route's own repository may be disposed while its upload still runs.
    store.failNext(1, ObjectStoreServer::Failure::BrokenReply);
    auto task = repository->uploadFile(UploadBizType::imResource, writeFile("late.png", "late"));
    repository.reset();
    const UploadResult result = awaitTask(std::move(task));
    EXPECT_EQ(store.object(kBucket, result.path.mid(1)), QByteArray("late"));
}

TEST_F(FileRepositoryTest, NoLogLineHoldsTheCredentialsAndThePutCarriesNoBearerToken)
{
    AuthService::publish(SessionSnapshot{QStringLiteral("bearer-token-of-user"), std::nullopt, false});
    store.failNext(1, ObjectStoreServer::Failure::HttpError, 503);
    ASSERT_EQ(upload(writeFile("x.png", "png")), Outcome::ok());

    ASSERT_FALSE(logLines.isEmpty()); // the credential exchange and the failed attempt were logged
    const QByteArray signature = store.attempts().last().header("authorization").split('=').last();
    for (const QString& line : logLines) {
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(signature))) << line.toStdString();
    }
    for (const auto& put : store.attempts())
        EXPECT_TRUE(put.header("authorization").startsWith("AWS4-HMAC-SHA256 "));
    EXPECT_EQ(rest.last().header("authorization"), "Bearer bearer-token-of-user");
}

// --- IM resource address ------------------------------------------------------

TEST_F(FileRepositoryTest, ImResourceAddressFromTheImBase)
{
    const QString id = QStringLiteral("3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0d");
    struct Case
    {
        const char* what;
        Reply reply;
        Outcome expected;
        QString address;
    };
    const QList<Case> cases = {
        {"text data", envelope("https://cdn.test/v.mp4"), Outcome::ok(), "https://cdn.test/v.mp4"},
        {"code as text", Reply::json(QJsonObject{{"code", "0"}, {"data", "https://cdn.test/w.mp4"}}),
         Outcome::ok(), "https://cdn.test/w.mp4"},
        {"data not a text",
         Reply::json(QJsonObject{{"code", 0}, {"data", 42}}),
         Outcome::api(FileRepository::kImResourceFailed),
         {}},
        {"data not a text, with a message",
         Reply::json(QJsonObject{{"code", 0}, {"message", "still processing"}, {"data", QJsonObject{}}}),
         Outcome::api("still processing"),
         {}},
        {"no data",
         Reply::json(QJsonObject{{"code", 0}}),
         Outcome::api(FileRepository::kImResourceFailed),
         {}},
        {"no data, the envelope's message", envelope(), Outcome::api("success"), {}},
        {"refused", businessError(404, "资源不存在"), Outcome::api("资源不存在"), {}},
        {"not a JSON object", Reply::text("ok"), Outcome::api(FileRepository::kImResourceFailed), {}},
        {"HTTP failure", Reply::json(QJsonObject{{"message", "gone"}}, 410), Outcome::api("gone", 410), {}},
    };
    AuthService::publish(SessionSnapshot{QStringLiteral("tok"), std::nullopt, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        im.on("GET", "/resources/:id", c.reply);
        std::optional<QString> address;
        EXPECT_EQ(outcomeOf(repository->getImResourceUrl(id), &address), c.expected);
        if (c.expected == Outcome::ok()) {
            EXPECT_EQ(address, c.address);
        }
        EXPECT_EQ(im.last().path, "/resources/" + id);
        EXPECT_EQ(im.last().header("authorization"), "Bearer tok");
    }
    EXPECT_EQ(rest.requestCount(), 0); // never the session's base
}

TEST_F(FileRepositoryTest, ImResourceIdMustBeAUuidAndNothingIsSentOtherwise)
{
    im.on("GET", "/*", envelope("https://cdn.test/v.mp4"));
    for (const QString& id : {QString(), QStringLiteral("abc"), QStringLiteral("../oss/acs/sts"),
                              QStringLiteral("{3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0d}"),
                              QStringLiteral("3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0d/../../x"),
                              QStringLiteral("3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0d?x=1"),
                              QStringLiteral("3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0"),
                              QStringLiteral(" 3f2b8c1e-9a4d-4c7e-b1f0-5d6e7a8b9c0d")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(outcomeOf(repository->getImResourceUrl(id)),
                  Outcome::api(FileRepository::kImResourceFailed));
    }
    EXPECT_EQ(im.requestCount(), 0);
    // Upper-case hex is a UUID too.
    EXPECT_EQ(outcomeOf(repository->getImResourceUrl("3F2B8C1E-9A4D-4C7E-B1F0-5D6E7A8B9C0D")), Outcome::ok());
}

} // namespace
