// The media picker: the limits on what was picked, the awaitable service,
// and the dialog layer that answers it.
#include "platform/i18n/app_locale.h"
#include "platform/i18n/app_translations.h"
#include "platform/i18n/translations.h"
#include "platform/media/desktop_file_dialogs.h"
#include "platform/media/file_thumbnails.h"
#include "platform/media/media_picker.h"
#include "support/async.h"
#include "support/scoped_locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QQmlComponent>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Exercises picking pictures and videos from the bottom up: making thumbnails, the limit rules as
// plain functions, the picker's requests answered from C++, the QML layer driven by mouse and
// keys, and last the reading of typed paths and the choice of desktop dialog. A pick takes one
// path throughout: the call opens a request, an answer or the dialog settles it, and the awaited
// task hands back the result. The picker, the thumbnails and the translations are process-wide
// objects, so the fixtures and MadeLog undo on the way out what they set up. The chooser tests
// wait for a state with a time limit, since listings, dialogs and thumbnails arrive through the
// event loop.
constexpr qint64 kMiB = 1024 * 1024;

// An empty `size` stands for a file whose size could not be read, which the limits treat
// differently from a size of zero. The third member of PickedFile keeps its default here; the
// remote case below sets it by hand.
PickedFile file(const char* path, std::optional<qint64> size)
{
    return PickedFile{QString::fromLatin1(path), size};
}

/// Writes a JPEG of one colour as a camera stores it: `size` as stored,
/// `turn` the orientation it notes for showing it upright.
QUrl writeJpeg(const QString& path, QSize size, QImageIOHandler::Transformations turn = {})
{
    // RGB32 carries no alpha, which JPEG could not store. With one colour throughout, a single
    // pixel in the middle is enough to judge the decoded picture, however it was scaled or turned.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QImageWriter writer(path, "jpeg");
    // This notes an orientation beside the pixels and leaves the stored rows as they are. A 400 by
    // 200 image with a quarter turn is still stored 400 wide, and only a reader that applies the
    // note sees it as 200 by 400.
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return QUrl::fromLocalFile(path);
}

/// Who made which thumbnail, as the workers report it; `hold` keeps each
/// worker at that report until `release`.
struct MadeLog
{
    MadeLog()
    {
        // A thumbnail kept from an earlier test would be served without being made, and the counts
        // would come out too low. The observer captures `this`, so it has to be taken off again
        // before the log goes.
        FileThumbnails::instance().clear();
        FileThumbnails::instance().setMadeObserver([this](const QString& path) {
            {
                // The lock covers only the two appends and is gone before the wait on the gate.
                // Otherwise `count` would block the test's thread for as long as a worker is held.
                // Recording before waiting also lets a test learn from `count` that a worker has
                // arrived at the gate.
                const QMutexLocker locker(&lock);
                made.append(path);
                threads.append(QThread::currentThread());
            }
            // The wait is bounded, so a test that leaves early cannot hang a worker for good. It
            // also means a hold lasts at most five seconds for each worker, and whatever is
            // checked under it has to fit in that time.
            if (held) gate.tryAcquire(1, 5000);
        });
    }
    ~MadeLog()
    {
        // Held workers go first, or the wait for idle would last until their gate timed out. The
        // observer comes off next because it points into this object, and the closing clear keeps
        // this test's thumbnails out of the next one.
        release();
        FileThumbnails::instance().setMadeObserver({});
        test::waitUntil([] { return FileThumbnails::instance().idle(); }, 5s);
        FileThumbnails::instance().clear();
    }
    void hold() { held = true; }
    void release()
    {
        // The flag drops before the permits are given, so workers that report later do not wait at
        // all, and the permits serve those already at the gate or about to reach it. Unused
        // permits stay in the semaphore, so one log is good for one hold.
        held = false;
        gate.release(100);
    }
    int count(const QString& path) const
    {
        const QMutexLocker locker(&lock);
        return int(made.count(path));
    }
    bool allOffTheInterfaceThread() const
    {
        const QMutexLocker locker(&lock);
        // An empty list counts as a failure: with no thumbnail made, nothing would have been shown
        // about the thread.
        return !threads.isEmpty() && !threads.contains(QCoreApplication::instance()->thread());
    }

    // Guards `made` and `threads`, which workers write while the test reads. `held` and `gate`
    // stay outside it, being atomic and thread-safe by themselves.
    mutable QMutex lock;
    QStringList made;
    QList<QThread*> threads;
    std::atomic_bool held = false;
    QSemaphore gate;
};

