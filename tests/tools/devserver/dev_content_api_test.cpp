// The development server's content area and object store, driven by the
// app's own repositories the way the feed, detail, publishing and help
// pages use them.
#include "dev_api.h"
#include "dev_content_api.h"
#include "dev_geography_api.h"
#include "dev_object_store.h"
#include "development_ca.h"
#include "sample_media.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "platform/http/dev_trust.h"
#include "repositories/auth_repository.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/geography_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSet>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// Runs the development content server and object store inside the test process and drives them
// over loopback with the app's own repositories. Each fixture test gets its own sample data,
// server, store and temporary directory, while the signed-in session is process-wide in
// AuthService, so signIn() replaces it and both ends of a test clear it. Tests act through a
// repository, read the result back through another call, and compare stored bytes with a separate
// network reader. Help requests follow a strict order: publish, accept, add a record, assign,
// start, complete, sign. The TLS test at the end uses no fixture and sets up a store with its own
// certificate.
const QString kDemoPhone = QStringLiteral("+85260000001");
const QString kDemoPassword = QStringLiteral("Passw0rd!");
const QString kBucket = QStringLiteral("nestvale-dev");

/// GET of one address through a manager; the status and the bytes.
QCoro::Task<QPair<int, QByteArray>> fetch(QNetworkAccessManager& manager, QUrl url)
{
    // The manager is held by reference across the suspension, so the caller must keep it alive
    // until the task is done. The address is taken by value and lives in the coroutine frame.
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    // A request that never gets an HTTP answer, such as a failed TLS handshake, has no status
    // attribute and gives 0 here. The certificate test relies on that.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return qMakePair(status, body);
}

// Member order matters: the content API is built from the accounts and the store, and destruction
// runs backwards, so the repositories go before the client they use and the server goes before the
// objects installed into it.
class DevContentApiTest : public ::testing::Test
{
protected:
    // The store must be listening before the configuration is built, because its port is chosen at
    // that moment and the public base and the loopback managers are derived from it. A fatal
    // assertion here makes the framework skip the test body.
    void SetUp() override
    {
        AuthService::clear();
        ASSERT_TRUE(store.listen(std::nullopt, 0)) << store.errorString().toStdString();
        accounts.install(server);
        store.install(server, accounts);
        content.install(server);
        geography.install(server);

        // The two port 9 addresses only fill the remaining configuration slots; the fixture starts
        // nothing there.
        const AppConfig config(server.baseUrl(), server.baseUrl(), "wss://127.0.0.1:9", "https://127.0.0.1:9",
                               store.publicBase());
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        client = std::make_unique<ApiClient>(config, quiet);
        auth = std::make_unique<AuthRepository>(*client);
        FileRepository::Settings settings;
        // Passed as a pointer, so the logger must outlive the file repository. It is declared
        // first among the members and therefore destroyed last.
        settings.log = &quietLog;
        // Uploads and reads reach the store by its virtual-hosted name, over the loopback seam.
        files = std::make_unique<FileRepository>(
            *client, config, settings, std::make_shared<LoopbackNetworkAccessManager>(store.port()));
        // Keeps to the order of dependence: the content repository is built from the client and
        // the file repository, so both must exist by now.
        repo = std::make_unique<ContentRepository>(*client, *files);
        // A second manager, apart from the one the repositories upload through, so that checks of
        // stored bytes do not depend on repository code.
        storeReader = std::make_unique<LoopbackNetworkAccessManager>(store.port());
        ASSERT_TRUE(dir.isValid());
    }
    // The session is static state and would otherwise leave the next test signed in.
    void TearDown() override { AuthService::clear(); }

    /// Signs in as the demo user or the one of `phone` (with `tenantId`, as one of its organisations).
    void signIn(std::optional<qint64> tenantId = std::nullopt, const QString& phone = kDemoPhone)
    {
        AuthService::clear();
        // The password goes over the wire as Base64 of its UTF-8 bytes.
        const ApiResponse reply =
            awaitTask(auth->login(phone, "MOBILE", QString::fromLatin1(kDemoPassword.toUtf8().toBase64())));
        // The token sits one level down, inside the body's own "data" object. A missing key at
        // either level gives an empty string, which the next assertion catches.
        QString token = reply.data.toObject().value("data").toObject().value("token").toString();
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, without
        // a session.
        ASSERT_FALSE(token.isEmpty());
        // The personal session has to be published before the organisation's token is requested,
        // since that request is made as the user who has just signed in.
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
        if (tenantId) {
            token = awaitTask(auth->getTokenForAccount(QString::number(*tenantId), "tenant"));
            // Replaces the personal session altogether. From here on calls act for the
            // organisation until signIn() is called again.
            AuthService::publish(SessionSnapshot{token, std::nullopt, true});
        }
    }

    // Reads the server's sample data directly instead of asking over HTTP. The index must lie
    // within the demo user's memberships; the tests use 0 for the community centre and 1 for a
    // different organisation.
    qint64 tenantId(int index)
    {
        return accounts.data().findByAccount(kDemoPhone)->memberships[index].tenantId;
    }

