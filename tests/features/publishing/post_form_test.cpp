// The post and case forms against the loopback REST server and object
// store: validation order, the media rules, the video checks, category
// memory, the bodies sent and what a failure leaves.
#include "features/publishing/post_form_controller.h"

#include "platform/media/media_limits.h"
#include "publishing_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// The first entry has no code and the form leaves it out, so indexes on the form are shifted: 0 is
// NEWS and 1 is EVENT.
QJsonArray infoCategories()
{
    return {QJsonObject{{"id", 1}, {"name", "无编码"}},
            QJsonObject{{"id", 2}, {"name", "新闻"}, {"code", "NEWS"}},
            QJsonObject{{"id", 3}, {"name", "活动"}, {"code", "EVENT"}}};
}

// Runs one PostFormController at a time against fake media tools, a local server and an object
// store. open() builds the form on a pushed route and waits for its categories; tests then fill
// it, pick media and publish. Answers and settings that the form reads while starting (categories,
// session.tenant, probeTimeout) must be in place before open(). What the page returns when it
// closes ends up in `result`.
class PostFormTest : public PublishingTest
{
protected:
    void SetUp() override
    {
        PublishingTest::SetUp();
        rest.on("GET", "/content/info/categories/0/children", envelope(infoCategories()));
        rest.on("POST", "/content/infos", envelope());
        rest.on("GET", "/tenant/customContentCategories",
                envelope(QJsonArray{QJsonObject{{"id", 70}, {"customCategory", "社区故事"}, {"order", 1}},
                                    QJsonObject{{"id", 71}, {"customCategory", "义工"}, {"order", 2}}}));
    }
    void TearDown() override
    {
        // The form works on services owned by the base fixture, so it has to go before they are
        // taken down.
        form.reset();
        PublishingTest::TearDown();
    }

    /// Opens a form as the router would: built, on its own route, ready.
    PostFormController& open(PostFormController::Kind kind = PostFormController::Kind::Post,
                             bool withVideoTools = true)
    {
        PostFormServices services{*contents, *customCategories, session, *preferences};
        // Leaving both pointers unset stands for a platform that can neither read a video's length
        // nor take a still.
        if (withVideoTools) {
            services.probe = &probe;
            services.thumbnailer = &thumbnailer;
        }
        // Copied at this point, so a change to probeTimeout after open() has no effect on the
        // form.
        services.probeTimeout = probeTimeout;
        form = std::make_unique<PostFormController>(kind, services);
        // Started before topRouteId() is read, so that the id is that of the form's new route. The
        // coroutine then stays suspended until the route closes with a result.
        opener = waitForResult(result);
        form->setOwnerRoute(Router::instance().topRouteId());
        form->registryInit();
        form->markReady();
        EXPECT_TRUE(
            waitUntil([&] { return !form->isLoadingCategories() && !form->isLoadingCustomCategories(); }));
        return *form;
    }
    // The shared pointer is passed by value and so lives in the coroutine's frame; the place
    // written to still exists if the route closes late.
    static QCoro::Task<> waitForResult(std::shared_ptr<std::optional<QVariant>> out)
    {
        *out = co_await Router::instance().toNamed("/form");
    }

    // Suits picks that do open a request. Where the form refuses beforehand there is nothing to
    // answer, so such tests call pickImages() directly.
    void pickPictures(const QStringList& paths)
    {
        form->pickImages();
        answerPick(paths);
        ASSERT_TRUE(waitUntil([&] { return !form->isPicking(); }));
    }
    void pickVideo(const QString& path)
    {
        form->pickVideo();
        answerPick({path});
        // The pick ends after the length has been read and the still taken, hence the longer
        // limit.
        ASSERT_TRUE(waitUntil([&] { return !form->isPicking(); }, 5s));
    }
    void fillIn()
    {
        // The outer spaces are there to be trimmed in the body sent; the form itself keeps the
        // text as typed.
        form->setTitle("  标题  ");
        form->setContent(" 正文 ");
    }
    /// Publishes and waits for the success dialog; answers it with `back`.
    void publishAndAnswer(bool back)
    {
        form->publish();
        const auto dialog = waitForDialog();
        ASSERT_TRUE(dialog) << snackbars().join("\n").toStdString();
        EXPECT_EQ(dialog->title, "成功");
        EXPECT_EQ(dialog->message,
                  form->isCase() ? QStringLiteral("个案发布成功！") : QStringLiteral("发布成功！"));
        EXPECT_FALSE(dialog->dismissible);
        Feedback::instance().answer(dialog->id, back);
        // The form counts as submitting until the dialog has been answered, so this wait must come
        // after answer().
        ASSERT_TRUE(waitUntil([&] { return !form->isSubmitting(); }));
        spin(20ms);
    }
    QList<RecordedRequest> publications() const { return rest.requestsTo("POST", "/content/infos"); }