TEST(FileThumbnailsTest, AThumbnailCoversItsBoxUprightAndIsNeverLargerThanThePicture)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(u"notes.jpg"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture at all");
    text.close();
    struct Case
    {
        const char* name;
        QString path;
        QSize thumbnail;
    };
    // The box is filled, not fitted: 400 by 300 is scaled by 40/300 to 53.3 by 40, so the long
    // side sticks out. The turned one is measured upright, 200 by 400, and scaled by 40/200 to 40
    // by 80. The 20 by 10 picture would have to grow to fill the box, so it keeps its size.
    const Case cases[] = {
        {"a landscape photo", writeJpeg(dir.filePath(u"wide.jpg"_s), {400, 300}).toLocalFile(), {53, 40}},
        {"a portrait stored on its side",
         writeJpeg(dir.filePath(u"turned.jpg"_s), {400, 200}, QImageIOHandler::TransformationRotate90).toLocalFile(),
         {40, 80}},
        {"a picture smaller than the box", writeJpeg(dir.filePath(u"tiny.jpg"_s), {20, 10}).toLocalFile(), {20, 10}},
        // None: a null image.
        {"a file that is no picture", text.fileName(), {0, 0}},
        {"a file that is gone", dir.filePath(u"gone.jpg"_s), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage made = FileThumbnails::make(c.path, QSize(40, 40));
        EXPECT_EQ(made.size(), c.thumbnail);
        if (!made.isNull()) {
            // Dark cyan has a green value of 128. The margin of 8 allows for what JPEG compression
            // and scaling do to it.
            EXPECT_NEAR(made.pixelColor(made.width() / 2, made.height() / 2).green(), 128, 8);
        }
    }
}

TEST(FileThumbnailsTest, AThumbnailIsMadeOffTheInterfaceThreadOnceAndKeptForItsFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"other"_s);
    // Both pictures are written before the log and the engine exist, and they lie in different
    // folders because the last part of the test depends on the change of folder.
    const QUrl photo = writeJpeg(dir.filePath(u"photo.jpg"_s), {400, 300});
    const QUrl elsewhere = writeJpeg(dir.filePath(u"other/elsewhere.jpg"_s), {400, 300});
    MadeLog log;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    // An Image as the chooser's rows show one: a fresh one asks the provider
    // every time (the engine's own cache is off), as a row made again does.
    const auto show = [&](const QUrl& file) {
        // Each call builds a new Image and destroys it on return, so nothing is carried over in
        // the item. The file's modification time is read afresh each time and handed to `source`,
        // which is how a changed file can be told from the one already made.
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport Nestvale.Core\n"
                                         "Image { asynchronous: true; cache: false; sourceSize: Qt.size(40, 40)\n"
                                         "        source: FileThumbnails.source(\"%1\", new Date(%2)) }\n")
                              .arg(file.toString())
                              .arg(QFileInfo(file.toLocalFile()).lastModified().toMSecsSinceEpoch())
                              .toUtf8(),
                          QUrl(u"qrc:/piece-test/thumbnail.qml"_s));
        std::unique_ptr<QObject> image(component.create());
        EXPECT_NE(image, nullptr) << component.errorString().toStdString();
        // Status 2 is Image.Loading, so the wait ends on ready and on error alike. An image that
        // failed has an implicit width of 0, and the caller's comparison catches that.
        EXPECT_TRUE(image && test::waitUntil([&] { return image->property("status").toInt() != 2; }, 5s));
        return image ? image->property("implicitWidth").toReal() : 0.0;
    };

    // The implicit width is that of the picture delivered: 400 by 300 covering a box of 40 gives
    // 53.
    EXPECT_EQ(show(photo), 53);
    EXPECT_EQ(log.count(photo.toLocalFile()), 1);
    EXPECT_TRUE(log.allOffTheInterfaceThread());
    EXPECT_EQ(show(photo), 53) << "kept";
    EXPECT_EQ(log.count(photo.toLocalFile()), 1);

    // A file changed on disk is made again.
    QFile::remove(photo.toLocalFile());
    writeJpeg(photo.toLocalFile(), {300, 300});
    QFile touched(photo.toLocalFile());
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The two writes can fall so close together that the file system gives them the same time.
    // Setting it a minute ahead makes the difference certain. The new picture is square, so a
    // width of 40 in place of 53 shows that the old thumbnail was not served.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    touched.close();
    EXPECT_EQ(show(photo), 40);
    EXPECT_EQ(log.count(photo.toLocalFile()), 2);

    // Another folder's thumbnails replace the first folder's.
    EXPECT_EQ(show(elsewhere), 53);
    EXPECT_EQ(show(photo), 40);
    EXPECT_EQ(log.count(photo.toLocalFile()), 3);
}