    // Returns the path of a file in the test's temporary directory. Writing the same name again
    // replaces the earlier content, and the bytes are flushed when the QFile closes on return,
    // before the caller can upload it.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    /// What the store serves under a record's path.
    QPair<int, QByteArray> served(const QString& path)
    {
        // Record paths begin with a slash and the public base has none at its end, so plain
        // joining gives the address.
        return awaitTask(fetch(*storeReader, QUrl(store.publicBase() + path)));
    }

    // The sink drops each message, which keeps the upload log out of the test output.
    Logger quietLog{DebugLogFilter{false}, [](LogLevel, const QString&) {}};
    // Sample data belongs to the fixture object, so likes, posts and new users made by one test
    // are gone in the next.
    DevApi accounts{SampleData::standard(), TokenIssuer()};
    DevObjectStore store{kBucket};
    DevContentApi content{accounts, store};
    DevGeographyApi geography{accounts};
    RestServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthRepository> auth;
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ContentRepository> repo;
    std::unique_ptr<LoopbackNetworkAccessManager> storeReader;
    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(DevContentApiTest, TheHomeFeedIsTwoPagesOfEveryKindWithPicturesServedBack)
{
    const Page<FeedItem> first = awaitTask(repo->getContents(1, 20));
    const Page<FeedItem> second = awaitTask(repo->getContents(2, 20));
    ASSERT_EQ(first.items.size(), 20);
    ASSERT_GE(second.items.size(), 10);
    // With the bound above, the sample feed holds between 30 and 39 items.
    EXPECT_LT(second.items.size(), 20); // a short page ends the list
    EXPECT_TRUE(awaitTask(repo->getContents(3, 20)).items.isEmpty());

    QSet<QString> kinds;
    QSet<qint64> ids;
    int withPictures = 0;
    for (const FeedItem& item : first.items + second.items) {
        ids.insert(item.id);
        // A video is counted under its subtype, whatever its contentType, because the expected set
        // lists it as a kind of its own.
        kinds.insert(item.subtype == QStringLiteral("VIDEO") ? QStringLiteral("VIDEO") : item.contentType);
        if (!item.resources.isEmpty()) ++withPictures;
        // Only INFO items may come without an actualContentId.
        if (item.contentType != u"INFO") {
            EXPECT_TRUE(item.actualContentId) << item.id;
        }
        EXPECT_TRUE(item.pubId) << item.id;
    }
    // An item served on both pages would shrink the set: pages of 20 and 15 must give 35 different
    // ids.
    EXPECT_EQ(ids.size(), first.items.size() + second.items.size());
    EXPECT_EQ(kinds, (QSet<QString>{"INFO", "VIDEO", "HELP", "ACTIVITY", "QUESTIONNAIRE"}));
    EXPECT_GE(withPictures, 20);
    // The newest item must not be dated in the future, and the comparison after it checks
    // newest-first order by the two ends of the page.
    EXPECT_LE(first.items.first().pubTime, QDateTime::currentDateTimeUtc());
    EXPECT_GE(first.items.first().pubTime, first.items.last().pubTime);

    // Every picture, video and avatar the feed names is in the store.
    for (const FeedItem& item : first.items + second.items) {
        QStringList paths;
        for (const Resource& r : item.resources)
            paths << r.uri;
        // A missing user avatar is still looked up, as an empty path, whereas a missing
        // organisation avatar is skipped because not every author has one.
        paths << item.pubId->userAvatarUri.value_or(QString());
        if (item.pubId->tenantAvatarUri) paths << *item.pubId->tenantAvatarUri;
        for (const QString& path : paths) {
            EXPECT_TRUE(store.has(path)) << path.toStdString();
        }
    }
    const FeedItem pictured = first.items.first();
    ASSERT_TRUE(pictured.coverImage());
    const auto [status, bytes] = served(pictured.coverImage()->uri);
    EXPECT_EQ(status, 200);
    // A 200 status alone would not show that the bytes are a picture, so they are decoded as PNG.
    EXPECT_FALSE(QImage::fromData(bytes, "PNG").isNull());

    // The help tab and search narrow the same feed.
    for (const FeedItem& item : awaitTask(repo->getContents(1, 20, QString("HELP"))).items)
        EXPECT_EQ(item.contentType, "HELP");
    const QList<FeedItem> found = awaitTask(repo->getContents(1, 20, std::nullopt, QString("海滩"))).items;
    // Without this the loop below would pass on an empty result.
    ASSERT_FALSE(found.isEmpty());
    for (const FeedItem& item : found)
        EXPECT_TRUE(item.title.contains("海滩") || item.content.contains("海滩"));
}

TEST_F(DevContentApiTest, CommentsAndRepliesComeInPages)
{
    const FeedItem top = awaitTask(repo->getContents(1, 20)).items.first();
    const Page<CommentModel> first = awaitTask(repo->getComments(top.id));
    // The second page is expected to be the last; the total checked at the end of this test counts
    // roots from these two pages only.
    const Page<CommentModel> second = awaitTask(repo->getComments(top.id, 2));
    EXPECT_EQ(first.items.size(), 20);
    EXPECT_FALSE(second.items.isEmpty());
    int replies = 0;
    for (const CommentModel& root : first.items + second.items) {
        EXPECT_TRUE(root.isRoot);
        if (root.replyCount.value_or(0) == 0) continue;
        // Passing a root comment's id switches the call from listing roots to listing that root's
        // replies.
        const QList<CommentModel> thread = awaitTask(repo->getComments(top.id, 1, root.id)).items;
        // Only the first page of replies is read, so the full count must fit on it.
        EXPECT_EQ(thread.size(), *root.replyCount);
        for (const CommentModel& reply : thread) {
            EXPECT_EQ(reply.rootCommentId, root.id);
            ASSERT_TRUE(reply.repliedComment);
        }
        replies += int(thread.size());
    }
    EXPECT_GT(replies, 0);
    // The item's count covers roots and replies together: 20 roots, 5 more on page two and 3
    // replies would have to read 28.
    EXPECT_EQ(top.commentCount, first.items.size() + second.items.size() + replies);
}

TEST_F(DevContentApiTest, LikesFavouritesAndCommentsLastWhileTheServerRuns)
{
    const FeedItem item = awaitTask(repo->getContents(1, 20)).items.at(2);
    // A guest is asked to sign in.
    EXPECT_EQ(outcomeOf(repo->likeContent(item.id)).status, 401);

    // The item above was read before anyone signed in and is kept as the baseline; the counts
    // below are compared with it.
    signIn();
    awaitTask(repo->likeContent(item.id));
    awaitTask(repo->likeContent(item.id)); // a second tap changes nothing
    awaitTask(repo->favoriteContent(item.id));
    FeedItem seen = awaitTask(repo->getContentDetail(item.id));
    EXPECT_TRUE(seen.isLiked);
    EXPECT_TRUE(seen.isFavorited);
    // One more, not two, although the like was sent twice.
    EXPECT_EQ(seen.likeCount, item.likeCount + 1);
    EXPECT_EQ(seen.collectCount, item.collectCount + 1);

    awaitTask(repo->addComment(item.id, "我也去过，很美"));
    // Root comments come newest first, so the one just added leads the list.
    const CommentModel mine = awaitTask(repo->getComments(item.id)).items.first();
    EXPECT_EQ(mine.content, "我也去过，很美");
    EXPECT_EQ(mine.pubId.userNickname, "陈大文");
    awaitTask(repo->addComment(item.id, "谢谢", mine.id));
    const QList<CommentModel> thread = awaitTask(repo->getComments(item.id, 1, mine.id)).items;
    ASSERT_EQ(thread.size(), 1);
    EXPECT_EQ(thread.first().repliedCommentId, mine.id);
    // Both the root comment and the reply to it count.
    EXPECT_EQ(awaitTask(repo->getContentDetail(item.id)).commentCount, item.commentCount + 2);

    awaitTask(repo->unlikeContent(item.id));
    awaitTask(repo->unfavoriteContent(item.id));
    seen = awaitTask(repo->getContentDetail(item.id));
    EXPECT_FALSE(seen.isLiked || seen.isFavorited);
    EXPECT_EQ(seen.likeCount, item.likeCount);

    // Refusals reach the caller with the operation's prefix.
    EXPECT_EQ(outcomeOf(repo->addComment(item.id, "  ")), Outcome::business("评论失败: 评论内容不能为空"));
    // 42 serves here as an id that no content and no comment has.
    EXPECT_EQ(outcomeOf(repo->likeContent(42)), Outcome::business("点赞失败: 内容不存在"));
    EXPECT_EQ(outcomeOf(repo->addComment(item.id, "回复", 42)),
              Outcome::business("评论失败: 回复的评论不存在"));
    awaitTask(repo->reportContent(item.id, "SPAM"));
}

TEST_F(DevContentApiTest, APostWithAPictureAndAVideoIsStoredPublishedAndServedBack)
{
    signIn();
    // The generated bytes are kept so that what the store serves can be compared with them
    // exactly.
    const QByteArray picture = samplePicturePng(7, QSize(64, 48));
    const QByteArray video = sampleVideoAvi(7, QSize(64, 48), 4, 4);
    PublishInfoArgs args;
    args.title = "新帖";
    args.content = "从应用发布";
    args.categoryCode = "LIFE";
    args.contentInfoType = "VIDEO";
    args.videoFile = writeFile("clip.avi", video);
    args.coverFile = writeFile("cover.png", picture);
    ASSERT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::ok());

