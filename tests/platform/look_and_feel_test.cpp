// The theme, the icon font and the network image item, each opened in a
// window of its own under the offscreen platform.
#include "platform/i18n/app_locale.h"
#include "platform/i18n/translations.h"
#include "platform/icons/icon_font.h"
#include "platform/images/network_images.h"
#include "support/async.h"
#include "support/pictures.h"
#include "support/qml_piece.h"
#include "support/qml_warnings.h"
#include "support/scoped_locale.h"
#include "support/rest_server.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::pngBytes;
using test::pngReply;
using test::QmlPieceTest;

TEST_F(QmlPieceTest, ThemeAndIconsDrawFromTheInstalledFont)
{
    ASSERT_TRUE(IconFont::load()) << "fonts-material-design-icons-iconfont is not installed (scripts/setup)";
    QQuickItem* item = show(uR"(
        Rectangle { objectName: "swatch"; color: Theme.primary; radius: Theme.radiusSmall; width: Theme.gapXl; height: 10 }
        Icon { objectName: "lockIcon"; name: "lock"; color: Theme.error; size: 30 }
    )"_s);
    ASSERT_NE(item, nullptr);
    test::spin(50ms);

    EXPECT_EQ(find("swatch")->property("color").value<QColor>(), QColor(u"#673ab7"_s));
    QQuickItem* icon = find("lockIcon");
    EXPECT_EQ(icon->width(), 30);
    QQuickItem* glyph = icon->findChild<QQuickItem*>(u"iconGlyph"_s);
    ASSERT_NE(glyph, nullptr);
    // The codepoint as the package's own table gives it.
    EXPECT_EQ(glyph->property("text").toString(), QString(QChar(0xe897)));
    EXPECT_EQ(glyph->property("font").value<QFont>().family(), IconFont::instance().family());
    EXPECT_EQ(glyph->property("color").value<QColor>(), QColor(u"#b3261e"_s));

    // A name the font lacks draws nothing rather than a wrong glyph.
    EXPECT_TRUE(IconFont::instance().glyph(u"no_such_icon"_s).isEmpty());
}

TEST_F(QmlPieceTest, TheMainButtonTakesTheKeyboardWithAVisibleMark)
{
    QQuickItem* item = show(uR"(
        property int taps: 0
        PrimaryButton { objectName: "button"; text: "OK"; width: 200; onClicked: parent.taps++ }
    )"_s);
    ASSERT_NE(item, nullptr);
    QQuickItem* button = find("button");
    QQuickItem* mark = find("focusMark");
    window.requestActivate();
    EXPECT_FALSE(mark->isVisible());

    button->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(mark->isVisible());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&window, key);
    EXPECT_EQ(item->property("taps").toInt(), 3);

    button->setProperty("busy", true);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(item->property("taps").toInt(), 3);
}

TEST_F(QmlPieceTest, TheTimeWheelsTurnWithTheMouseWheel)
{
    window.resize(400, 600);
    QQuickItem* item = show(uR"(
        property string picked
        TimePickerPopup { objectName: "picker"; onPicked: (time) => parent.picked = time }
    )"_s);
    ASSERT_NE(item, nullptr);
    QObject* picker = item->findChild<QObject*>(u"picker"_s);
    ASSERT_NE(picker, nullptr);
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, u"10:30"_s));
    QQuickItem* hours = find("hourWheel");
    ASSERT_TRUE(test::waitUntil([&] { return picker->property("opened").toBool(); }, 2s));
    const QPointF centre = hours->mapToScene(QPointF(hours->width() / 2, hours->height() / 2));

    // Two notches down, one up: from 10 to 11.
    for (const int notch : {-120, -120, 120}) {
        QWheelEvent wheel(centre, window.mapToGlobal(centre), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
    }
    EXPECT_EQ(hours->property("currentIndex").toInt(), 11);
    QMetaObject::invokeMethod(picker, "accept");
    EXPECT_EQ(item->property("picked").toString(), u"11:30"_s);
}