TEST(MediaLimitsTest, PicturesFollowTheCountTypeAndSizeLimitsInPickedOrder)
{
    struct Case
    {
        const char* name;
        int alreadyChosen;
        QList<PickedFile> picked;
        QStringList accepted;
        QStringList tooLarge;
        QStringList wrongType;
        int droppedOverLimit;
        bool readFailed;
        bool alreadyFull;
        bool cancelled;
    };
    // At most nine pictures are held, those chosen earlier included: with 7 chosen and 4 picked,
    // two are taken and two counted as dropped. With 8 chosen, the large picture and the PDF use
    // up no place, so ok.jpeg becomes the ninth and only late.jpg is dropped. After an unreadable
    // size nothing further is looked at, so b.jpg turns up in no list. With nine chosen beforehand
    // `alreadyFull` is set and the drop count stays 0.
    const Case cases[] = {
        {"all fit",
         0,
         {file("/p/a.jpg", 1), file("/p/b.PNG", 5 * kMiB)},
         {u"/p/a.jpg"_s, u"/p/b.PNG"_s},
         {},
         {},
         0,
         false,
         false,
         false},
        {"one byte over 5 MiB is skipped, the rest go on",
         0,
         {file("/p/big.jpg", 5 * kMiB + 1), file("/p/c.jpg", 10)},
         {u"/p/c.jpg"_s},
         {u"/p/big.jpg"_s},
         {},
         0,
         false,
         false,
         false},
        {"the tenth picture and all after it are dropped",
         7,
         {file("/p/1.jpg", 1), file("/p/2.jpg", 1), file("/p/3.jpg", 1), file("/p/4.jpg", 1)},
         {u"/p/1.jpg"_s, u"/p/2.jpg"_s},
         {},
         {},
         2,
         false,
         false,
         false},
        {"a skipped picture does not count towards the nine",
         8,
         {file("/p/big.jpg", 6 * kMiB), file("/p/doc.pdf", 1), file("/p/ok.jpeg", 1), file("/p/late.jpg", 1)},
         {u"/p/ok.jpeg"_s},
         {u"/p/big.jpg"_s},
         {u"/p/doc.pdf"_s},
         1,
         false,
         false,
         false},
        {"an unreadable size stops there, earlier pictures stay",
         0,
         {file("/p/a.jpg", 1), file("/p/gone.jpg", std::nullopt), file("/p/b.jpg", 1)},
         {u"/p/a.jpg"_s},
         {},
         {},
         0,
         true,
         false,
         false},
        {"nine chosen: nothing is taken", 9, {file("/p/a.jpg", 1)}, {}, {}, {}, 0, false, true, false},
        {"nothing picked", 3, {}, {}, {}, {}, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePick pick = applyPictureLimits(c.alreadyChosen, c.picked);
        EXPECT_EQ(pick.accepted, c.accepted);
        EXPECT_EQ(pick.tooLarge, c.tooLarge);
        EXPECT_EQ(pick.wrongType, c.wrongType);
        EXPECT_EQ(pick.droppedOverLimit, c.droppedOverLimit);
        EXPECT_EQ(pick.readFailed, c.readFailed);
        EXPECT_EQ(pick.alreadyFull, c.alreadyFull);
        EXPECT_EQ(pick.cancelled, c.cancelled);
    }

    // A picture somewhere else than on this machine is never taken.
    const PicturePick remote = applyPictureLimits(0, {PickedFile{u"https://example.org/a.jpg"_s, 1, false}});
    EXPECT_TRUE(remote.accepted.isEmpty());
    EXPECT_EQ(remote.wrongType, QStringList{u"https://example.org/a.jpg"_s});
}

TEST(MediaLimitsTest, VideoLengthCountsWholeSeconds)
{
    // The length is in milliseconds and the part below a second is ignored: 180,999 still counts
    // as 180 seconds and passes, while 181,000 is the first length refused.
    EXPECT_FALSE(MediaLimits::videoTooLong(180'000));
    EXPECT_FALSE(MediaLimits::videoTooLong(180'999));
    EXPECT_TRUE(MediaLimits::videoTooLong(181'000));
    EXPECT_TRUE(MediaLimits::isVideo(u"/v/clip.MP4"_s));
    EXPECT_FALSE(MediaLimits::isVideo(u"/v/clip.jpg"_s));
    // Name filters may be matched with regard to case, so each extension is listed in lower and in
    // upper case.
    EXPECT_EQ(MediaLimits::nameFilter(u"Pictures"_s, {u"jpg"_s, u"png"_s}),
              u"Pictures (*.jpg *.JPG *.png *.PNG)"_s);
}

class MediaPickerTest : public ::testing::Test
{
protected:
    // The picker outlives the test, and an assertion can leave a request open. Unless it were
    // cancelled, the next test's pick would end at once as a second one. Members of derived
    // fixtures, the layer among them, are already gone when this runs.
    ~MediaPickerTest() override { picker.cancel(); }

    // Gives a file the wanted size without writing a picture into it, so it serves tests on names
    // and sizes but not on thumbnails. The name may contain a folder, which has to exist already.
    QUrl makeFile(const QString& name, qint64 size)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(size);
        return QUrl::fromLocalFile(f.fileName());
    }

    MediaPicker& picker = MediaPicker::instance();
    QTemporaryDir dir;
};

TEST_F(MediaPickerTest, PicturesComeBackWithTheLimitsApplied)
{
    const QUrl small = makeFile(u"small.jpg"_s, 1000);
    const QUrl exact = makeFile(u"exact.png"_s, MediaLimits::kMaxPictureBytes);
    const QUrl large = makeFile(u"large.jpg"_s, MediaLimits::kMaxPictureBytes + 1);
    const QUrl text = makeFile(u"notes.txt"_s, 10);

    // The task runs up to its first wait within the call, so the request is open as soon as the
    // call returns and the next line can look at it without turning the event loop.
    auto task = picker.pickPictures(u"Pictures"_s, 0);
    ASSERT_TRUE(picker.openRequest());
    // A copy, because answering closes the request and the id is still needed for the answer.
    const MediaPicker::Request request = *picker.openRequest();
    EXPECT_TRUE(request.multiple);
    ASSERT_EQ(request.nameFilters.size(), 1);
    EXPECT_TRUE(request.nameFilters[0].contains(u"*.jpg"_s));
    EXPECT_FALSE(request.nameFilters[0].contains(u"*.mp4"_s));

    // One dialog at a time: a second pick meanwhile ends at once.
    const VideoPick meanwhile = test::awaitTask(picker.pickVideo(u"Video"_s), 1s);
    EXPECT_TRUE(meanwhile.cancelled);
    EXPECT_EQ(picker.openRequest()->id, request.id);

    // The answer mixes good and refused files, with a good one last, so going on after a refusal
    // is covered too. The picture of exactly the maximum size is taken and the one a byte larger
    // is not.
    picker.answer(request.id, {small, large, text, exact});
    const PicturePick pick = test::awaitTask(std::move(task));
    EXPECT_EQ(pick.accepted, (QStringList{small.toLocalFile(), exact.toLocalFile()}));
    EXPECT_EQ(pick.tooLarge, QStringList{large.toLocalFile()});
    EXPECT_EQ(pick.wrongType, QStringList{text.toLocalFile()});
    EXPECT_FALSE(picker.openRequest());

    // With nine chosen the dialog does not open at all.
    const PicturePick full = test::awaitTask(picker.pickPictures(u"Pictures"_s, 9), 1s);
    EXPECT_TRUE(full.alreadyFull);
    EXPECT_FALSE(picker.openRequest());
}

TEST_F(MediaPickerTest, OneVideoOfAVideoType)
{
    const QUrl clip = makeFile(u"clip.mp4"_s, 2000);
    const QUrl picture = makeFile(u"picture.jpg"_s, 10);
    struct Case
    {
        const char* name;
        QList<QUrl> answer;
        std::optional<QString> path;
        bool wrongType;
        bool cancelled;
    };
    // An empty answer means cancelled, while a file that cannot be used sets `wrongType` and
    // leaves `path` empty. The two are told apart so that a caller can explain the second and keep
    // quiet about the first.
    const Case cases[] = {
        {"a video", {clip}, clip.toLocalFile(), false, false},
        {"a picture instead", {picture}, std::nullopt, true, false},
        {"a remote address", {QUrl(u"https://example.org/clip.mp4"_s)}, std::nullopt, true, false},
        {"cancelled", {}, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = picker.pickVideo(u"Video"_s);
        ASSERT_TRUE(picker.openRequest());
        EXPECT_FALSE(picker.openRequest()->multiple);
        EXPECT_TRUE(picker.openRequest()->nameFilters.value(0).contains(u"*.mp4"_s));
        // Answering closes the request, so the next round of the loop can open its own. A request
        // left open would make that pick return as cancelled before its dialog was asked for.
        picker.answer(picker.openRequest()->id, c.answer);
        const VideoPick pick = test::awaitTask(std::move(task));
        EXPECT_EQ(pick.path, c.path);
        EXPECT_EQ(pick.wrongType, c.wrongType);
        EXPECT_EQ(pick.cancelled, c.cancelled);
    }
}

TEST_F(MediaPickerTest, TheLayerOpensTheDialogAndReportsACancel)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQuickWindow window;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Nestvale\nMediaPickerLayer { anchors.fill: parent }\n",
                      QUrl(u"qrc:/piece-test/layer.qml"_s));
    // The pointer owns the layer, and setting the parent item below only places it in the window.
    // Being declared after the window and the engine, it is destroyed before both.
    std::unique_ptr<QQuickItem> layer(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(layer, nullptr) << component.errorString().toStdString();
    layer->setParentItem(window.contentItem());
    window.show();
    // The dialog is built at the first request.
    EXPECT_EQ(layer->findChild<QObject*>(u"mediaFileDialog"_s), nullptr);

    auto task = picker.pickPictures(u"Pictures"_s, 2);
    QObject* dialog = nullptr;
    // The layer reacts to the request through the event loop, so the dialog has to be looked up
    // again on each try. It is compared with the request while the task is still waiting, since
    // the request is gone once it is settled.
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = layer->findChild<QObject*>(u"mediaFileDialog"_s);
        return dialog && dialog->property("visible").toBool();
    }, 2s));
    EXPECT_EQ(dialog->property("title").toString(), u"Pictures"_s);
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), picker.openRequest()->nameFilters);

    // The dialog is a QML object without a C++ type here, so its method is called by name.
    // Rejecting has to reach the picker through the layer, or the awaited task below would run
    // into its limit.
    QMetaObject::invokeMethod(dialog, "reject");
    const PicturePick pick = test::awaitTask(std::move(task), 2s);
    EXPECT_TRUE(pick.cancelled);
    EXPECT_TRUE(pick.accepted.isEmpty());
}

class FileChooserTest : public MediaPickerTest
{
protected:
    void SetUp() override
    {
        // The app's tables answer qsTr, as in the app.
        Translations& i18n = Translations::instance();
        i18n.install(AppTranslations::keys(), AppTranslations::defaultLocale(), AppTranslations::fallbackLocale());
        i18n.attach(*QCoreApplication::instance());
        engine.addImportPath(u"qrc:/"_s);
        // The width is that of a phone. The row checks need it, because a long file name and the
        // details beside it could collide only in a narrow list.
        window.resize(420, 820);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Nestvale\nMediaPickerLayer { anchors.fill: parent }\n",
                          QUrl(u"qrc:/piece-test/layer.qml"_s));
        layer.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(layer, nullptr) << component.errorString().toStdString();
        layer->setParentItem(window.contentItem());
        window.show();
        // Clicks and keys are sent to this window by position and focus, so it has to be on screen
        // before a test body begins. An assertion that fails in SetUp keeps the body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The tables are attached to the application object, which lives on after the test, so they
    // are taken off again here.
    void TearDown() override { Translations::instance().detach(); }
    /// The open dialog, once it shows; it is the app's own chooser here.
    QObject* openDialog()
    {
        QObject* dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            dialog = layer->findChild<QObject*>(u"mediaFileDialog"_s);
            // `opened` turns true once the opening transition is over, while `visible` is true
            // from its start. Waiting for it keeps clicks from landing on a dialog still moving.
            // On a timeout the failure is recorded and whatever was found last is returned,
            // possibly null.
            return dialog && dialog->property("opened").toBool();
        }, 2s));
        return dialog;
    }
    // The search begins at the window's content item and not at the layer, because an open popup
    // is shown in the window's overlay, outside the layer's own items.
    QQuickItem* shown(const QString& name) const { return find(window.contentItem(), name); }
    // Depth first, and the first visible match wins. Visibility includes that of the parents, so
    // items in a hidden dialog do not count. A list creates rows only near its view, so null can
    // mean that a row is scrolled far away and not that the folder lacks the file.
    static QQuickItem* find(QQuickItem* root, const QString& name)
    {
        if (root->objectName() == name && root->isVisible()) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* hit = find(child, name)) return hit;
        }
        return nullptr;
    }
    void click(QQuickItem* item, Qt::KeyboardModifiers modifiers = {})
    {
        // An assertion here leaves only this function; the test that called it goes on with the
        // failure recorded.
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, modifiers, centre.toPoint());
        // Gives the event loop a moment to carry out what the click set off, so that callers can
        // read the result straight away.
        test::spin(30ms);
    }
    /// Whether two items' boxes overlap on the window.
    static bool overlap(QQuickItem* a, QQuickItem* b)
    {
        // Both boxes are brought into the scene's coordinates, as the items may have different
        // parents. Boxes that merely share an edge do not count as overlapping.
        return a->mapRectToScene(a->boundingRect()).intersects(b->mapRectToScene(b->boundingRect()));
    }

    // The order matters on the way out: members are destroyed last to first, so the layer goes
    // before the window it is shown in and the engine that made it.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> layer;
};