    const FeedItem top = awaitTask(repo->getContents(1, 20)).items.first();
    EXPECT_EQ(top.title, "新帖");
    EXPECT_EQ(top.subtype, "VIDEO");
    EXPECT_EQ(top.pubId->userNickname, "陈大文");
    // The video comes before its cover, and coverImage() has to pick the picture and not simply
    // the first resource.
    ASSERT_EQ(top.resources.size(), 2);
    EXPECT_EQ(top.resources[0].type, "VIDEO");
    EXPECT_EQ(top.resources[1].type, "IMAGE");
    ASSERT_TRUE(top.coverImage());
    EXPECT_EQ(served(top.resources[0].uri), qMakePair(200, video));
    EXPECT_EQ(served(top.coverImage()->uri), qMakePair(200, picture));
    EXPECT_EQ(awaitTask(repo->getPersonalContents(QString(), 1, 20)).items.first().id, top.id);

    // Only what the store holds can be published; the owner deletes it.
    EXPECT_EQ(awaitTask(client->post("/content/infos",
                                     QJsonObject{
                                         {"title", "伪造"},
                                         {"resources", QJsonArray{QJsonObject{{"path", "/nope.png"}}}},
                                     }))
                  .data.toObject()
                  .value("message")
                  .toString(),
              "资源文件不存在，请重新上传");
    // The forged post above went straight to the endpoint, so its refusal was read from the reply
    // body. Deleting uses the repository again, still as the owner.
    awaitTask(repo->deleteContent(top.id));
    EXPECT_NE(awaitTask(repo->getContents(1, 20)).items.first().id, top.id);
}