TEST_F(QmlPieceTest, TheDatePickerNamesTheDaysInTheAppsLanguage)
{
    window.resize(400, 600);
    const test::ScopedLocale hongKong(AppLocale(QStringLiteral("zh"), QStringLiteral("HK")));
    QQuickItem* item = show(uR"(
        DatePickerPopup { objectName: "picker"; earliest: "2026-01-01"; latest: "2027-12-31" }
    )"_s);
    ASSERT_NE(item, nullptr);
    QObject* picker = item->findChild<QObject*>(u"picker"_s);
    ASSERT_NE(picker, nullptr);
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, u"2026-12-16"_s));
    ASSERT_TRUE(test::waitUntil([&] { return picker->property("opened").toBool(); }, 2s));
    QQuickItem* weekdays = find("weekdays");
    ASSERT_NE(weekdays, nullptr);
    auto* row = weekdays->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(row, nullptr);
    QStringList shown;
    for (QQuickItem* day : row->childItems())
        if (day->property("text").isValid()) shown << day->property("text").toString();
    // Named in the app's language, from the day its week starts on.
    const QLocale hk(u"zh_HK"_s);
    ASSERT_EQ(shown.size(), 7) << shown.join(u' ').toStdString();
    EXPECT_EQ(shown.first(), hk.dayName(hk.firstDayOfWeek(), QLocale::ShortFormat)) << shown.join(u' ').toStdString();
    EXPECT_FALSE(shown.contains(u"Mon"_s));
}

TEST_F(QmlPieceTest, AScrollingTabBarNarrowedAfterItsTabsStartsAtItsLeadingEdge)
{
    window.resize(420, 200);
    // As in a page header: the bar is as wide as its tabs until the layout
    // gives it the page's width.
    QQuickItem* item = show(uR"(
        property bool narrow: false
        ScrollingTabBar {
            id: bar
            objectName: "bar"
            width: parent.narrow ? 420 : implicitWidth
            Repeater {
                model: 8
                TabButton { required property int index; text: "Tab " + index; width: 420 / 4.5 }
            }
        }
    )"_s);
    ASSERT_NE(item, nullptr);
    test::spin(50ms);
    item->setProperty("narrow", true);
    QQuickItem* bar = find("bar");
    auto* view = bar->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    test::spin(400ms);
    EXPECT_EQ(view->property("contentX").toReal(), 0.0);

    // The last tab, once current, is scrolled fully into view.
    bar->setProperty("currentIndex", 7);
    const auto atEnd = [&] {
        return std::abs(view->property("contentX").toReal() + 420 - view->property("contentWidth").toReal()) < 1.0;
    };
    EXPECT_TRUE(test::waitUntil(atEnd, 2s)) << view->property("contentX").toReal();
}

TEST(IconFontTest, ReadsTheCodepointsTableOfThePackage)
{
    const QByteArray text = "$material-icons-codepoints: map-merge((\n"
                            "\t\"10k\": e951,\n"
                            "\t\"arrow_back\": e5c4,\n"
                            "\t\"not a name\": e000,\n"
                            "\t\"lock\": e897\n"
                            "), $material-icons-codepoints);\n";
    const QHash<QString, char32_t> table = IconFont::parseCodepoints(text);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.value(u"10k"_s), 0xe951u);
    EXPECT_EQ(table.value(u"arrow_back"_s), 0xe5c4u);
    EXPECT_EQ(table.value(u"lock"_s), 0xe897u);
}

class NetworkImageTest : public QmlPieceTest
{
protected:
    /// Shows one NetworkImage with `source` and `cacheable`.
    QQuickItem* showImage(const QString& source, bool cacheable = true)
    {
        QQuickItem* item = show(uR"(
            property alias source: picture.source
            NetworkImage { id: picture; objectName: "picture"; anchors.fill: parent; cacheable: %1 }
        )"_s.arg(cacheable ? u"true"_s : u"false"_s));
        if (item) item->setProperty("source", QUrl(source));
        return item;
    }
    bool shown(const char* objectName) const { return find(objectName)->isVisible(); }
    QString loadedSource() const
    {
        return find("networkImagePicture")->property("source").toUrl().toString();
    }