TEST_F(FileChooserTest, WithoutADesktopChooserTheAppsOwnPicksSeveralFilesInTheAppsLanguage)
{
    // With a desktop chooser the layer would have another dialog to open, and none of the item
    // names looked up below would exist.
    ASSERT_FALSE(picker.desktopChooser()) << "no desktop answers under the test platform";
    const test::ScopedLocale hongKong(AppLocale(u"zh"_s, u"HK"_s));
    QDir(dir.path()).mkdir(u"album"_s);
    const QUrl first = makeFile(u"first.jpg"_s, 2000);
    const QUrl second = makeFile(u"second-picture-with-a-rather-long-name-from-a-camera.png"_s, 5000);
    makeFile(u"notes.txt"_s, 10);

    auto task = picker.pickPictureFiles(u"選擇圖片"_s);
    QObject* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Set once the dialog is open, because opening chooses a folder itself: the last one used or
    // the pictures folder. The listing then loads on its own time, hence the wait for a known row.
    dialog->setProperty("folder", QUrl::fromLocalFile(dir.path()));
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_first.jpg"_s) != nullptr; }, 2s));
    auto* dialogItem = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(dialogItem, nullptr);

    // Only the filter's files, after the folders; each row's name and its
    // size and date stand apart, within a phone-wide window.
    EXPECT_NE(shown(u"chooserEntry_album"_s), nullptr);
    EXPECT_EQ(shown(u"chooserEntry_notes.txt"_s), nullptr);
    QQuickItem* row = shown(u"chooserEntry_second-picture-with-a-rather-long-name-from-a-camera.png"_s);
    ASSERT_NE(row, nullptr);
    QQuickItem* details = find(row, u"chooserDetails"_s);
    ASSERT_NE(details, nullptr);
    EXPECT_LE(row->mapRectToScene(row->boundingRect()).right(), window.width());
    // The text item's class is private to Qt Quick, so labels are recognised by class name. The
    // details are left out of the comparison, since they would overlap themselves.
    for (QQuickItem* label : row->findChildren<QQuickItem*>()) {
        if (label != details && label->inherits("QQuickText") && label->isVisible()) {
            EXPECT_FALSE(overlap(label, details)) << label->property("text").toString().toStdString();
            EXPECT_LE(label->mapRectToScene(label->boundingRect()).right(),
                      row->mapRectToScene(row->boundingRect()).right());
        }
    }
    EXPECT_EQ(shown(u"chooserOpen"_s)->property("text").toString(), u"打開"_s);
    EXPECT_EQ(shown(u"chooserCancel"_s)->property("text").toString(), u"取消"_s);
    EXPECT_FALSE(shown(u"chooserOpen"_s)->isEnabled()) << "nothing ticked yet";

    // A tap ticks, a Ctrl-click too; both come back in the order ticked.
    click(row);
    click(shown(u"chooserEntry_first.jpg"_s), Qt::ControlModifier);
    EXPECT_EQ(shown(u"chooserOpen"_s)->property("text").toString(), u"打開 (2)"_s);
    click(shown(u"chooserOpen"_s));
    EXPECT_EQ(test::awaitTask(std::move(task), 2s), (QStringList{second.toLocalFile(), first.toLocalFile()}));

    // The next pick opens where this one was, with nothing ticked; a folder
    // opens with a tap and Backspace goes back up.
    auto next = picker.pickPictureFiles(u"選擇圖片"_s);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(dir.path()));
    EXPECT_FALSE(shown(u"chooserOpen"_s)->isEnabled()) << "nothing ticked from the last pick";
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_album"_s) != nullptr; }, 2s));
    click(shown(u"chooserEntry_album"_s));
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(dir.filePath(u"album"_s)));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"chooserEmpty"_s) != nullptr; }, 2s));
    QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_TRUE(test::waitUntil(
        [&] { return dialog->property("folder").toUrl() == QUrl::fromLocalFile(dir.path()); }, 2s));
    // Escape settles the pick as cancelled, and for this kind of pick that is an empty list.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(next), 2s).isEmpty());
}