TEST_F(DevContentApiTest, ANewlyRegisteredUsersContentsCarryTheAvatarTheServerHasForThem)
{
    const QString phone = QStringLiteral("+85260000099");
    // The reference is kept and written to further down, so no other user may be added in between.
    // The shared demo password is used because signIn() sends that one for any phone.
    SampleUser& newcomer = accounts.data().addUser(phone, kDemoPassword);
    signIn(std::nullopt, phone);
    // Publishes one picture post and returns its author block as the feed shows it. It uses
    // non-fatal checks because a fatal assertion cannot be used in a function that returns a
    // value.
    const auto post = [&](const QString& title) {
        PublishInfoArgs args;
        args.title = title;
        args.content = "新来的街坊";
        args.categoryCode = "LIFE";
        args.pictureFiles = {writeFile("street.png", samplePicturePng(9, QSize(32, 24)))};
        EXPECT_EQ(outcomeOf(repo->publishInfo(args)), Outcome::ok());
        // The feed is newest first, so the post just made must be on top.
        const FeedItem top = awaitTask(repo->getContents(1, 20)).items.first();
        EXPECT_EQ(top.title, title);
        return *top.pubId;
    };
    // None set yet: no picture of somebody else's, and no address that is not there.
    EXPECT_EQ(post("第一帖").userAvatarUri, std::nullopt);

    // Once set, the one uploaded.
    const UploadResult avatar =
        awaitTask(files->uploadFile(UploadBizType::userAvatar, writeFile("me.png", sampleAvatarPng(5))));
    // Set directly in the server's data, after the upload, so the next post shows whether the
    // server looks up the author's current avatar.
    newcomer.avatarUri = avatar.path;
    const PubId pictured = post("第二帖");
    ASSERT_TRUE(pictured.userAvatarUri);
    EXPECT_EQ(*pictured.userAvatarUri, avatar.path);
    EXPECT_EQ(served(*pictured.userAvatarUri).first, 200);

    // The sample people keep their sample pictures.
    signIn();
    // Goes through the same helper, now with the demo user's session, to show that new posts by
    // sample people point to a picture the store holds.
    const PubId demo = post("陈大文的帖");
    ASSERT_TRUE(demo.userAvatarUri);
    EXPECT_TRUE(store.has(*demo.userAvatarUri)) << demo.userAvatarUri->toStdString();
}

