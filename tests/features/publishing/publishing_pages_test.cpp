// The publishing pages in the running app: each route opens without a QML
// warning, picked pictures show as tiles with their remove marks, the
// category dialog, the help form's field messages, the provider picker
// opened from the form hands its ticks back, and a published help closes
// its form. With NESTVALE_SHOT_DIR set, each form is also written there as
// a PNG.
#include "features/auth/auth_fixture.h"
#include "features/publishing/help_controller.h"
#include "features/publishing/post_form_controller.h"
#include "platform/media/media_picker.h"
#include "platform/media/video_tools.h"
#include "models/region.h"
#include "route_names.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Reports 42 seconds and 640x360 for any path without opening the file, so a test may offer plain
// text under a video's name.
class StillProbe : public VideoProbe
{
public:
    QCoro::Task<std::optional<VideoFacts>> probe(QString, std::chrono::milliseconds) override
    {
        co_return VideoFacts{std::chrono::seconds(42), QSize(640, 360)};
    }
};

/// Paints a still instead of reading the video.
class PaintedThumbnailer : public VideoThumbnailer
{
public:
    // Unlike a few dummy bytes, this is a JPEG that the page can really load and show.
    QCoro::Task<std::optional<QString>> thumbnail(QString video, QString directory) override
    {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(QColor("#5c6bc0"));
        // The painter is a temporary and ends with this statement, which releases the image before
        // it is saved below.
        QPainter(&image).fillRect(60, 90, 180, 120, QColor("#ffca28"));
        const QString path = QDir(directory).filePath(QFileInfo(video).completeBaseName() + ".jpg");
        image.save(path, "JPEG", 80);
        co_return path;
    }
};

/// A long text in short: its runs of one character ("a*999 x").
QString runs(const QString& text)
{
    // Each round takes one run: "aaab" gives "a*3 b". The inner loop matches at least the
    // character it starts on, so the outer loop moves on every time; an empty text gives an empty
    // string.
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text[end] == text[i])
            ++end;
        out << (end - i == 1 ? QString(text[i]) : QString(text[i]) + "*" + QString::number(end - i));
        i = end;
    }
    return out.join(' ');
}

// Runs the app with a signed-in user and canned category and provider lists. The tests act partly
// through taps and keys and partly by calling the form's controller directly, then compare the
// page with what the controller holds.
class PublishingPagesTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        // The order matters to the tests: the first entry is the one the post form shows at the
        // start, and the third, LIFE, is the chip with index 2.
        server.on("GET", "/content/info/categories/0/children",
                  envelope(QJsonArray{QJsonObject{{"id", 2}, {"name", "社区新闻"}, {"code", "NEWS"}},
                                      QJsonObject{{"id", 3}, {"name", "活动预告"}, {"code", "EVENT"}},
                                      QJsonObject{{"id", 4}, {"name", "生活分享"}, {"code", "LIFE"}}}));
        // HOME is second and is therefore picked with "helpCategory_1".
        server.on("GET", "/content/help/categories",
                  envelope(QJsonArray{QJsonObject{{"code", "MEDICAL"}, {"name", "医疗"}},
                                      QJsonObject{{"code", "HOME"}, {"name", "居家"}}}));
        // One fixed page whatever kind of provider is asked for. The ids name the rows, so id 12
        // is tapped as "provider_12".
        server.on(
            "GET", "/tenants",
            envelope(QJsonObject{
                {"records",
                 QJsonArray{QJsonObject{{"id", 12}, {"tenantName", "街坊会"}, {"summary", "服务区内长者"}},
                            QJsonObject{{"id", 7}, {"tenantName", "义工队"}}}},
                {"pageNum", 1},
                {"totalPages", 1}}));
        // Registered before launch, ahead of any form that could ask for a video tool.
        ServiceRegistry::instance().putPermanent<VideoProbe>(std::make_unique<StillProbe>());
        ServiceRegistry::instance().putPermanent<VideoThumbnailer>(std::make_unique<PaintedThumbnailer>());
        launch(QStringLiteral("/dashboard"));
        // Awaited, so that a test body starts only after the sign-in has finished.
        awaitTask(session().initializeSession("7", userToken("signed-in")));
    }

    void openRoute(const QString& route)
    {
        Router::instance().push(route);
        // Waits for the page as well as the route name, since the tests look up items on it next.
        // On failure only this helper returns, not the test.
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route && page(); }, 3s));
        spin(200ms); // ready after the first frame; the category lists load
        // A snackbar of the previous test would lie over the bottom button.
        Feedback::instance().hideSnackbar();
        settle();
    }
    QString picture(const QString& name, const QColor& colour)
    {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        // No format is given, so Qt takes it from the name's suffix.
        image.save(path);
        return path;
    }
    void answerPick(const QStringList& paths)
    {
        // The form must have asked for files before this is called, or the wait runs out.
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, urls);
        // The form takes up its files after the answer; this gives it time before the test looks
        // at the tiles.
        spin(100ms);
    }
    // Does nothing when the variable is unset. The target directory must exist, because saving
    // does not create it.
    void shoot(const QString& name)
    {
        const QString target = qEnvironmentVariable("NESTVALE_SHOT_DIR");
        if (target.isEmpty()) return;
        spin(300ms);
        app->window()->grabWindow().save(QDir(target).filePath(name + ".png"));
    }
    // Three files, so a visible tile with index 2 shows that all of them arrived.
    QStringList pictures()
    {
        return {picture("a.png", "#ef5350"), picture("b.png", "#66bb6a"), picture("c.png", "#42a5f5")};
    }
};