TEST_F(FileChooserTest, PictureRowsShowThumbnailsMadeWhileTheChooserGoesOn)
{
    // The photo is the only readable picture here. The empty file has a picture's name and passes
    // the filter without holding an image, and the clip stays out of sight until a video is
    // picked.
    writeJpeg(dir.filePath(u"photo.jpg"_s), {4000, 3000});
    makeFile(u"unreadable.jpg"_s, 0);
    makeFile(u"clip.mp4"_s, 100);
    MadeLog log;
    // Has to come before the pick, because a worker may report as soon as the rows appear.
    log.hold();
    // Rows are looked up on every call, as the list may build them again at any time. An empty
    // name means that the row or its icon is not on show.
    const auto icon = [&](const QString& row) {
        QQuickItem* entry = shown(u"chooserEntry_"_s + row);
        QQuickItem* kind = entry ? find(entry, u"chooserKind"_s) : nullptr;
        return kind ? kind->property("name").toString() : QString();
    };
    const auto thumbnail = [&](const QString& row) {
        QQuickItem* entry = shown(u"chooserEntry_"_s + row);
        return entry ? find(entry, u"chooserThumbnail"_s) : nullptr;
    };

    auto task = picker.pickPictureFiles(u"選擇圖片"_s);
    QObject* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setProperty("folder", QUrl::fromLocalFile(dir.path()));
    // The rows are there, each with its kind's icon, while the worker is
    // still held on the photo; the window goes on drawing and taking keys.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_unreadable.jpg"_s) != nullptr; }, 2s));
    // A count of 1 shows that the worker has made the thumbnail and now stands at the gate. The
    // missing thumbnail below is therefore certain, and not just a matter of looking too early.
    ASSERT_TRUE(test::waitUntil([&] { return log.count(dir.filePath(u"photo.jpg"_s)) == 1; }, 5s));
    EXPECT_EQ(icon(u"photo.jpg"_s), u"image"_s);
    EXPECT_EQ(thumbnail(u"photo.jpg"_s), nullptr);
    // The spy starts only now, so frames drawn earlier do not count. End moves the place in the
    // list, which gives the window something to draw.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_TRUE(test::waitUntil([&] { return frames.count() > 0; }, 2s)) << "the window is not held";
    EXPECT_NE(shown(u"chooserPlace"_s), nullptr);

    log.release();
    EXPECT_TRUE(test::waitUntil([&] { return thumbnail(u"photo.jpg"_s) != nullptr; }, 5s));
    EXPECT_TRUE(log.allOffTheInterfaceThread());
    // A picture no reader can read keeps its icon, without a warning.
    test::waitUntil([] { return FileThumbnails::instance().idle(); }, 5s);
    test::spin(50ms);
    EXPECT_EQ(thumbnail(u"unreadable.jpg"_s), nullptr);
    EXPECT_EQ(icon(u"unreadable.jpg"_s), u"image"_s);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).isEmpty());

    // The next pick in this folder shows the kept thumbnail, made no more.
    auto again = picker.pickPictureFiles(u"選擇圖片"_s);
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return thumbnail(u"photo.jpg"_s) != nullptr; }, 5s));
    // The log has run since before the first pick, so a count still at 1 means the thumbnail was
    // kept while the chooser was closed.
    EXPECT_EQ(log.count(dir.filePath(u"photo.jpg"_s)), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(again), 2s).isEmpty());

    // A video's row shows a video's icon.
    auto video = picker.pickVideo(u"選擇影片"_s);
    ASSERT_NE(openDialog(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_clip.mp4"_s) != nullptr; }, 2s));
    EXPECT_EQ(icon(u"clip.mp4"_s), u"movie"_s);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(video), 2s).cancelled);
}