TEST_F(DevContentApiTest, TheStoreRefusesUnsignedUploadsAndUnknownKinds)
{
    // Builds a plain PUT that bypasses the file repository and so carries no credential or
    // signature.
    QNetworkRequest put(QUrl(store.publicBase() + "/uploads/info-publish/forged.png"));
    put.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
    QNetworkReply* reply = storeReader->put(put, QByteArray("forged"));
    // The reply is a parameter, not a capture, so it is copied into the coroutine frame and does
    // not depend on the lambda object.
    awaitTask([](QNetworkReply* r) -> QCoro::Task<> { co_await qCoro(r).waitForFinished(); }(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
    reply->deleteLater();
    // The refusal must also leave nothing behind under that path.
    EXPECT_FALSE(store.has("/uploads/info-publish/forged.png"));

    // Credentials only for signed-in users, and only for the app's upload kinds.
    EXPECT_EQ(outcomeOf(files->getOssCredential(UploadBizType::userAvatar)).status, 401);
    // The credential request above had to come first, while there was still no session.
    signIn();
    const UploadResult avatar =
        awaitTask(files->uploadFile(UploadBizType::userAvatar, writeFile("me.png", sampleAvatarPng(3))));
    EXPECT_TRUE(avatar.path.startsWith("/uploads/user-avatar/"));
    EXPECT_EQ(avatar.url, store.publicBase() + avatar.path);
    // Works because the same argument to sampleAvatarPng gives the same bytes each time.
    EXPECT_EQ(served(avatar.path).second, sampleAvatarPng(3));
    // Asked through the raw client, since the repository takes only values of the upload type
    // enumeration.
    const ApiResponse unknown =
        awaitTask(client->get("/oss/acs/sts", QueryParameters().add("ossOperation", "ANY_PUT")));
    EXPECT_EQ(unknown.data.toObject().value("message").toString(), "不支持的上传类型");
}

TEST_F(DevContentApiTest, AHelpRequestIsPublishedAcceptedHandledAndSigned)
{
    signIn();
    HelpPostModel help;
    help.categoryCode = "REPAIR";
    help.content = "门锁坏了，求助";
    help.pubUserContact = "+85260000001";
    help.contactDetailAddress = "栖谷道 1 号";
    ASSERT_EQ(outcomeOf(repo->publishHelp(help)), Outcome::ok());
    const FeedItem posted = awaitTask(repo->getContents(1, 20, QString("HELP"))).items.first();
    // The feed entry and the help record have ids of their own. The later help calls take
    // detail.id, not posted.id.
    const HelpItemDetailModel detail = awaitTask(repo->getHelpDetailFromContent(posted.id));
    EXPECT_EQ(detail.content, "门锁坏了，求助");
    EXPECT_EQ(detail.stage, "PENDING");

    // The community centre takes it on and closes it with a record.
    signIn(tenantId(0));
    // The demo user is both the publisher and a member of the centre, so the same account plays
    // both sides by changing its session.
    auto contains = [](const QList<HelpItemModel>& list, qint64 id) {
        return std::any_of(list.begin(), list.end(), [id](const HelpItemModel& h) { return h.id == id; });
    };
    ASSERT_TRUE(contains(awaitTask(repo->getHelpsAsCandidate()), detail.id));
    // Accepting moves the request out of the candidate list, puts it in progress and opens the one
    // process instance that records are added to.
    awaitTask(repo->acceptHelp(detail.id));
    EXPECT_EQ(outcomeOf(repo->acceptHelp(detail.id)), Outcome::business("接受求助失败: 已接受该求助"));
    EXPECT_FALSE(contains(awaitTask(repo->getHelpsAsCandidate()), detail.id));
    EXPECT_TRUE(contains(awaitTask(repo->getHelpsByStage("IN_PROGRESS")), detail.id));
    const QList<ProcessInstanceModel> instances = awaitTask(repo->getProcessInstances(detail.id));
    ASSERT_EQ(instances.size(), 1);
    // The "FINISH" type makes this a closing record: it moves the whole help to FINISHED, which an
    // ordinary record does not.
    awaitTask(repo->addProcessInstanceItem(detail.id, instances[0].id, "已更换门锁",
                                           {writeFile("lock.png", samplePicturePng(9, QSize(32, 32)))},
                                           "FINISH"));
    const QList<ProcessInstanceItemModel> records =
        awaitTask(repo->getProcessInstanceItems(detail.id, instances[0].id, "PROCESSOR"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].type, "FINISH");
    ASSERT_EQ(records[0].resources.size(), 1);
    EXPECT_TRUE(store.has(records[0].resources[0].uri));
    // Assign, start and complete must follow in this order. The next test shows the refusals when
    // a step is skipped.
    awaitTask(repo->assignProcessor(detail.id, instances[0].id, records[0].id, SampleData::kDemoUserId));
    awaitTask(repo->updateProcessInstanceItemStatus(detail.id, instances[0].id, records[0].id, "IN_PROGRESS"));
    awaitTask(repo->updateProcessInstanceItemStatus(detail.id, instances[0].id, records[0].id, "ACCEPTED",
                                                    QString("好")));
    // The record has already been started, so the answer also shows that an unknown processor is
    // rejected before the rule against changing processors applies.
    EXPECT_EQ(outcomeOf(repo->assignProcessor(detail.id, instances[0].id, records[0].id, 42)),
              Outcome::business("指派处理人失败: 处理人不存在"));
    EXPECT_TRUE(contains(awaitTask(repo->getHelpsByStage("FINISHED")), detail.id));

    // Another organisation may not touch it.
    signIn(tenantId(1));
    // The status "X" is not a valid one either, yet the refusal is about ownership: the
    // organisation is checked first.
    EXPECT_EQ(
        outcomeOf(repo->updateProcessInstanceItemStatus(detail.id, instances[0].id, records[0].id, "X")),
        Outcome::business("更新处理状态失败: 只有处理该求助的服务号可以修改记录"));

    // The publisher signs the closing record.
    signIn();
    const QList<SignatureTask> tasks = awaitTask(repo->getSignatureTasks(records[0].id));
    // A closing record needs only the publisher's signature, while an ordinary one has a task for
    // each side.
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_TRUE(tasks[0].mine);
    // A refused signature leaves the task open, so the same task id can be signed right after.
    EXPECT_EQ(outcomeOf(repo->submitSignature("bm90IGEgcGljdHVyZQ==", tasks[0].id)),
              Outcome::business("提交签名失败: 签名图片无效"));
    const QByteArray signature = sampleAvatarPng(1);
    awaitTask(repo->submitSignature(QString::fromLatin1(signature.toBase64()), tasks[0].id));
    const SignatureTask signedTask = awaitTask(repo->getSignatureTasks(records[0].id)).first();
    EXPECT_TRUE(signedTask.signed_);
    ASSERT_TRUE(signedTask.signResource);
    EXPECT_EQ(served(signedTask.signResource->uri).second, signature);
    // With its single task signed, the record as a whole counts as signed.
    EXPECT_TRUE(
        awaitTask(repo->getProcessInstanceItems(detail.id, instances[0].id, "PUBLISHER")).first().signed_);
}

TEST_F(DevContentApiTest, TheCentreTakesAPendingHelpAndItsRecordIsCompletedOnceBothSidesSign)
{
    // What the help pages do, as the community centre: take a request waiting
    // in the candidate list, add a record, give it to a staff member who
    // starts and completes it, then the processor and the publisher sign.
    const qint64 centre = SampleData::kCommunityCentreId;
    signIn(centre);
    const QList<HelpItemModel> candidates = awaitTask(repo->getHelpsAsCandidate());
    const auto pending = std::find_if(candidates.begin(), candidates.end(), [](const HelpItemModel& h) {
        return h.content.startsWith(QString::fromUtf8("周六下午临时要加班"));
    });
    // Stops before the iterator is dereferenced if the sample request is no longer among the
    // candidates.
    ASSERT_NE(pending, candidates.end());
    const qint64 helpId = pending->id;
    ASSERT_EQ(awaitTask(repo->getHelpDetail(helpId)).stage, "PENDING");
    awaitTask(repo->acceptHelp(helpId));
    const QList<ProcessInstanceModel> instances = awaitTask(repo->getProcessInstances(helpId));
    ASSERT_EQ(instances.size(), 1);
    const qint64 instance = instances[0].id;
    // Accepting creates the instance without any record in it.
    EXPECT_TRUE(awaitTask(repo->getProcessInstanceItems(helpId, instance, "PROCESSOR")).isEmpty());

    // No type is given, so this is an ordinary record and the help stays open after it is
    // completed.
    awaitTask(repo->addProcessInstanceItem(helpId, instance, "约好周六下午一点到家",
                                           {writeFile("visit.png", samplePicturePng(4, QSize(24, 24)))}));
    // Fetches the record anew on each call, so every check sees the server's current state under
    // whichever session is active. With an empty list value(0) gives a default record, so the size
    // check fails instead of the access crashing.
    const auto record = [&] {
        const QList<ProcessInstanceItemModel> items =
            awaitTask(repo->getProcessInstanceItems(helpId, instance, "PROCESSOR"));
        EXPECT_EQ(items.size(), 1);
        return items.value(0);
    };
    const qint64 itemId = record().id;
    EXPECT_EQ(record().status, "INIT");
    ASSERT_EQ(record().resources.size(), 1);
    EXPECT_EQ(served(record().resources[0].uri).first, 200);

    // Refused: a start without a processor, a completion before the start, a
    // processor from outside the centre, a status the client never sends.
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "IN_PROGRESS")),
              Outcome::business("更新处理状态失败: 请先分配处理人"));
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "ACCEPTED",
                                                              QString("已照看"))),
              Outcome::business("更新处理状态失败: 请先开始处理"));
    EXPECT_EQ(outcomeOf(repo->assignProcessor(helpId, instance, itemId, SampleData::kOperatorUserId)),
              Outcome::business("指派处理人失败: 处理人不是本服务号的员工"));
    // COMPLETED cannot be requested. The record reaches it by itself once both sides have signed.
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "COMPLETED")),
              Outcome::business("更新处理状态失败: 无效的处理状态"));

    // The processor comes from the centre's staff list, as the choice shows it.
    TenantRepository tenants(*client);
    // The list is fetched through the shared client, so the request is made in the centre's
    // session.
    const QList<TenantStaff> staff = awaitTask(tenants.getTenantStaffs(centre));
    const auto member = std::find_if(staff.begin(), staff.end(),
                                     [](const TenantStaff& s) { return s.userId == SampleData::kStaffUserId; });
    ASSERT_NE(member, staff.end());
    EXPECT_EQ(member->nickname, QString::fromUtf8("王美玲"));
    EXPECT_EQ(member->tenantId, centre);
    // A staff entry's own id differs from its user id, and assigning takes the user id. Mixing
    // them up would name the wrong person or nobody.
    EXPECT_NE(member->id, member->userId);
    awaitTask(repo->assignProcessor(helpId, instance, itemId, member->userId));
    EXPECT_EQ(record().processorId, SampleData::kStaffUserId);
    // Assigning alone does not start the work; the status stays INIT until it is set to
    // IN_PROGRESS.
    EXPECT_EQ(record().status, "INIT");
    awaitTask(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "IN_PROGRESS"));
    EXPECT_EQ(record().status, "IN_PROGRESS");
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "IN_PROGRESS")),
              Outcome::business("更新处理状态失败: 该记录已开始处理"));
    // The processor can be set only until the start. After that even another valid user is
    // refused.
    EXPECT_EQ(outcomeOf(repo->assignProcessor(helpId, instance, itemId, SampleData::kDemoUserId)),
              Outcome::business("指派处理人失败: 该记录已开始处理，不能更换处理人"));
    // Completing asks for the record's text.
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "ACCEPTED")),
              Outcome::business("更新处理状态失败: 请填写处理记录"));
    // Text made only of spaces counts as missing.
    EXPECT_EQ(outcomeOf(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "ACCEPTED",
                                                              QString("   "))),
              Outcome::business("更新处理状态失败: 请填写处理记录"));
    // The refused completions must not have moved the record.
    EXPECT_EQ(record().status, "IN_PROGRESS");
    awaitTask(repo->updateProcessInstanceItemStatus(helpId, instance, itemId, "ACCEPTED",
                                                    QString("已照看孩子一个下午")));
    EXPECT_EQ(record().status, "ACCEPTED");
    // The text given on completion replaces the one the record was created with.
    EXPECT_EQ(record().content, QString("已照看孩子一个下午"));

    // One task per side; each signer sees only their own as theirs.
    const QList<SignatureTask> tasks = awaitTask(repo->getSignatureTasks(itemId));
    // The order is fixed, processor first and publisher second, and the steps below address the
    // tasks by that index.
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].signIdType, "PROCESSOR");
    EXPECT_EQ(tasks[0].signUserId, SampleData::kStaffUserId);
    EXPECT_EQ(tasks[1].signIdType, "PUBLISHER");
    EXPECT_EQ(tasks[1].signUserId, SampleData::kDemoUserId);
    const QString signature = QString::fromLatin1(sampleAvatarPng(3).toBase64());

    // Signs in as the staff member personally, without an organisation, because signature tasks
    // belong to users.
    signIn(std::nullopt, QStringLiteral("+85260000003"));
    const QList<SignatureTask> staffView = awaitTask(repo->getSignatureTasks(itemId));
    ASSERT_EQ(staffView.size(), 2);
    // The "mine" flag is worked out for whoever asks, so the two signers see it set on opposite
    // tasks.
    EXPECT_TRUE(staffView[0].mine && !staffView[1].mine);
    EXPECT_EQ(outcomeOf(repo->submitSignature(signature, tasks[1].id)),
              Outcome::business("提交签名失败: 这不是您的签字任务"));
    awaitTask(repo->submitSignature(signature, tasks[0].id));
    EXPECT_EQ(outcomeOf(repo->submitSignature(signature, tasks[0].id)), Outcome::business("提交签名失败: 已签字"));
    // One signature of two changes neither the status nor the signed flag.
    EXPECT_EQ(record().status, "ACCEPTED") << "the publisher has not signed yet";
    EXPECT_FALSE(record().signed_);

    signIn();
    awaitTask(repo->submitSignature(signature, tasks[1].id));
    const ProcessInstanceItemModel done = record();
    // The second signature completes the record without any further status call.
    EXPECT_EQ(done.status, "COMPLETED");
    EXPECT_TRUE(done.signed_);
    for (const SignatureTask& t : awaitTask(repo->getSignatureTasks(itemId))) {
        EXPECT_TRUE(t.signed_);
        ASSERT_TRUE(t.signResource);
        EXPECT_EQ(served(t.signResource->uri).second, sampleAvatarPng(3));
    }
    // A normal record leaves the help in progress.
    signIn(centre);
    // Compare the closing record in the previous test, which finishes the help as soon as it is
    // added.
    EXPECT_EQ(awaitTask(repo->getHelpDetail(helpId)).stage, "IN_PROGRESS");
}