TEST_F(PublishingPagesTest, ThePostFormShowsPickedPicturesAndItsCategoryDialog)
{
    openRoute(Routes::createPost());
    auto* form = ServiceRegistry::instance().find<CreatePostController>();
    EXPECT_TRUE(waitUntil([&] { return item("titleField")->hasActiveFocus(); }, 2s)) << "its first job is typing";
    EXPECT_EQ(textOf("pageTitle"), "發佈新動態");
    EXPECT_EQ(findItem(item("categoryButton"), "categoryButton")->property("text").toString(), "社区新闻");
    EXPECT_FALSE(isShown("customCategoryRow")) << "a personal account";

    // Nothing is filled in yet, and the newest snackbar has to be the one about the title.
    tap("publishButton");
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().second, "请输入标题");

    type("titleField", "周末义工招募");
    form->setTitle("周末义工招募");
    form->setContent("本周六上午在社区中心集合，欢迎街坊参与。");
    // Opens the dialog that the next line answers, so the order cannot be swapped.
    form->pickImages();
    answerPick(pictures());
    EXPECT_TRUE(isShown("pictureTile_2"));
    EXPECT_FALSE(isShown("videoPreview"));
    form->setTagText("义工");
    form->addTag();
    shoot("create-post-pictures");

    // The remaining pictures are numbered anew from 0, so the same name can be used again below:
    // three pictures, then two, then one.
    tap("removePicture_0");
    EXPECT_EQ(form->selectedImages().size(), 2);
    // The remove marks take Tab; Space and Enter remove too.
    const auto press = [&](const char* name, Qt::Key key) {
        QQuickItem* mark = item(name);
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_TRUE(mark->activeFocusOnTab()) << name;
        // Gives the mark focus as the Tab key would, so the key press that follows goes to it and
        // not to a text field.
        mark->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(app->window(), key);
        settle();
    };
    press("removePicture_0", Qt::Key_Space);
    EXPECT_EQ(form->selectedImages().size(), 1);
    // Only one tag was added, so removing it must leave the list empty.
    press("removeTag_0", Qt::Key_Return);
    EXPECT_TRUE(form->tags().isEmpty());

    tap("categoryButton");
    // Searches from the window's root item, which covers the dialog as well as the page.
    ASSERT_TRUE(waitUntil([&] { return findItem(app->window()->contentItem(), "categoryChip_2"); }, 2s));
    QQuickItem* chip = findItem(app->window()->contentItem(), "categoryChip_2");
    // The click takes window coordinates, so the chip's own centre is mapped to the scene first.
    const QPointF centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    // Chips count from 0, so index 2 is the third category served in the set-up.
    EXPECT_EQ(form->selectedCategory()->code, "LIFE");
}

