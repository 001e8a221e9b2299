// The media picker: the limits on what was picked, the awaitable service,
// and the dialog layer that answers it.
#include "platform/i18n/app_locale.h"
#include "platform/i18n/app_translations.h"
#include "platform/i18n/translations.h"
#include "platform/media/desktop_file_dialogs.h"
#include "platform/media/media_picker.h"
#include "support/async.h"
#include "support/scoped_locale.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QTest>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

PickedFile file(const char* path, std::optional<qint64> size)
{
    return PickedFile{QString::fromLatin1(path), size};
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
    EXPECT_FALSE(MediaLimits::videoTooLong(180'000));
    EXPECT_FALSE(MediaLimits::videoTooLong(180'999));
    EXPECT_TRUE(MediaLimits::videoTooLong(181'000));
    EXPECT_TRUE(MediaLimits::isVideo(u"/v/clip.MP4"_s));
    EXPECT_FALSE(MediaLimits::isVideo(u"/v/clip.jpg"_s));
    EXPECT_EQ(MediaLimits::nameFilter(u"Pictures"_s, {u"jpg"_s, u"png"_s}),
              u"Pictures (*.jpg *.JPG *.png *.PNG)"_s);
}

class MediaPickerTest : public ::testing::Test
{
protected:
    ~MediaPickerTest() override { picker.cancel(); }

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

    auto task = picker.pickPictures(u"Pictures"_s, 0);
    ASSERT_TRUE(picker.openRequest());
    const MediaPicker::Request request = *picker.openRequest();
    EXPECT_TRUE(request.multiple);
    ASSERT_EQ(request.nameFilters.size(), 1);
    EXPECT_TRUE(request.nameFilters[0].contains(u"*.jpg"_s));
    EXPECT_FALSE(request.nameFilters[0].contains(u"*.mp4"_s));

    // One dialog at a time: a second pick meanwhile ends at once.
    const VideoPick meanwhile = test::awaitTask(picker.pickVideo(u"Video"_s), 1s);
    EXPECT_TRUE(meanwhile.cancelled);
    EXPECT_EQ(picker.openRequest()->id, request.id);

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
    std::unique_ptr<QQuickItem> layer(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(layer, nullptr) << component.errorString().toStdString();
    layer->setParentItem(window.contentItem());
    window.show();
    // The dialog is built at the first request.
    EXPECT_EQ(layer->findChild<QObject*>(u"mediaFileDialog"_s), nullptr);

    auto task = picker.pickPictures(u"Pictures"_s, 2);
    QObject* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = layer->findChild<QObject*>(u"mediaFileDialog"_s);
        return dialog && dialog->property("visible").toBool();
    }, 2s));
    EXPECT_EQ(dialog->property("title").toString(), u"Pictures"_s);
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), picker.openRequest()->nameFilters);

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
        window.resize(420, 820);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Nestvale\nMediaPickerLayer { anchors.fill: parent }\n",
                          QUrl(u"qrc:/piece-test/layer.qml"_s));
        layer.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(layer, nullptr) << component.errorString().toStdString();
        layer->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { Translations::instance().detach(); }
    /// The open dialog, once it shows; it is the app's own chooser here.
    QObject* openDialog()
    {
        QObject* dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            dialog = layer->findChild<QObject*>(u"mediaFileDialog"_s);
            return dialog && dialog->property("opened").toBool();
        }, 2s));
        return dialog;
    }
    QQuickItem* shown(const QString& name) const { return find(window.contentItem(), name); }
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
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, modifiers, centre.toPoint());
        test::spin(30ms);
    }
    /// Whether two items' boxes overlap on the window.
    static bool overlap(QQuickItem* a, QQuickItem* b)
    {
        return a->mapRectToScene(a->boundingRect()).intersects(b->mapRectToScene(b->boundingRect()));
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> layer;
};

TEST_F(FileChooserTest, WithoutADesktopChooserTheAppsOwnPicksSeveralFilesInTheAppsLanguage)
{
    ASSERT_FALSE(picker.desktopChooser()) << "no desktop answers under the test platform";
    const test::ScopedLocale hongKong(AppLocale(u"zh"_s, u"HK"_s));
    QDir(dir.path()).mkdir(u"album"_s);
    const QUrl first = makeFile(u"first.jpg"_s, 2000);
    const QUrl second = makeFile(u"second-picture-with-a-rather-long-name-from-a-camera.png"_s, 5000);
    makeFile(u"notes.txt"_s, 10);

    auto task = picker.pickPictureFiles(u"選擇圖片"_s);
    QObject* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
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
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::awaitTask(std::move(next), 2s).isEmpty());
}

TEST(DesktopFileDialogsTest, ThePortalIsUsedWhereItServesTheDesktopsFileChooser)
{
    QTemporaryDir data;
    QDir root(data.path());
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