TEST_F(DevContentApiTest, TheSampleHelpRequestHasAnAddressToSpellOutAndASignedStep)
{
    signIn();
    const QList<FeedItem> helps = awaitTask(repo->getContents(1, 20, QString("HELP"))).items;
    const auto it = std::find_if(helps.begin(), helps.end(), [](const FeedItem& i) {
        return i.title == QString::fromUtf8("行动不便，需要陪同复诊");
    });
    ASSERT_NE(it, helps.end());
    const HelpItemDetailModel detail = awaitTask(repo->getHelpDetailFromContent(it->id));

    // Each code is a child of the one before it.
    GeographyRepository divisions(*client);
    // Five codes from country down to community make four parent and child pairs.
    const QStringList chain{detail.contactAddrCountry, detail.contactAddrProvince, detail.contactAddrCity,
                            detail.contactAddrDistrict, detail.contactAddrCommunity};
    QStringList names;
    // Starts at 1 because each step looks for chain[i] among the children of chain[i - 1]. A
    // broken link adds no name, so the total falls below four.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        for (const Region& r : awaitTask(divisions.getChildrenForCode(chain[i - 1])))
            if (r.code == chain[i]) names << r.name;
    }
    EXPECT_EQ(names.size(), 4) << names.join(' ').toStdString();

    const QList<ProcessInstanceModel> instances = awaitTask(repo->getProcessInstances(detail.id));
    ASSERT_EQ(instances.size(), 1);
    const QList<ProcessInstanceItemModel> steps =
        awaitTask(repo->getProcessInstanceItems(detail.id, instances[0].id, "PUBLISHER"));
    ASSERT_FALSE(steps.isEmpty());
    // The sample record is caught midway: completed by the processor, who has signed, and waiting
    // for the publisher.
    EXPECT_EQ(steps[0].status, "ACCEPTED");
    const QList<SignatureTask> tasks = awaitTask(repo->getSignatureTasks(steps[0].id));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_TRUE(tasks[0].signed_ && !tasks[0].mine);
    ASSERT_TRUE(tasks[0].signResource);
    EXPECT_EQ(served(tasks[0].signResource->uri).first, 200);
    // The second task is the demo user's own, since that user published the request.
    EXPECT_TRUE(!tasks[1].signed_ && tasks[1].mine) << "the publisher's signature is still to give";
}