    std::chrono::milliseconds probeTimeout = 10s;
    std::unique_ptr<PostFormController> form;
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
    std::optional<QCoro::Task<>> opener;
};

// Each failing check stops the publication with a single message, and the next check shows up once
// the one before it is satisfied.
TEST_F(PostFormTest, ChecksInOrderAndSendsNothingUntilAllPass)
{
    // Registered before open(), so the form starts with nothing but a category it cannot use.
    rest.on("GET", "/content/info/categories/0/children", envelope(QJsonArray{infoCategories().at(0)}));
    PostFormController& f = open();
    EXPECT_TRUE(f.categories().isEmpty()) << "a category without a code is never offered";
    EXPECT_EQ(snackbars(), QStringList{"注意|没有可用的内容分类"});

    struct Step
    {
        const char* expected;
        std::function<void()> before;
    };
    // The steps are cumulative. The second one serves usable categories and fetches again; the
    // form then selects the first by itself, which is why no step picks a category. A title of
    // spaces counts as missing here.
    const QList<Step> steps{
        {"请选择一个有效的分类", [] {}},
        {"请输入标题",
         [&] {
             rest.on("GET", "/content/info/categories/0/children", envelope(infoCategories()));
             f.fetchCategories();
             waitUntil([&] { return !f.categories().isEmpty(); });
             f.setTitle("   ");
         }},
        {"请输入内容", [&] { f.setTitle(" 标题 "); }},
        {"请至少选择一张图片或一个视频", [&] { f.setContent("正文"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.expected);
        s.before();
        clearSnackbars();
        f.publish();
        EXPECT_EQ(snackbars(), QStringList{QStringLiteral("提示|") + QString::fromUtf8(s.expected)});
    }
    spin(50ms);
    EXPECT_TRUE(publications().isEmpty());
    EXPECT_FALSE(f.isSubmitting());
}

TEST_F(PostFormTest, ThePictureRules)
{
    PostFormController& f = open();
    // The file name is the platform's: a backslash is part of it here.
    const QString exact = file("exact.jpg", 5'242'880);
    // 5 MB means 5 × 1024 × 1024 = 5,242,880 bytes. A file of exactly that size is taken, and this
    // one is a single byte over.
    const QString tooLarge = file("big\\holiday.jpg", 5'242'881);
    pickPictures({exact, tooLarge, file("b.png")});
    EXPECT_EQ(f.selectedImages(), (QStringList{exact, dir.filePath("b.png")}));
    EXPECT_EQ(snackbars(), QStringList{"提示|图片 big\\holiday.jpg 大小超过 5MB，已忽略"});

    clearSnackbars();
    QStringList six;
    // Two pictures are already in, so six more make eight. Of the next three just the first fits
    // under the limit of nine.
    for (int i = 0; i < 6; ++i)
        six << file(QString("p%1.jpg").arg(i));
    pickPictures(six);
    ASSERT_EQ(f.selectedImages().size(), 8);
    const QStringList three{file("x.jpg"), file("y.jpg"), file("z.jpg")};
    pickPictures(three);
    EXPECT_EQ(f.selectedImages().size(), 9);
    EXPECT_EQ(f.selectedImages().last(), three.first());
    EXPECT_EQ(snackbars(), QStringList{"提示|图片数量已达上限，部分图片未添加"});

    clearSnackbars();
    f.pickImages();
    ASSERT_TRUE(waitUntil([&] { return !f.isPicking(); }));
    EXPECT_FALSE(MediaPicker::instance().openRequest()) << "the tenth picture is refused before the dialog";
    EXPECT_EQ(snackbars(), QStringList{"提示|最多只能选择 9 张图片"});

    // Pictures and a video never stand together, in either direction.
    clearSnackbars();
    f.pickVideo();
    ASSERT_TRUE(waitUntil([&] { return !f.isPicking(); }));
    EXPECT_EQ(snackbars(), QStringList{"操作失败|不能同时选择图片和视频"});
    // Goes from the last index down, because each removal shifts the pictures behind it.
    for (int i = 8; i >= 0; --i)
        f.removeImage(i);
    // The fake probe finds lengths by file name; a name missing from the table counts as a video
    // whose length cannot be read.
    probe.durations.insert("clip.mp4", 10s);
    pickVideo(file("clip.mp4"));
    ASSERT_TRUE(f.hasVideo());
    clearSnackbars();
    f.pickImages();
    ASSERT_TRUE(waitUntil([&] { return !f.isPicking(); }));
    EXPECT_FALSE(MediaPicker::instance().openRequest());
    EXPECT_EQ(snackbars(), QStringList{"操作失败|不能同时选择图片和视频"});
}

TEST_F(PostFormTest, TheVideoChecks)
{
    PostFormController& f = open();
    // 180.9 s is accepted and 181 s refused, so a fraction beyond the three minutes does not count
    // against the video.
    probe.durations.insert("short.mp4", 180'900ms);
    probe.durations.insert("long.mov", 181s);
    probe.durations.insert("other.webm", 30s);

    pickVideo(file("short.mp4"));
    ASSERT_TRUE(f.hasVideo()) << snackbars().join("\n").toStdString();
    EXPECT_EQ(probe.timeouts.value(0), 10s);
    // Copies the path now, since a later video replaces thumbnailFile() and the old still is
    // checked for afterwards.
    const QString still = *f.thumbnailFile();
    EXPECT_EQ(QFileInfo(still).absolutePath(), f.thumbnailDirectory());
    EXPECT_TRUE(QFileInfo::exists(still));

    // A video that is merely too long is turned down without touching the current one. Compare
    // broken.mkv below, where a failed probe clears the earlier video as well.
    pickVideo(file("long.mov"));
    EXPECT_EQ(snackbars().last(), "提示|视频时长不能超过3分钟");
    EXPECT_EQ(f.videoName(), "short.mp4") << "the earlier video stays";

    pickVideo(file("other.webm"));
    EXPECT_EQ(f.videoName(), "other.webm");
    EXPECT_FALSE(QFileInfo::exists(still)) << "the replaced video's still is gone";

    // Without a duration the video is refused, the earlier one goes too,
    // and the pickers work again.
    clearSnackbars();
    pickVideo(file("broken.mkv"));
    EXPECT_EQ(snackbars(), QStringList{"错误|处理视频失败，请稍后重试"});
    EXPECT_FALSE(f.hasVideo());
    EXPECT_FALSE(f.isPicking());

    // A still that cannot be taken leaves the video without one; the
    // placeholder names the file by its base name.
    thumbnailer.fail = true;
    clearSnackbars();
    pickVideo(file("a\\b.mp4"));
    // The first pick of this file had no known length and was refused. With one entered the second
    // pick goes through, although the still fails. The earlier refusal left its own message, so
    // the check below looks for the still's message among several.
    probe.durations.insert("a\\b.mp4", 5s);
    pickVideo(file("a\\b.mp4"));
    EXPECT_TRUE(f.hasVideo());
    EXPECT_TRUE(f.videoThumbnailUrl().isEmpty());
    EXPECT_EQ(f.videoName(), "a\\b.mp4");
    EXPECT_TRUE(snackbars().contains("提示|在Windows上生成视频缩略图时出错"));

    // Copied before registryDispose(), to have the path at hand once the directory is gone.
    const QString directory = f.thumbnailDirectory();
    ASSERT_FALSE(directory.isEmpty());
    form->registryDispose();
    EXPECT_FALSE(QFileInfo::exists(directory)) << "the page's stills leave with it";
}

TEST_F(PostFormTest, AProbeThatHangsEndsAtItsTimeOut)
{
    // Has to come before open(), which hands the value to the form.
    probeTimeout = 150ms;
    PostFormController& f = open();
    probe.hanging << "stuck.mp4";
    // Not done through pickVideo(const QString&) of the fixture, which returns after the pick has
    // ended; the test needs to see the form still picking in between.
    f.pickVideo();
    answerPick({file("stuck.mp4")});
    EXPECT_TRUE(f.isPicking());
    ASSERT_TRUE(waitUntil([&] { return !f.isPicking(); }, 3s));
    // One entry: the probe is asked once with the form's limit and not tried again after it runs
    // out.
    EXPECT_EQ(probe.timeouts, QList<std::chrono::milliseconds>{150ms});
    EXPECT_EQ(snackbars(), QStringList{"错误|处理视频失败，请稍后重试"});
    EXPECT_FALSE(f.hasVideo());
}

// The refusal comes before the file dialog, so the user is not asked for a video that could not be
// handled.
TEST_F(PostFormTest, WithoutVideoToolsTheVideoPickerRefuses)
{
    PostFormController& f = open(PostFormController::Kind::Post, /*withVideoTools=*/false);
    f.pickVideo();
    ASSERT_TRUE(waitUntil([&] { return !f.isPicking(); }));
    EXPECT_FALSE(MediaPicker::instance().openRequest());
    EXPECT_EQ(snackbars(), QStringList{"错误|处理视频失败，请稍后重试"});
}

TEST_F(PostFormTest, TagsAreMarkedKeptOnceAndCapped)
{
    PostFormController& f = open();
    // "abc" and "#abc" both become "#abc", so one of them is kept. "a, b" stays a single tag:
    // unlike the help form, this one does not split at commas.
    for (const char* text : {"abc", "#abc", "a, b", "   "}) {
        f.setTagText(QString::fromUtf8(text));
        f.addTag();
    }
    EXPECT_EQ(f.tags(), (QStringList{"#abc", "#a, b"}));
    EXPECT_EQ(f.tagText(), "   ") << "a field of spaces does nothing";
    // Two tags are there already, so seven more reach the limit of nine. The next one is refused
    // and its text stays in the field.
    for (int i = 0; i < 7; ++i) {
        f.setTagText(QString::number(i));
        f.addTag();
    }
    f.setTagText("tenth");
    f.addTag();
    EXPECT_EQ(f.tags().size(), 9);
    EXPECT_EQ(f.tagText(), "tenth");
    EXPECT_EQ(snackbars().last(), "提示|最多只能添加9个标签");
    f.removeTag("#abc");
    EXPECT_FALSE(f.tags().contains("#abc"));
}

// Follows the category code through the preferences: stored on publishing, used by the next form
// of either kind, and replaced by the first category when it no longer matches.
TEST_F(PostFormTest, APostWithPicturesSendsItsBodyAndRemembersTheCategory)
{
    PostFormController& f = open();
    EXPECT_EQ(f.selectedCategory()->code, "NEWS") << "nothing stored: the first category";
    // Ids go to the page as text, like every list's.
    const QVariant firstId = f.categoryRows().value(0).toMap().value("id");
    EXPECT_EQ(firstId.typeId(), QMetaType::QString);
    // Id 1 belongs to the category without a code, so the first row offered is number 2.
    EXPECT_EQ(firstId.toString(), "2");
    EXPECT_TRUE(rest.requestsTo("GET", "/tenant/customContentCategories").isEmpty())
        << "a personal account has no categories of its own";
    f.onCategorySelected(1);
    fillIn();
    pickPictures({file("a.jpg", 3), file("b.png", 2)});
    f.setTagText("社区");
    f.addTag();
    f.togglePubliclyAccessible(false);
    publishAndAnswer(/*back=*/false);

    ASSERT_EQ(publications().size(), 1);
    // The first picture is the cover, and here the others say so with an explicit false. Title and
    // content are trimmed, and the tag has gained its mark.
    EXPECT_EQ(withoutUuids(publications().last().body),
              R"({"title":"标题","content":"正文","categoryCode":"EVENT","contentInfoType":"ARTICLE",)"
              R"("tags":["#社区"],"resources":[)"
              R"({"name":"U.jpg","originalName":"a.jpg","path":"/info_publish_put/U.jpg","size":3,)"
              R"("resourceType":"IMAGE","isCoverImage":true},)"
              R"({"name":"U.png","originalName":"b.png","path":"/info_publish_put/U.png","size":2,)"
              R"("resourceType":"IMAGE","isCoverImage":false}],"publiclyAccessible":false})");
    EXPECT_EQ(preferences->getString(PostFormController::kLastCategoryKey), "EVENT");
    // "再来一篇": an empty form with the category and the switch kept.
    EXPECT_TRUE(f.title().isEmpty());
    EXPECT_TRUE(f.selectedImages().isEmpty());
    EXPECT_TRUE(f.tags().isEmpty());
    EXPECT_EQ(f.selectedCategory()->code, "EVENT");
    EXPECT_FALSE(f.publiclyAccessible());
    EXPECT_FALSE(result->has_value()) << "the page stays";

    // The next form, a case, starts in the category the post used.
    form.reset();
    PostFormController& next = open(PostFormController::Kind::Case);
    EXPECT_EQ(next.selectedCategory()->code, "EVENT");
    // A stored code that matches nothing selects the first category.
    preferences->setString(PostFormController::kLastCategoryKey, "GONE");
    form.reset();
    EXPECT_EQ(open().selectedCategory()->code, "NEWS");
}

// A video post uploads two files: the video, which is not the cover, and its still, which is. The
// still's original name is the video's with the suffix changed, so trip.mkv gives trip.jpg.
TEST_F(PostFormTest, AVideoPostSendsTheVideoAsVideoWithItsStillAsCover)
{
    PostFormController& f = open();
    probe.durations.insert("trip.mkv", 60s);
    fillIn();
    pickVideo(file("trip.mkv", 6));
    ASSERT_TRUE(f.hasVideo());
    publishAndAnswer(/*back=*/true);

    ASSERT_EQ(publications().size(), 1);
    EXPECT_EQ(withoutUuids(publications().last().body),
              R"({"title":"标题","content":"正文","categoryCode":"NEWS","contentInfoType":"VIDEO",)"
              R"("tags":[],"resources":[)"
              R"({"name":"U.mkv","originalName":"trip.mkv","path":"/info_publish_put/U.mkv","size":6,)"
              R"("resourceType":"VIDEO","isCoverImage":false},)"
              R"({"name":"U.jpg","originalName":"trip.jpg","path":"/info_publish_put/U.jpg","size":5,)"
              R"("resourceType":"IMAGE","isCoverImage":true}],"publiclyAccessible":true})");
    // The result travels from the closing route through the waiting coroutine, so it can come
    // after publishAndAnswer() has returned.
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(result->value().toString(), "created");
}

TEST_F(PostFormTest, ACaseIsAlwaysPrivateAndCarriesTheOrganisationsCategory)
{
    // Set before open(), because the form decides while starting whether to load the
    // organisation's own categories.
    session.tenant = true;
    PostFormController& f = open(PostFormController::Kind::Case);
    ASSERT_TRUE(f.showsCustomCategories());
    EXPECT_EQ(rest.requestsTo("GET", "/tenant/customContentCategories").value(0).queryValue("tenantId"),
              "42");
    // Tries to make the case public; the body below must still say false.
    f.togglePubliclyAccessible(true);
    // Index 1 is the entry with id 71, the number expected in the body.
    f.onCustomCategorySelected(1);
    fillIn();
    pickPictures({file("a.jpg", 3)});
    publishAndAnswer(/*back=*/false);

    ASSERT_EQ(publications().size(), 1);
    // Compares just the end of the body, where a case differs from a post.
    EXPECT_TRUE(publications().last().body.endsWith(
        R"("publiclyAccessible":false,"customContentCategoryId":71,"privateCase":true})"))
        << publications().last().body.toStdString();
    EXPECT_EQ(Feedback::instance().snackbarHistory().size(), 0) << snackbars().join("\n").toStdString();
}

TEST_F(PostFormTest, AFailedUploadKeepsEverythingAndARetrySendsAllFilesAgain)
{
    PostFormController& f = open();
    fillIn();
    pickPictures({file("a.jpg", 3), file("b.jpg", 3)});
    // Two files with three attempts each need six refusals; with fewer, an upload could succeed on
    // a later attempt.
    store.failNext(6); // every attempt of both files
    f.publish();
    ASSERT_TRUE(waitUntil([&] { return !f.isSubmitting(); }, 5s));
    EXPECT_EQ(
        snackbars(),
        QStringList{"发布失败|ApiException: 文件上传失败，请检查网络连接并稍后重试。 (Status Code: null)"});
    EXPECT_TRUE(publications().isEmpty());
    EXPECT_EQ(f.selectedImages().size(), 2);
    EXPECT_EQ(f.title(), "  标题  ");
    // The store may record a refused attempt after the client has given up
    // on it, or never (given up on before it arrived, on a loaded machine):
    // count the retry's attempts once the count stays put.
    qsizetype seen = store.attempts().size();
    // Looks every 250 ms and stops as soon as two counts in a row agree; twenty rounds limit the
    // wait to about 5 s.
    for (int i = 0; i < 20; ++i) {
        spin(250ms);
        const qsizetype now = store.attempts().size();
        if (now == seen) break;
        seen = now;
    }
    EXPECT_GT(seen, 0);
    EXPECT_LE(seen, 6) << "three attempts a file at most";

    // An attempt the client gave up on before it reached the store leaves a
    // refusal unspent; the retry starts with none.
    store.failNext(0);
    // Starts the count at zero, so the two attempts found after the retry are its own: one per
    // file.
    store.clearAttempts();
    publishAndAnswer(/*back=*/false);
    EXPECT_EQ(publications().size(), 1);
    EXPECT_EQ(store.attempts().size(), 2);
}

} // namespace

namespace {

TEST_F(PostFormTest, AFormClosedWhilePublishingWritesNothingAfterwards)
{
    // Delays the answer so that the form can be closed after the server has the request but before
    // the form has the reply.
    rest.on("POST", "/content/infos", envelope().after(300ms));
    PostFormController& f = open();
    fillIn();
    pickPictures({file("a.jpg", 3)});
    f.publish();
    // Closed while the publication itself is on its way.
    ASSERT_TRUE(waitUntil([&] { return publications().size() == 1; }, 3s));
    // Disposes the form but keeps the object, so the late answer still meets a controller that has
    // to ignore it.
    form->registryDispose();
    // Waits past the 300 ms delay; without this the checks would run before the answer that they
    // are about.
    spin(500ms);
    EXPECT_TRUE(Feedback::instance().openRequests().empty()) << "no success dialog for a closed page";
    EXPECT_FALSE(preferences->contains(PostFormController::kLastCategoryKey));
    EXPECT_TRUE(snackbars().isEmpty()) << snackbars().join("\n").toStdString();
}

} // namespace

namespace {

// Ties the picker's suffix list to the upload code: each suffix is mapped to a MIME type and that
// to a resource type. A container added to the list but unknown to the mapping fails here, before
// a form could send it as something else.
TEST(VideoContainers, EveryContainerTheVideoPickerOffersUploadsAsAVideo)
{
    for (const QString& suffix : MediaLimits::videoSuffixes()) {
        SCOPED_TRACE(suffix.toStdString());
        EXPECT_EQ(FileRepository::resourceTypeOf(FileRepository::mimeTypeOf("clip." + suffix)), "VIDEO");
        // Upper-case names must lead to the same type, since files are often named like CLIP.MP4.
        EXPECT_EQ(FileRepository::resourceTypeOf(FileRepository::mimeTypeOf("CLIP." + suffix.toUpper())),
                  "VIDEO");
    }
}

} // namespace