/// The app's own chooser by keyboard alone, on a folder of a few folders and
/// enough pictures to page through.
class FileChooserKeysTest : public FileChooserTest
{
protected:
    void SetUp() override
    {
        FileChooserTest::SetUp();
        // With folders first and case ignored the list reads album, Beta, apple.jpg, apricot.png,
        // banana.jpg, Blueberry.jpg, cherry.jpg, then photo_00.jpg to photo_29.jpg. Many steps
        // below rely on this order. The capital letters are there because a comparison by
        // character code would put them ahead of the small ones.
        for (const char* name : {"album", "Beta"})
            QDir(dir.path()).mkdir(QString::fromLatin1(name));
        for (const char* name : {"apple.jpg", "apricot.png", "banana.jpg", "Blueberry.jpg", "cherry.jpg"})
            makeFile(QString::fromLatin1(name), 100);
        for (int i = 0; i < 30; ++i)
            makeFile(u"photo_%1.jpg"_s.arg(i, 2, 10, QChar(u'0')), 100);
        makeFile(u"notes.txt"_s, 10);
    }
    /// Opens a pick of several pictures on the test's folder.
    QObject* openOnFolder(QCoro::Task<QStringList>& task, const QString& folder = {})
    {
        task = picker.pickPictureFiles(u"選擇圖片"_s);
        QObject* dialog = openDialog();
        if (!dialog) return nullptr;
        const QString shownFolder = folder.isEmpty() ? dir.path() : folder;
        dialog->setProperty("folder", QUrl::fromLocalFile(shownFolder));
        // The place must be on this folder's listing, not still on the one
        // the chooser opened with.
        EXPECT_TRUE(test::waitUntil(
            [&] { return !place().isEmpty() && QFileInfo::exists(QDir(shownFolder).filePath(place())); }, 2s))
            << "the list takes the keyboard at once";
        return dialog;
    }
    /// The entry the keyboard's place is drawn on.
    QString place() const
    {
        // The mark is a child of the row it stands on, so the row's object name without its prefix
        // is the entry's file name. The result is empty when no mark is shown.
        QQuickItem* mark = shown(u"chooserPlace"_s);
        return mark ? mark->parentItem()->objectName().mid(u"chooserEntry_"_s.size()) : QString();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&window, key, modifiers);
        test::spin(10ms);
    }
    /// Types the text key by key, as a keyboard would (Latin-1 only).
    void typeKeys(const QString& text)
    {
        // There is no pause between the keys, so the chooser takes them as one name being typed.
        // The event loop gets its turn after the last key.
        for (QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
        test::spin(10ms);
    }
};

TEST_F(FileChooserKeysTest, ArrowsHomeEndPagesAndTypedLettersMoveThePlace)
{
    QCoro::Task<QStringList> task;
    QObject* dialog = openOnFolder(task);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(place(), u"album"_s) << "the first entry at first";
    EXPECT_EQ(shown(u"chooserEntry_notes.txt"_s), nullptr) << "the filter's files only";

    // Folders first, then files, names compared without regard to case.
    struct Step
    {
        const char* what;
        std::vector<Qt::Key> keys;
        QString typed;
        QString place;
    };
    // Each step goes on from where the one before it ended, so the order of the rows matters. From
    // album a "b" finds Beta, another skips the two names with "a" and finds banana.jpg, and a
    // third Blueberry.jpg. "photo_1" passes photo_00.jpg to photo_09.jpg and stops at
    // photo_10.jpg, the first name it fits.
    const Step steps[] = {
        {"down", {Qt::Key_Down}, {}, u"Beta"_s},
        {"down again", {Qt::Key_Down}, {}, u"apple.jpg"_s},
        {"up", {Qt::Key_Up}, {}, u"Beta"_s},
        {"up at the top stays", {Qt::Key_Home, Qt::Key_Up}, {}, u"album"_s},
        {"end", {Qt::Key_End}, {}, u"photo_29.jpg"_s},
        {"down at the end stays", {Qt::Key_Down}, {}, u"photo_29.jpg"_s},
        {"home", {Qt::Key_Home}, {}, u"album"_s},
        {"page down and back up", {Qt::Key_PageDown, Qt::Key_PageUp}, {}, u"album"_s},
        {"a letter: the next name with it", {Qt::Key_Home}, u"b"_s, u"Beta"_s},
        {"the same letter again: the one after", {}, u"b"_s, u"banana.jpg"_s},
        {"and again", {}, u"b"_s, u"Blueberry.jpg"_s},
        {"letters typed together make one prefix", {Qt::Key_Home}, u"apr"_s, u"apricot.png"_s},
        {"an upper-case prefix too", {Qt::Key_Home}, u"CH"_s, u"cherry.jpg"_s},
        {"a name none starts with leaves the place", {Qt::Key_Home, Qt::Key_Down}, u"zz"_s, u"Beta"_s},
        {"digits within a name", {Qt::Key_Home}, u"photo_1"_s, u"photo_10.jpg"_s},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (Qt::Key key : step.keys)
            press(key);
        typeKeys(step.typed);
        EXPECT_EQ(place(), step.place);
    }

    // Page Down moves by a screenful, kept in view.
    press(Qt::Key_Home);
    press(Qt::Key_PageDown);
    const QString paged = place();
    // Seven entries come before the first photo, so a page has to move by at least seven rows to
    // land on one.
    EXPECT_TRUE(paged.startsWith(u"photo_"_s)) << paged.toStdString();
    QQuickItem* row = shown(u"chooserEntry_"_s + paged);
    QQuickItem* list = shown(u"chooserList"_s);
    ASSERT_TRUE(row && list);
    EXPECT_TRUE(list->mapRectToScene(list->boundingRect()).contains(row->mapRectToScene(row->boundingRect())));

    // After a pause a letter starts a new name ("ba" would be banana).
    press(Qt::Key_Home);
    typeKeys(u"b"_s);
    // Longer than the pause after which the typed letters are forgotten. The "b" has left the
    // place on Beta, and a fresh "a" looks from there and finds apple.jpg.
    test::spin(1200ms);
    typeKeys(u"a"_s);
    EXPECT_EQ(place(), u"apple.jpg"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).isEmpty());
}