TEST_F(DevContentApiTest, AnOrganisationSeesItsOwnContentsAndPrivateCases)
{
    signIn(tenantId(0));
    // Two cases of their own and 24 follow-ups: two pages of 15 and one short page.
    QList<FeedItem> cases;
    for (int number = 1; number <= 3; ++number)
        cases += awaitTask(repo->getPrivateCases(QString(), number)).items;
    // The total is exact, 2 plus 24, so an item lost or repeated between pages would show.
    ASSERT_EQ(cases.size(), 26);
    // Two pages hold the whole sample feed, so a case missing from both is missing from the feed.
    const QList<FeedItem> feed =
        awaitTask(repo->getContents(1, 20)).items + awaitTask(repo->getContents(2, 20)).items;
    for (const FeedItem& c : cases) {
        EXPECT_FALSE(std::any_of(feed.begin(), feed.end(), [&](const FeedItem& f) { return f.id == c.id; }));
    }
    EXPECT_EQ(awaitTask(repo->getPrivateCases(QString("新来港"), 1)).items.size(), 1);
    const QList<FeedItem> own = awaitTask(repo->getTenantContents(1, 50)).items;
    EXPECT_FALSE(own.isEmpty());
    for (const FeedItem& c : own)
        EXPECT_EQ(c.pubId->tenantId, tenantId(0));
    // The two calls have different page sizes: with 35 contents the first returns all 35 and this
    // one 20, with 12 both return 12.
    EXPECT_EQ(awaitTask(repo->getContentsByTenantId(tenantId(0), 1)).items.size(),
              std::min<qsizetype>(own.size(), 20));
    EXPECT_FALSE(awaitTask(repo->getInfoCategories()).isEmpty());
    EXPECT_FALSE(awaitTask(repo->getHelpCategories()).isEmpty());

    // Blocking hides an item from every list.
    const qint64 blocked = own.first().id;
    awaitTask(repo->blockContent(blocked));
    // The detail call refuses a blocked item with the same message as an id that does not exist.
    EXPECT_EQ(outcomeOf(repo->getContentDetail(blocked)), Outcome::business("获取内容详情失败: 内容不存在"));
}