    test::RestServer server;
};

TEST_F(NetworkImageTest, LoadsNothingButHttpAndHttps)
{
    QTemporaryDir dir;
    const QString localFile = dir.filePath(u"local.png"_s);
    QImage(4, 4, QImage::Format_RGB32).save(localFile);
    server.on("GET", u"/*"_s, pngReply());

    const QString refused[] = {
        QUrl::fromLocalFile(localFile).toString(),
        u"qrc:/Nestvale/platform/qml/Theme.qml"_s,
        u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes().toBase64()),
        u"ftp://127.0.0.1:%1/picture.png"_s.arg(server.port()),
        u"image://provider/picture"_s,
        u"javascript:alert(1)"_s,
        u"http:///no-host.png"_s,
        u""_s,
    };
    for (const QString& source : refused) {
        SCOPED_TRACE(source.left(60).toStdString());
        EXPECT_FALSE(NetworkImages::isLoadable(QUrl(source)));
        ASSERT_NE(showImage(source), nullptr);
        test::spin(100ms);
        EXPECT_TRUE(loadedSource().isEmpty()) << loadedSource().toStdString();
        EXPECT_EQ(find("picture")->property("status").toInt(), 0); // Image.Null
        EXPECT_TRUE(shown("networkImagePlaceholder"));
        EXPECT_FALSE(shown("networkImageSpinner"));
    }
    EXPECT_EQ(server.requestCount(), 0);

    for (const QString& accepted : {server.baseUrl() + u"/a.png"_s, u"HTTPS://example.org/b.png"_s})
        EXPECT_TRUE(NetworkImages::isLoadable(QUrl(accepted))) << accepted.toStdString();
}

TEST_F(NetworkImageTest, ShowsASpinnerWhileLoadingAndThePlaceholderOnFailure)
{
    server.on("GET", u"/slow.png"_s, pngReply().after(400ms));
    server.on("GET", u"/missing.png"_s, test::Reply::text("no", 404));

    ASSERT_NE(showImage(server.baseUrl() + u"/slow.png"_s), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return shown("networkImageSpinner"); }, 2s));
    EXPECT_FALSE(shown("networkImagePlaceholder"));
    EXPECT_TRUE(
        test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s)); // Ready
    EXPECT_FALSE(shown("networkImageSpinner"));
    EXPECT_FALSE(shown("networkImagePlaceholder"));

    // The engine reports a failed load as a QML warning of its own.
    test::ToleratedQmlWarnings failedLoad;
    ASSERT_NE(showImage(server.baseUrl() + u"/missing.png"_s), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return shown("networkImagePlaceholder"); }, 5s));
    EXPECT_FALSE(shown("networkImageSpinner"));
    EXPECT_TRUE(test::qmlWarnings().join(u' ').contains(u"missing.png"_s));
}

TEST_F(NetworkImageTest, PersonalPicturesStayOutOfTheDiskCache)
{
    server.on("GET", u"/*"_s, pngReply());
    QNetworkDiskCache cache;
    cache.setCacheDirectory(NetworkImages::cacheDirectory());
    cache.clear();

    const QUrl personal(server.baseUrl() + u"/id-card.png"_s);
    ASSERT_NE(showImage(personal.toString(), false), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.last().path, u"/id-card.png"_s);
    EXPECT_EQ(server.last().header("Cache-Control"), "no-store");
    EXPECT_FALSE(cache.metaData(personal).isValid());

    const QUrl shared(server.baseUrl() + u"/post.png"_s);
    ASSERT_NE(showImage(shared.toString(), true), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    EXPECT_TRUE(test::waitUntil([&] { return cache.metaData(shared).isValid(); }, 2s));
    EXPECT_FALSE(server.last().hasHeader("Cache-Control"));
}

TEST_F(NetworkImageTest, WithoutShadersARoundPictureStaysSquareRatherThanBlank)
{
    server.on("GET", u"/*"_s, pngReply());
    ASSERT_NE(show(uR"(
        NetworkImage { objectName: "picture"; width: 100; height: 100; round: true; source: "%1/face.png" }
    )"_s.arg(server.baseUrl())), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    QImage frame;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            frame = window.grabWindow();
            return frame.pixelColor(50, 50) == QColor(Qt::darkCyan);
        },
        3s));
    EXPECT_EQ(frame.pixelColor(3, 3), QColor(Qt::darkCyan));
}