TEST_F(FileChooserKeysTest, SpaceTicksEnterOpensFoldersAndFilesBackspaceGoesUpToTheFolderLeft)
{
    QCoro::Task<QStringList> task;
    QObject* dialog = openOnFolder(task);
    ASSERT_NE(dialog, nullptr);
    // The inner folder and its picture are made only now, once the dialog is open. Each level
    // holds exactly one entry, so the place can be predicted on the way down.
    QDir(dir.path()).mkpath(u"album/inner"_s);
    const QString innerPicture = dir.filePath(u"album/inner/deep.jpg"_s);
    QFile(innerPicture).open(QIODevice::WriteOnly);

    // The up button is a real button that Tab reaches, so Enter presses it.
    QQuickItem* up = shown(u"chooserUp"_s);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->inherits("QQuickAbstractButton"));
    EXPECT_TRUE(up->activeFocusOnTab());

    // Space ticks and unticks; the button counts what is ticked.
    typeKeys(u"ch"_s);
    press(Qt::Key_Space);
    EXPECT_EQ(shown(u"chooserOpen"_s)->property("text").toString(), u"打開 (1)"_s);
    press(Qt::Key_Space);
    EXPECT_FALSE(shown(u"chooserOpen"_s)->isEnabled());
    // cherry.jpg is ticked again before banana.jpg, so it comes first in the result. Both ticks
    // also have to outlast the visit to the other folders that follows.
    press(Qt::Key_Space);
    typeKeys(u"ban"_s);
    press(Qt::Key_Space);
    EXPECT_EQ(shown(u"chooserOpen"_s)->property("text").toString(), u"打開 (2)"_s);

    // Enter opens a folder, Backspace goes back up with the place on it.
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    // Opening a folder loads its listing through the event loop, so each key waits for the place
    // to arrive before the next is sent. Sent too early, Return would act on the old listing.
    EXPECT_TRUE(test::waitUntil([&] { return place() == u"inner"_s; }, 2s));
    press(Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return place() == u"deep.jpg"_s; }, 2s));
    press(Qt::Key_Backspace);
    EXPECT_TRUE(test::waitUntil([&] { return place() == u"inner"_s; }, 2s));
    // Alt and Up does the same as Backspace: one folder up, with the place on the folder just
    // left.
    press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(test::waitUntil([&] { return place() == u"album"_s; }, 2s));
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(dir.path()));

    // Enter on a file opens it with those ticked before it, in that order.
    typeKeys(u"apr"_s);
    // Qt::Key_Enter is the key on the number pad and Qt::Key_Return the main one, so the two are
    // tried in different places. The file under the place need not be ticked; it is added after
    // those that are.
    press(Qt::Key_Enter);
    EXPECT_EQ(test::awaitTask(std::move(task), 2s),
              (QStringList{dir.filePath(u"cherry.jpg"_s), dir.filePath(u"banana.jpg"_s), dir.filePath(u"apricot.png"_s)}));

    // In a pick of one, Enter on a file opens that file alone.
    auto one = picker.pickPicture(u"頭像"_s);
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return !place().isEmpty(); }, 2s));
    typeKeys(u"bl"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(test::awaitTask(std::move(one), 2s), std::optional(dir.filePath(u"Blueberry.jpg"_s)));
}

TEST_F(FileChooserKeysTest, ATypedPathOpensAFolderOrAFileAndAWrongOneChangesNothing)
{
    QCoro::Task<QStringList> task;
    QObject* dialog = openOnFolder(task);
    ASSERT_NE(dialog, nullptr);
    const QUrl start = QUrl::fromLocalFile(dir.path());
    QQuickItem* path = shown(u"chooserPath"_s);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->property("text").toString(), dir.path()) << "the field shows the folder on view";
    const auto typePath = [&](const QString& text) {
        // Selecting everything first makes the typed text replace what the field shows. Without it
        // the keys would add to the folder's path or to the path refused before.
        path->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(path, "selectAll");
        typeKeys(text);
        press(Qt::Key_Return);
    };

    // What does not lead anywhere is told, and the folder stays.
    struct Refused
    {
        const char* what;
        QString typed;
        QString message;
    };
    const Refused refused[] = {
        {"no such path", u"missing/nowhere"_s, u"此路徑沒有檔案或資料夾"_s},
        {"a file the filter leaves out", dir.filePath(u"notes.txt"_s), u"此檔案不是所選的類型"_s},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        typePath(r.typed);
        QQuickItem* message = shown(u"chooserPathError"_s);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString(), r.message);
        EXPECT_EQ(dialog->property("folder").toUrl(), start);
        EXPECT_EQ(path->property("text").toString(), r.typed) << "the typed path stays to be put right";
        EXPECT_TRUE(dialog->property("opened").toBool());
    }
    // Escape in the field puts the folder's path back; the dialog stays.
    press(Qt::Key_Escape);
    EXPECT_EQ(path->property("text").toString(), dir.path());
    EXPECT_EQ(shown(u"chooserPathError"_s), nullptr);
    EXPECT_TRUE(dialog->property("opened").toBool());

    // A folder, relative to the one on view: the list takes the keyboard again.
    typePath(u"album"_s);
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(dir.filePath(u"album"_s)));
    EXPECT_EQ(path->property("text").toString(), dir.filePath(u"album"_s));
    // No name begins with "x", so the list ignores the key. Had the field kept the keyboard, the
    // letter would show up in its text.
    typeKeys(u"x"_s);
    EXPECT_EQ(path->property("text").toString(), dir.filePath(u"album"_s)) << "keys go to the list";

    // "/" in the list starts a path; a file's path opens that file.
    const QString picture = dir.filePath(u"cherry.jpg"_s);
    // The keys go to the list, whose first one is the slash that moves the keyboard to the field.
    // The path must still arrive whole, slash included, or it would not lead to the file.
    typeKeys(picture);
    EXPECT_TRUE(path->hasActiveFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(test::awaitTask(std::move(task), 2s), QStringList{picture});
}