TEST_F(DevContentApiTest, TheCentresProfilePagesPastTwentyOfEveryKindOutsideTheFeed)
{
    // Mixed pages of 20, as the profile's tabs ask for them.
    QHash<QString, int> perKind;
    QList<FeedItem> all;
    // Reads on until a page has fewer than 20 items. A total that divides evenly by 20 ends on an
    // empty page.
    for (int number = 1;; ++number) {
        const QList<FeedItem> items = awaitTask(repo->getContentsByTenantId(tenantId(0), number)).items;
        all += items;
        if (items.size() < 20) break;
        // Keeps a server that goes on returning full pages from looping the test forever.
        ASSERT_LT(number, 20);
    }
    for (const FeedItem& item : all) {
        ++perKind[item.contentType];
        EXPECT_EQ(item.pubId->tenantId, tenantId(0));
    }
    for (const char* kind : {"INFO", "ACTIVITY", "QUESTIONNAIRE", "HELP"}) {
        // Four kinds with at least 21 each come to 84 items or more, so the list runs to at least
        // five pages.
        EXPECT_GT(perKind.value(kind), 20) << kind;
    }
    // Its help items open their help records.
    const auto help =
        std::find_if(all.rbegin(), all.rend(), [](const FeedItem& i) { return i.contentType == u"HELP"; });
    // The search ran from the end, so this is the last help item in the list and not one from the
    // first page.
    ASSERT_NE(help, all.rend());
    const HelpItemDetailModel record = awaitTask(repo->getHelpDetailFromContent(help->id));
    EXPECT_EQ(record.content, help->content);
    EXPECT_EQ(record.stage, "FINISHED");
}

/// Connects to 127.0.0.1 whatever the host, yet checks the certificate for
/// the host the address names: name resolution stays out of the test.
class PinnedNetworkAccessManager : public QNetworkAccessManager
{
protected:
    // Redirects the connection only. The name for certificate checking and the Host header are
    // both taken from the address before its host is overwritten; done later, both would say
    // 127.0.0.1.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkRequest local(request);
        QUrl url = request.url();
        local.setPeerVerifyName(url.host());
        // The header includes the port, so the address must name one explicitly; url.port() gives
        // -1 otherwise.
        local.setRawHeader("Host", (url.host() + ':' + QString::number(url.port())).toLatin1());
        url.setHost(QStringLiteral("127.0.0.1"));
        local.setUrl(url);
        return QNetworkAccessManager::createRequest(op, local, data);
    }
};

TEST(DevObjectStoreTls, TheDevelopmentCertificateCoversTheBucketName)
{
    QTemporaryDir caDir;
    ASSERT_TRUE(caDir.isValid());
    // Also leaves the authority's certificate in the directory as ca.pem, which is loaded further
    // down.
    const auto tls = makeDevelopmentTls(caDir);
    ASSERT_TRUE(tls);

    DevObjectStore store(kBucket);
    ASSERT_TRUE(store.listen(tls, 0));
    store.put("/sample/a.png", "png bytes", "image/png");
    // Trusting the development authority changes the default TLS configuration of the whole
    // process, so the current one is saved for restoring at the end.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    ASSERT_TRUE(addTrustedCaCertificates(caDir.filePath("ca.pem")));
    // Created after the authority is trusted, so that its requests start from the changed default
    // configuration.
    PinnedNetworkAccessManager manager;
    EXPECT_EQ(awaitTask(fetch(manager, QUrl(store.publicBase() + "/sample/a.png"))),
              qMakePair(200, QByteArray("png bytes")));
    // Another bucket's name is not covered.
    EXPECT_EQ(
        awaitTask(
            fetch(manager, QUrl(QStringLiteral("https://other.localhost:%1/sample/a.png").arg(store.port()))))
            .first,
        0);
    // Later tests in the same process must not go on trusting the development authority.
    QSslConfiguration::setDefaultConfiguration(original);
}

} // namespace