TEST_F(PublishingPagesTest, APickedVideoShowsItsStill)
{
    openRoute(Routes::casePublish());
    auto* form = ServiceRegistry::instance().find<CasePublishController>();
    EXPECT_EQ(textOf("pageTitle"), "發佈個案");
    EXPECT_FALSE(isShown("publicSwitch"));
    form->setTitle("长者探访记录");
    form->setContent("今日探访三户独居长者，情况稳定。");
    form->pickVideo();
    const QString video = dir.filePath("visit.mp4");
    QFile f(video);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content does not matter, because the probe and the thumbnailer of this fixture never
    // read it.
    f.write("not really a video");
    f.close();
    answerPick({video});
    // The video is accepted only after asynchronous steps, so the controller is polled rather than
    // checked once.
    ASSERT_TRUE(waitUntil([&] { return form->hasVideo(); }, 2s));
    settle();
    EXPECT_TRUE(isShown("videoPreview"));
    EXPECT_TRUE(isShown("videoThumbnailImage"));
    shoot("case-publish-video");
}

TEST_F(PublishingPagesTest, TheHelpFormAndItsProviderPicker)
{
    openRoute(Routes::createHelp());
    auto* help = ServiceRegistry::instance().find<HelpController>();
    EXPECT_TRUE(waitUntil([&] { return item("contentField")->hasActiveFocus(); }, 2s)) << "its first job is typing";
    // Sent empty on purpose: both messages must appear together, each at its own field, not one
    // after the other.
    tap("submitButton");
    EXPECT_EQ(textOf("contentError"), "請填寫求助內容");
    EXPECT_EQ(textOf("phoneError"), "請填寫聯繫電話");

    help->setContent("家中长者需要每周陪诊。");
    help->setPhone("5123 4567");
    help->pickImages();
    answerPick(pictures());
    EXPECT_TRUE(isShown("pictureTile_2"));
    EXPECT_TRUE(isShown("addPictureTile"));
    tap("helpCategory_1");
    EXPECT_EQ(help->selectedCategoryCode(), "HOME");

    tap("providerRow");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-selection"; }, 2s));
    // The route changes before the list has loaded, so the row needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return isShown("provider_12"); }, 3s));
    tap("provider_12");
    shoot("tenant-selection");
    tap("confirmButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/create-help"; }, 2s));
    settle();
    EXPECT_EQ(textOf("providerNames"), "街坊会");
    // Compares the pointers: had the picker replaced the controller, the ticks would have gone to
    // another object than the one the form was opened with.
    EXPECT_EQ(help, ServiceRegistry::instance().find<HelpController>())
        << "the picker worked on the form's controller";
    shoot("create-help-pictures");

    // The next visit opens on the tab that was left.
    help->setTabIndex(2);
    tap("providerRow");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-selection"; }, 2s));
    settle();
    EXPECT_EQ(help->tabIndex(), 2);
    EXPECT_EQ(item("tabBar")->property("currentIndex").toInt(), 2);
    // Tab 2 stands for organisations, so the last request shows that the list was loaded for the
    // kept tab and not for the first one.
    EXPECT_EQ(server.requestsTo("GET", "/tenants").last().queryValue("subtype"), "ORGANIZATION");
}