TEST_F(FileChooserKeysTest, ThePlaceStaysOnItsEntryWhenTheFolderChangesOnDisk)
{
    QCoro::Task<QStringList> task;
    QObject* dialog = openOnFolder(task);
    ASSERT_NE(dialog, nullptr);
    typeKeys(u"cherry"_s);
    ASSERT_EQ(place(), u"cherry.jpg"_s);

    // A file comes before it, another folder after it: the place stays.
    makeFile(u"aardvark.jpg"_s, 10);
    QDir(dir.path()).mkdir(u"zebra"_s);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_aardvark.jpg"_s) != nullptr; }, 5s));
    // The row is on show, but further updates of the listing may still come in. The short wait
    // lets them arrive, so that a place which jumps late is noticed.
    test::spin(100ms);
    EXPECT_EQ(place(), u"cherry.jpg"_s);
    press(Qt::Key_Down);
    EXPECT_EQ(place(), u"photo_00.jpg"_s);

    // The entry itself goes: the place stays where it was, on the next one.
    QFile::remove(dir.filePath(u"photo_00.jpg"_s));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"chooserEntry_photo_00.jpg"_s) == nullptr; }, 5s));
    test::spin(100ms);
    // With its entry gone the place can only be kept by row, and photo_01.jpg has moved up into
    // that row.
    EXPECT_EQ(place(), u"photo_01.jpg"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).isEmpty());
}

TEST_F(FileChooserKeysTest, TheNextPickOpensInTheLastFolderWhileItIsThere)
{
    // Gives the folder an entry, as `openOnFolder` waits for a place that only a filled listing
    // has.
    makeFile(u"album/inside.jpg"_s, 10);
    QCoro::Task<QStringList> task;
    QObject* dialog = openOnFolder(task, dir.filePath(u"album"_s));
    ASSERT_NE(dialog, nullptr);
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).isEmpty());

    auto again = picker.pickPictureFiles(u"選擇圖片"_s);
    ASSERT_NE(openDialog(), nullptr);
    // `dialog` comes from the first pick and still serves here: the layer keeps its dialog and
    // opens the same one again.
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(dir.filePath(u"album"_s)));
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(again), 2s).isEmpty());

    // Gone since: the pictures folder (or home, without one).
    QDir(dir.filePath(u"album"_s)).removeRecursively();
    auto gone = picker.pickPictureFiles(u"選擇圖片"_s);
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_EQ(dialog->property("folder").toUrl(), picker.startFolder());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Whether a pictures folder exists depends on the machine, so the expected folder is worked
    // out here by the same rule and not written down.
    EXPECT_EQ(picker.startFolder().toLocalFile(), QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(gone), 2s).isEmpty());
}

TEST(MediaPickerPaths, ATypedPathIsReadAgainstTheFolderOnView)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"album/inner"_s);
    QFile(dir.filePath(u"album/a.jpg"_s)).open(QIODevice::WriteOnly);
    const QUrl album = QUrl::fromLocalFile(dir.filePath(u"album"_s));
    struct Case
    {
        QString typed;
        QString kind;
        QString path;
    };
    // An empty text means the folder on view, and blanks around a path and a slash at its end are
    // dropped. Absolute paths and file URLs stand by themselves, while ".." and plain names are
    // read from the album. A path that leads nowhere is given back in full with the kind "none".
    const Case cases[] = {
        {u""_s, u"folder"_s, dir.filePath(u"album"_s)},
        {u"inner"_s, u"folder"_s, dir.filePath(u"album/inner"_s)},
        {u"  inner/  "_s, u"folder"_s, dir.filePath(u"album/inner"_s)},
        {u".."_s, u"folder"_s, dir.path()},
        {u"a.jpg"_s, u"file"_s, dir.filePath(u"album/a.jpg"_s)},
        {dir.filePath(u"album/a.jpg"_s), u"file"_s, dir.filePath(u"album/a.jpg"_s)},
        {QUrl::fromLocalFile(dir.filePath(u"album/a.jpg"_s)).toString(), u"file"_s, dir.filePath(u"album/a.jpg"_s)},
        {u"~"_s, u"folder"_s, QDir::homePath()},
        {u"b.jpg"_s, u"none"_s, dir.filePath(u"album/b.jpg"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QVariantMap found = MediaPicker::instance().locatePath(c.typed, album).toMap();
        EXPECT_EQ(found.value(u"kind"_s).toString(), c.kind);
        EXPECT_EQ(found.value(u"url"_s).toUrl(), QUrl::fromLocalFile(c.path));
    }
}

TEST(DesktopFileDialogsTest, ThePortalIsUsedWhereItServesTheDesktopsFileChooser)
{
    QTemporaryDir data;
    QDir root(data.path());
    // Creates the folders above the file as needed, so the data folder can be laid out like a real
    // one by paths alone.
    const auto write = [&](const QString& path, const QByteArray& text) {
        root.mkpath(QFileInfo(root.filePath(path)).path());
        QFile f(root.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(u"xdg-desktop-portal/portals/kde.portal"_s,
          "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
          "Interfaces=org.freedesktop.impl.portal.FileChooser;org.freedesktop.impl.portal.Settings;\nUseIn=KDE\n");
    write(u"xdg-desktop-portal/portals/wlr.portal"_s,
          "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.wlr\n"
          "Interfaces=org.freedesktop.impl.portal.Screenshot;\nUseIn=wlroots;sway\n");
    const QStringList dirs{data.path()};
    // Without the portal service itself, no portal answers.
    EXPECT_FALSE(desktopfiledialogs::portalServesFileChooser("KDE", dirs));
    write(u"dbus-1/services/org.freedesktop.portal.Desktop.service"_s, "[D-BUS Service]\n");

    struct Case
    {
        const char* desktops;
        bool portal;
        bool gtk;
    };
    // The desktops come as a list parted by colons, compared without regard to case, and one match
    // is enough: "ubuntu:KDE" is served through KDE. A match must also offer the FileChooser
    // interface, which is why sway gets no portal although its description names it. GNOME and
    // XFCE are in neither description, so for them only the GTK answer is true.
    const Case cases[] = {
        {"KDE", true, false},
        {"kde", true, false},
        {"ubuntu:KDE", true, false},
        {"sway", false, false},   // its portal offers no file chooser
        {"GNOME", false, true},   // Qt's GTK integration gives GTK's chooser
        {"ubuntu:GNOME", false, true},
        {"XFCE", false, true},
        {"", false, false},       // no desktop: the app's own chooser
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktops);
        EXPECT_EQ(desktopfiledialogs::portalServesFileChooser(c.desktops, dirs), c.portal);
        EXPECT_EQ(desktopfiledialogs::gtkDesktop(c.desktops), c.gtk);
    }
}

} // namespace