TEST_F(NetworkImageTest, AnAvatarShowsItsPictureItsIconOrTheBareDisc)
{
    server.on("GET", u"/face.png"_s, pngReply());
    server.on("GET", u"/gone.png"_s, test::Reply::text("no", 404));
    struct Case
    {
        const char* name;
        QString source;
        bool iconWhenBroken;
        bool picture;
        bool icon;
    };
    const Case cases[] = {
        {"a picture", server.baseUrl() + u"/face.png"_s, false, true, false},
        {"no address", u""_s, false, false, true},
        {"a picture that fails", server.baseUrl() + u"/gone.png"_s, false, false, false},
        {"an address that may not load", u"file:///etc/passwd"_s, false, false, false},
        {"a failure where the page wants the icon", server.baseUrl() + u"/gone.png"_s, true, false, true},
    };
    test::ToleratedQmlWarnings failedLoads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(show(uR"(
            Avatar {
                objectName: "avatar"; width: 48; height: 48; source: "%1"; iconWhenBroken: %2
                pictureObjectName: "avatarPicture"; iconObjectName: "avatarIcon"
            }
        )"_s.arg(c.source, c.iconWhenBroken ? u"true"_s : u"false"_s)), nullptr);
        QQuickItem* avatar = find("avatar");
        // Settled: loaded, failed, or never started.
        EXPECT_TRUE(test::waitUntil(
            [&] {
                const int status = find("networkImagePicture")->property("status").toInt();
                return status == 1 || status == 3 || (status == 0 && !c.picture);
            },
            5s));
        test::spin(50ms);
        EXPECT_EQ(shown("avatarPicture"), c.picture);
        EXPECT_EQ(shown("avatarIcon"), c.icon);
        EXPECT_FALSE(shown("networkImagePlaceholder") && shown("avatarPicture"));
        // The icon is as large as the circle's radius.
        EXPECT_EQ(find("avatarIcon")->width(), 24);
        EXPECT_EQ(avatar->property("radius").toReal(), 24);
    }
}

TEST(ImageNetworkAccessManagerTest, AMarkedRequestNeitherReadsNorWritesTheCache)
{
    test::RestServer server;
    server.on("GET", u"/*"_s, pngReply());
    QTemporaryDir dir;
    ImageNetworkAccessManager manager(dir.path());

    auto fetch = [&](const QUrl& url) {
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 5s));
        const bool fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        EXPECT_EQ(reply->readAll(), pngBytes());
        reply->deleteLater();
        return fromCache;
    };

    const QUrl shared(server.baseUrl() + u"/post.png"_s);
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(shared, true)));
    EXPECT_TRUE(fetch(NetworkImages::requestUrl(shared, true)));
    EXPECT_EQ(server.requestsTo("GET", u"/post.png"_s).size(), 1);

    // Even a picture already in the cache is fetched again once marked.
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(shared, false)));

    const QUrl personal(server.baseUrl() + u"/id-card.png"_s);
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(personal, false)));
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(personal, false)));
    EXPECT_EQ(server.requestsTo("GET", u"/id-card.png"_s).size(), 2);
    EXPECT_FALSE(manager.cache()->metaData(personal).isValid());
}

} // namespace