TEST_F(PublishingPagesTest, APublishedHelpClosesItsFormWhichTakesNoSecondPressMeanwhile)
{
    // The delay keeps the form in its sending state long enough for the second press below.
    server.on("POST", "/content/helps", envelope().after(300ms));
    openRoute(Routes::createHelp());
    auto* help = ServiceRegistry::instance().find<HelpController>();
    help->setContent("家中长者需要每周陪诊。");
    help->setPhone("5123 4567");
    tap("helpCategory_1");
    // Opens the region page, but the test does not use that page: it goes back with a region as
    // the result, as a choice there would.
    help->selectHelpRegion();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::geographySelection(); }, 2s));
    Region region;
    region.code = "AS156-810000.1";
    region.name = "中西区";
    // The region travels as a QVariant, and the form receives it asynchronously, hence the wait on
    // the controller.
    Router::instance().back(QVariant::fromValue(region));
    ASSERT_TRUE(waitUntil([&] { return help->selectedRegion().has_value(); }, 2s));
    tap("providerRow");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == "/tenant-selection" && isShown("provider_12"); }, 3s));
    tap("provider_12");
    tap("confirmButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::createHelp(); }, 2s));
    settle();

    tap("submitButton");
    // Must be checked right after the tap, while the delayed answer is still outstanding.
    EXPECT_FALSE(isEnabled("submitButton")) << "no second press while it is sent";
    tap("submitButton");
    // Compares the whole stack, so a form or picker left behind under the dashboard's name would
    // also fail.
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{Routes::dashboard()}; }, 5s))
        << Router::instance().stackNames().join(",").toStdString();
    // The proof that the second tap sent nothing.
    EXPECT_EQ(server.requestsTo("POST", "/content/helps").size(), 1);
}

TEST_F(PublishingPagesTest, TheProviderPickerHasAPageOfItsOwnPerTab)
{
    // A full page of providers per kind; the ids tell the kinds apart.
    server.on("GET", "/tenants", [](const RecordedRequest& r) {
        const QString subtype = r.queryValue("subtype").value_or(QString());
        // Ids run from 100 to 119 for GROUP, 200 to 219 for ENTERPRISE and 300 to 319 for the
        // rest, so a row's name tells which request filled it.
        const int base = subtype == u"GROUP" ? 100 : subtype == u"ENTERPRISE" ? 200 : 300;
        QJsonArray records;
        for (int i = 0; i < 20; ++i)
            records.append(QJsonObject{{"id", base + i}, {"tenantName", subtype + QString::number(i)}});
        return envelope(pageOf(records, 1, 20, 20, 1));
    });
    openRoute(Routes::createHelp());
    auto* help = ServiceRegistry::instance().find<HelpController>();
    tap("providerRow");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-selection"; }, 2s));
    ASSERT_TRUE(waitUntil([&] { return isShown("provider_100"); }, 3s));
    // Null for a tab without a list, which the coming-soon check at the end relies on.
    const auto listOn = [&](int tab) { return findItem(item("tabPage_" + QString::number(tab)), "providerList"); };
    const auto scrollOf = [&](int tab) {
        QQuickItem* list = listOn(tab);
        QObject* view = list ? list->property("view").value<QObject*>() : nullptr;
        // A list view's origin can move away from 0, so the distance scrolled is the difference of
        // the two. Without a list the result is -1, which cannot be taken for a list at its top.
        return view ? view->property("contentY").toReal() - view->property("originY").toReal() : -1.0;
    };
    ASSERT_NE(listOn(0), nullptr);
    listOn(0)->property("view").value<QObject*>()->setProperty("contentY", 300);
    settle();
    // A lower bound rather than exactly 300, enough to tell a scrolled list from one at the top.
    ASSERT_GT(scrollOf(0), 200.0);

    // Swiping the body leftwards turns to the next tab, as its tab bar would.
    QQuickItem* pages = item("tabPages");
    ASSERT_NE(pages, nullptr);
    // The drag runs from 85% to 10% of the width. On pages 400 wide that is from 340 to 40, in
    // twelve moves of 25 each; the moves in between let the view recognise a drag instead of a
    // click.
    const QPointF from = pages->mapToScene(QPointF(pages->width() * 0.85, pages->height() / 2));
    const QPointF to = pages->mapToScene(QPointF(pages->width() * 0.1, pages->height() / 2));
    QTest::mousePress(app->window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(app->window(), (from + (to - from) * (step / 12.0)).toPoint(), 15);
    QTest::mouseRelease(app->window(), Qt::LeftButton, Qt::NoModifier, to.toPoint(), 15);
    ASSERT_TRUE(waitUntil([&] { return help->tabIndex() == 1; }, 2s));
    EXPECT_EQ(item("tabBar")->property("currentIndex").toInt(), 1);
    ASSERT_TRUE(waitUntil([&] { return isShown("provider_200"); }, 3s));

    // The second tab's rows are in its own page and view, which starts at the top;
    // the first tab's page holds no rows of the second's kind.
    QQuickItem* second = item("tabPage_1");
    EXPECT_NE(findItem(second, "provider_200"), nullptr);
    EXPECT_EQ(findItem(second, "provider_100"), nullptr);
    EXPECT_EQ(findItem(item("tabPage_0"), "provider_200"), nullptr);
    // The first list was scrolled down before the swipe, so a view shared by both tabs would not
    // be at 0 here.
    EXPECT_EQ(scrollOf(1), 0.0);
    EXPECT_EQ(server.requestsTo("GET", "/tenants").last().queryValue("subtype"), "ENTERPRISE");

    // A coming-soon tab shows its notice in its own page, with no list.
    help->setTabIndex(3);
    // The index is set on the controller, and the pages have to follow it.
    ASSERT_TRUE(waitUntil([&] { return item("tabPages")->property("currentIndex").toInt() == 3; }, 2s));
    settle();
    EXPECT_TRUE(isShown("comingSoon_3"));
    EXPECT_EQ(listOn(3), nullptr);
}

TEST_F(PublishingPagesTest, TheBodiesAndTitlesStopAtTheirLimit)
{
    // One field of one form with its limit. The value held by the controller is a function because
    // the controller is looked up only when it is called, after the form has been opened.
    struct Case
    {
        QString route;
        const char* field;
        int limit;
        std::function<QString()> kept; ///< what the form's controller holds
    };
    // Looks the controller up at each call: a pointer taken once could belong to a form that was
    // closed in an earlier round.
    const auto post = [] { return ServiceRegistry::instance().find<CreatePostController>(); };
    const auto kase = [] { return ServiceRegistry::instance().find<CasePublishController>(); };
    const auto help = [] { return ServiceRegistry::instance().find<HelpController>(); };
    const QList<Case> cases{
        {Routes::createPost(), "contentField", 1000, [&] { return post()->content(); }},
        {Routes::createPost(), "titleField", 50, [&] { return post()->title(); }},
        {Routes::casePublish(), "contentField", 1000, [&] { return kase()->content(); }},
        {Routes::casePublish(), "titleField", 50, [&] { return kase()->title(); }},
        {Routes::createHelp(), "contentField", 1000, [&] { return help()->content(); }},
    };
    for (const Case& c : cases) {
        // Adds the route and field to any failure below, since all cases share the same lines.
        SCOPED_TRACE((c.route + " " + c.field).toStdString());
        openRoute(c.route);
        QQuickItem* field = item(c.field);
        ASSERT_NE(field, nullptr);

        // Typed at the end: the keys past the limit go nowhere.
        type(c.field, QString(c.limit - 1, QChar('a')));
        field->forceActiveFocus();
        field->setProperty("cursorPosition", c.limit - 1);
        // With a limit of 1000, 'x' takes the last place and 'y' and 'z' are refused, which reads
        // "a*999 x".
        for (char key : {'x', 'y', 'z'})
            QTest::keyClick(app->window(), key);
        settle();
        EXPECT_EQ(runs(textOf(c.field)), runs(QString(c.limit - 1, QChar('a')) + "x"));
        EXPECT_EQ(runs(c.kept()), runs(textOf(c.field)));

        // Typed in the middle of a full field: the text stays as it was.
        field->setProperty("cursorPosition", 10);
        QTest::keyClick(app->window(), 'q');
        settle();
        EXPECT_EQ(runs(textOf(c.field)), runs(QString(c.limit - 1, QChar('a')) + "x"));

        // Pasted over the whole text: its first characters up to the limit.
        QGuiApplication::clipboard()->setText(QString(c.limit, QChar('b')) + "cdef");
        // Selecting everything first makes the paste replace the full text, so the whole limit is
        // free again.
        QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window(), Qt::Key_V, Qt::ControlModifier);
        settle();
        EXPECT_EQ(runs(textOf(c.field)), runs(QString(c.limit, QChar('b'))));
        EXPECT_EQ(runs(c.kept()), runs(textOf(c.field)));

        // Leaves the form before the next case, because the same route may come twice in a row and
        // must open anew.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }
}

} // namespace
