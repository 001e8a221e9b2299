// The theme, the icon font, the network image item and the kit's fields and
// scroll bars, each opened in a window of its own under the offscreen
// platform; the overlays' look in the running app.
#include "app/app_fixture.h"
#include "platform/feedback/feedback.h"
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

// Gives a box as "(x,y wxh)" for failure messages, so QRectF(30, 40, 300, 56) reads "(30,40
// 300x56)".
QString describe(const QRectF& r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// The first visible item of that name in or under `root`.
QQuickItem* shownItem(QQuickItem* root, const QString& name)
{
    // `root` must not be null and is tested before its children, which are then walked depth
    // first. isVisible() is the effective state, false under a hidden ancestor, so a hidden copy
    // of the same name is passed over and the search goes on to its siblings.
    if (root->objectName() == name && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* hit = shownItem(child, name)) return hit;
    }
    return nullptr;
}

/// The focus ring that shows on a control: its own or the window's.
QQuickItem* shownRing(QQuickItem* control)
{
    // Both searches start at the control, so a ring counts only while it is parented somewhere
    // beneath it. If both rings are visible the control's own wins; null means that no ring shows.
    if (QQuickItem* own = shownItem(control, u"focusMark"_s)) return own;
    return shownItem(control, u"keyboardFocusMark"_s);
}

/// The inside edge of a ring's lines (the dark one and the light one inside it), in the scene.
QRectF ringOpening(QQuickItem* ring)
{
    // The measure rests on the ring's first child having a `border` group, whose width is read
    // through the property system as a plain object. The box is shrunk by that width after mapping
    // to the scene, which holds while nothing scales the ring: a 300x60 halo at (0,0) with a line
    // of 2 opens at (2,2) with 296x56.
    QQuickItem* halo = ring->childItems().value(0);
    const qreal line = halo->property("border").value<QObject*>()->property("width").toReal();
    return halo->mapRectToScene(halo->boundingRect()).adjusted(line, line, -line, -line);
}

/// What a text field's glyphs cover, in the scene: every caret place in it, joined.
QRectF glyphBox(QQuickItem* field)
{
    // Called by name through the meta-object, so the same helper serves one-line and multi-line
    // fields without their private C++ types.
    const auto caretAt = [field](int position) {
        QRectF caret;
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, caret), Q_ARG(int, position));
        return caret;
    };
    // A one-line field answers its places without its padding; its own
    // caret rectangle has it.
    const QPointF shift = field->property("cursorRectangle").toRectF().topLeft()
                          - caretAt(field->property("cursorPosition").toInt()).topLeft();
    // Starts as a null box, which the first caret place replaces, so the origin is never joined in
    // by mistake.
    QRectF box;
    const int length = field->property("length").toInt();
    // A text of n characters has n + 1 caret places, and the last one marks the right edge of the
    // last glyph, hence `<=`. An empty field still yields its single caret.
    for (int i = 0; i <= length; ++i)
        box = box.isNull() ? caretAt(i) : box.united(caretAt(i));
    // The padding shift is in the field's own coordinates, so it has to be applied before the box
    // is mapped to the scene.
    return field->mapRectToScene(box.translated(shift));
}

/// Types plain ASCII text key by key.
void typeText(QWindow* window, const char* text)
{
    // The keys go to the window, which hands them to whatever item has the active focus, so the
    // caller must see to the focus first. Each char becomes one key, which is why text outside
    // ASCII can't be typed this way.
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// Scene coordinates let boxes of items with different parents be compared, and serve as pixel
// positions in a grabbed window picture as long as the device pixel ratio is 1.
QRectF sceneBox(QQuickItem* item)
{
    return item->mapRectToScene(item->boundingRect());
}

TEST_F(QmlPieceTest, ThemeAndIconsDrawFromTheInstalledFont)
{
    // Loaded before any Icon is shown, and asserted rather than expected, because the glyph and
    // family checks below mean nothing without the font.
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
    // The icon draws its glyph as text in an inner item, so the codepoint, family and colour are
    // read there and not on the Icon itself.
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
    // The window has to be active for an item in it to get active focus and the keys sent below.
    window.requestActivate();
    EXPECT_FALSE(mark->isVisible());

    // The focus reason matters: controls tell keyboard focus from mouse or programmatic focus by
    // it, and the mark is expected for the keyboard kind.
    button->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(mark->isVisible());
    // One tap is expected from each of the three keys, hence the count of 3. Return and Enter are
    // separate key codes, the main block's and the keypad's.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&window, key);
    EXPECT_EQ(item->property("taps").toInt(), 3);

    // The button keeps its focus while busy, so the next Return does reach it; the count staying
    // at 3 shows that the press was ignored.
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
    // A function declared in QML takes its untyped arguments as QVariant, so the time has to be
    // wrapped or the call finds no match.
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, u"10:30"_s));
    QQuickItem* hours = find("hourWheel");
    ASSERT_TRUE(test::waitUntil([&] { return picker->property("opened").toBool(); }, 2s));
    // Taken only once the popup reports itself opened, since its place in the scene can still
    // change during the opening.
    const QPointF centre = hours->mapToScene(QPointF(hours->width() / 2, hours->height() / 2));

    // Two notches down, one up: from 10 to 11.
    for (const int notch : {-120, -120, 120}) {
        // An angle delta of 120 is one notch of a common mouse wheel, and a negative one turns it
        // down. The hour goes 10, 11, 12 and back to 11.
        QWheelEvent wheel(centre, window.mapToGlobal(centre), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the index can be read right after the loop without
        // waiting.
        QGuiApplication::sendEvent(&window, &wheel);
    }
    EXPECT_EQ(hours->property("currentIndex").toInt(), 11);
    // Accepting reports both wheels together; the minutes were not turned, so the 30 from the
    // opening time comes back with the new hour.
    QMetaObject::invokeMethod(picker, "accept");
    EXPECT_EQ(item->property("picked").toString(), u"11:30"_s);
}

TEST_F(QmlPieceTest, TheDatePickerNamesTheDaysInTheAppsLanguage)
{
    window.resize(400, 600);
    // Set before the picker is created, so that its day names are built under this locale, and
    // held in a named variable so that it lasts to the end of the test.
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
    // The row can also hold items that are not labels, such as a Repeater, which sits among the
    // children it creates. Only those with a `text` property are collected.
    for (QQuickItem* day : row->childItems())
        if (day->property("text").isValid()) shown << day->property("text").toString();
    // Named in the app's language, from the day its week starts on.
    const QLocale hk(u"zh_HK"_s);
    ASSERT_EQ(shown.size(), 7) << shown.join(u' ').toStdString();
    EXPECT_EQ(shown.first(), hk.dayName(hk.firstDayOfWeek(), QLocale::ShortFormat)) << shown.join(u' ').toStdString();
    // An English short name among the labels would mean that they follow some other locale than
    // the app's.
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
    // Eight tabs of 420 / 4.5, about 93.3 each, make roughly 747 in all, so narrowing to 420
    // leaves more tabs than fit. Only the order used here, tabs first and width second, puts the
    // view's starting offset to the test.
    item->setProperty("narrow", true);
    QQuickItem* bar = find("bar");
    auto* view = bar->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    // Long enough for a scroll set off by the narrowing to finish, so that the offset checked is
    // the resting one.
    test::spin(400ms);
    EXPECT_EQ(view->property("contentX").toReal(), 0.0);

    // The last tab, once current, is scrolled fully into view.
    bar->setProperty("currentIndex", 7);
    // Fully scrolled means that the offset plus the 420 visible pixels reaches the content's end:
    // with a content width of 746.7 that is an offset of 326.7. Less than a pixel of difference is
    // allowed for fractional widths.
    const auto atEnd = [&] {
        return std::abs(view->property("contentX").toReal() + 420 - view->property("contentWidth").toReal()) < 1.0;
    };
    EXPECT_TRUE(test::waitUntil(atEnd, 2s)) << view->property("contentX").toReal();
}

TEST_F(QmlPieceTest, EveryKitFieldKeepsOnePaddingAndTheKeyboardsRingOffItsTextAndLabel)
{
    window.resize(380, 260);
    // `textItem` names the item that holds the text, which is an inner one for the labelled and
    // date fields and the piece itself for the areas. `iconAtRight` marks a field whose right
    // padding also has to make room for an icon, so its two sides are not compared.
    struct Case
    {
        const char* name;
        QString qml;
        const char* textItem;
        bool iconAtRight;
    };
    const Case cases[] = {
        {"a labelled field", uR"(FormTextField { objectName: "piece"; x: 30; y: 40; width: 300; label: "Phone"; text: "Keep this text" })"_s,
         "textField", false},
        {"a date field", uR"(DateTimeField { objectName: "piece"; x: 30; y: 40; width: 300; label: "Start"; text: "Keep this text" })"_s,
         "textField", true},
        {"a multi-line field", uR"(LimitedTextArea { objectName: "piece"; x: 30; y: 40; width: 300; text: "Keep this text\nLine two" })"_s,
         "piece", false},
        // As the pages draw a boxed one.
        {"a boxed multi-line field", uR"(
            LimitedTextArea {
                objectName: "piece"; x: 30; y: 40; width: 300; text: "Keep this text\nLine two"
                background: Rectangle { border.color: "grey"; radius: 4 }
            })"_s,
         "piece", false},
    };
    QList<qreal> paddings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(show(c.qml), nullptr);
        QQuickItem* field = find(c.textItem);
        ASSERT_NE(field, nullptr);
        window.requestActivate();
        // Focus has to arrive with the Tab reason, as given by the keyboard, or the ring under
        // test need not show at all.
        field->forceActiveFocus(Qt::TabFocusReason);
        test::spin(20ms);
        QQuickItem* ring = shownRing(find("piece"));
        ASSERT_NE(ring, nullptr) << "Tab shows the ring";
        // The ring's lines run beside the text, never over its first letter or its lines.
        const QRectF glyphs = glyphBox(field);
        EXPECT_TRUE(ringOpening(ring).contains(glyphs))
            << describe(ringOpening(ring)).toStdString() << " " << describe(glyphs).toStdString();
        // Nor over the label above the field.
        if (QQuickItem* caption = root->findChild<QQuickItem*>(u"caption"_s)) {
            EXPECT_FALSE(sceneBox(ring).intersects(sceneBox(caption)))
                << describe(sceneBox(ring)).toStdString() << " " << describe(sceneBox(caption)).toStdString();
        }
        // The left padding is collected for each kind of field and compared after the loop,
        // because a field can be even on both sides and still differ from the others.
        const qreal left = field->property("leftPadding").toReal();
        paddings << left;
        if (!c.iconAtRight) {
            EXPECT_EQ(field->property("rightPadding").toReal(), left);
        }
    }
    // One inner padding for them all.
    EXPECT_GT(paddings.first(), 0);
    for (qreal padding : paddings)
        EXPECT_EQ(padding, paddings.first());
}

TEST_F(QmlPieceTest, TheKitsScrollBarsAreThinAndShowOnlyWhileTheirViewScrolls)
{
    window.resize(300, 300);
    // The same 3000 high content in both views overflows the 300 high window, so there is
    // something to scroll and a reason for a bar.
    const QString views[] = {
        uR"(FormScroll { objectName: "view"; anchors.fill: parent; Item { implicitHeight: 3000 } })"_s,
        uR"(DetailPageBody { anchors.fill: parent; loaded: true; bodyObjectName: "view"; Item { implicitHeight: 3000 } })"_s,
    };
    for (const QString& qml : views) {
        SCOPED_TRACE(qml.toStdString());
        ASSERT_NE(show(qml), nullptr);
        QQuickItem* view = find("view");
        ASSERT_NE(view, nullptr);
        QQuickItem* bar = nullptr;
        // The bar's class is private to Qt Quick Controls, so it is recognised by its class name
        // among the view's direct children.
        for (QQuickItem* child : view->childItems())
            if (child->inherits("QQuickScrollBar")) bar = child;
        ASSERT_NE(bar, nullptr);
        auto* thumb = bar->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(thumb, nullptr);
        test::spin(50ms);
        // A thin line at the edge, not a bar over what lies at the view's side.
        EXPECT_LE(thumb->width(), 6);
        EXPECT_LE(bar->width(), 10);
        EXPECT_EQ(thumb->opacity(), 0) << "hidden while the view rests";

        // The wheel event is aimed at the view's middle, over the content rather than the bar, so
        // the bar has to show because the view moves and not because the pointer is on it.
        const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        QWheelEvent wheel(centre, window.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
        // The thumb may fade in, so passing half opacity counts as shown. Its vanishing is waited
        // for as exactly 0, with a longer limit because the bar may linger before it fades.
        EXPECT_TRUE(test::waitUntil([&] { return thumb->opacity() > 0.5; }, 1s)) << "shown while it scrolls";
        EXPECT_TRUE(test::waitUntil([&] { return view->property("contentY").toReal() > 0; }, 1s));
        EXPECT_TRUE(test::waitUntil([&] { return thumb->opacity() == 0; }, 5s)) << "and gone again once it stops";
    }
}

TEST(IconFontTest, ReadsTheCodepointsTableOfThePackage)
{
    // Four quoted lines but three entries: the name with spaces has to be rejected, and the
    // opening and closing lines of the map must not be taken for entries. A name may begin with a
    // digit, as "10k" does, and the values are hexadecimal without a prefix.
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
        // `cacheable` is written into the QML text and so is set before any address arrives; the
        // address follows through the alias. The order keeps a load from starting under the wrong
        // cache setting, and an odd address needs no quoting in QML.
        QQuickItem* item = show(uR"(
            property alias source: picture.source
            NetworkImage { id: picture; objectName: "picture"; anchors.fill: parent; cacheable: %1 }
        )"_s.arg(cacheable ? u"true"_s : u"false"_s));
        if (item) item->setProperty("source", QUrl(source));
        return item;
    }
    // Tells whether the item really shows, ancestors included. The item must exist, as the result
    // of find() is used unchecked.
    bool shown(const char* objectName) const { return find(objectName)->isVisible(); }
    // The address that reached the inner picture, not the one asked for; it stays empty when the
    // address was refused.
    QString loadedSource() const
    {
        return find("networkImagePicture")->property("source").toUrl().toString();
    }

    // The test framework builds a new fixture object for each test, so the request count starts at
    // zero every time.
    test::RestServer server;
};

TEST_F(NetworkImageTest, LoadsNothingButHttpAndHttps)
{
    QTemporaryDir dir;
    const QString localFile = dir.filePath(u"local.png"_s);
    // The local file really exists and holds a valid picture, so its refusal can't be put down to
    // a failed read.
    QImage(4, 4, QImage::Format_RGB32).save(localFile);
    // Answers any path, so a request that slipped through would be served and counted instead of
    // failing quietly.
    server.on("GET", u"/*"_s, pngReply());

    // Each entry breaks the rule in another way: a scheme other than http or https, a right scheme
    // without a host, or no address at all.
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
        // Nothing happening can't be waited for, so the event loop gets a fixed time in which a
        // wrongly started load would show itself.
        test::spin(100ms);
        EXPECT_TRUE(loadedSource().isEmpty()) << loadedSource().toStdString();
        EXPECT_EQ(find("picture")->property("status").toInt(), 0); // Image.Null
        EXPECT_TRUE(shown("networkImagePlaceholder"));
        EXPECT_FALSE(shown("networkImageSpinner"));
    }
    EXPECT_EQ(server.requestCount(), 0);

    // These are only put to the rule and never loaded. The upper-case scheme passes because QUrl
    // turns schemes into lower case.
    for (const QString& accepted : {server.baseUrl() + u"/a.png"_s, u"HTTPS://example.org/b.png"_s})
        EXPECT_TRUE(NetworkImages::isLoadable(QUrl(accepted))) << accepted.toStdString();
}

TEST_F(NetworkImageTest, ShowsASpinnerWhileLoadingAndThePlaceholderOnFailure)
{
    // The delay keeps the picture loading long enough for the spinner to be seen; an immediate
    // answer could pass between two looks.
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
    // The warning has to name the failed address, which shows that it came from this load and not
    // from another piece of QML.
    EXPECT_TRUE(test::qmlWarnings().join(u' ').contains(u"missing.png"_s));
}

TEST_F(NetworkImageTest, PersonalPicturesStayOutOfTheDiskCache)
{
    server.on("GET", u"/*"_s, pngReply());
    // A second cache object over the same directory, used to look at what the images leave on
    // disk. It is cleared first, so entries from an earlier run can't be mistaken for this one's.
    QNetworkDiskCache cache;
    cache.setCacheDirectory(NetworkImages::cacheDirectory());
    cache.clear();

    const QUrl personal(server.baseUrl() + u"/id-card.png"_s);
    ASSERT_NE(showImage(personal.toString(), false), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.last().path, u"/id-card.png"_s);
    // The setting travels with the request: the server sees `no-store`, which also asks caches on
    // the way not to keep the picture.
    EXPECT_EQ(server.last().header("Cache-Control"), "no-store");
    // Metadata is looked up by address, and an invalid result means that the disk holds no entry
    // for it.
    EXPECT_FALSE(cache.metaData(personal).isValid());

    const QUrl shared(server.baseUrl() + u"/post.png"_s);
    ASSERT_NE(showImage(shared.toString(), true), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    // Waited for, because the entry may reach the disk slightly after the picture is ready.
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
    // Kept outside the lambda so that the corner is checked on the very frame whose middle passed.
    QImage frame;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            frame = window.grabWindow();
            return frame.pixelColor(50, 50) == QColor(Qt::darkCyan);
        },
        3s));
    // In a 100x100 picture the point (3,3) lies about 66 from the centre, beyond a circle's radius
    // of 50. Colour there means that the corners were not cut off.
    EXPECT_EQ(frame.pixelColor(3, 3), QColor(Qt::darkCyan));
}

TEST_F(NetworkImageTest, AnAvatarShowsItsPictureItsIconOrTheBareDisc)
{
    server.on("GET", u"/face.png"_s, pngReply());
    server.on("GET", u"/gone.png"_s, test::Reply::text("no", 404));
    // `iconWhenBroken` is the setting under test, while `picture` and `icon` say what should show.
    // Both false stands for the bare disc.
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
    // Covers the whole loop, since more than one case loads an address that fails.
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
                // The numbers are Image's states: 0 null, 1 ready, 3 error. Null ends the wait
                // only where no picture is expected; in the picture case it may just mean that
                // loading has not begun.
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
    // The cache lives in a temporary directory, so it starts empty and the first fetch has to go
    // to the server.
    ImageNetworkAccessManager manager(dir.path());

    // Fetches an address to its end and tells whether the answer came from the cache. The body
    // must be the same either way, and the attribute and data are read before the reply is handed
    // to deleteLater().
    auto fetch = [&](const QUrl& url) {
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 5s));
        const bool fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        EXPECT_EQ(reply->readAll(), pngBytes());
        reply->deleteLater();
        return fromCache;
    };

    const QUrl shared(server.baseUrl() + u"/post.png"_s);
    // requestUrl() carries the cache choice in the address itself. The first fetch fills the cache
    // and the second is served from it, so the server has counted one request after both.
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(shared, true)));
    EXPECT_TRUE(fetch(NetworkImages::requestUrl(shared, true)));
    EXPECT_EQ(server.requestsTo("GET", u"/post.png"_s).size(), 1);

    // Even a picture already in the cache is fetched again once marked.
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(shared, false)));

    const QUrl personal(server.baseUrl() + u"/id-card.png"_s);
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(personal, false)));
    EXPECT_FALSE(fetch(NetworkImages::requestUrl(personal, false)));
    // Two fetches and two requests: the first answer was not written, so the second could not be
    // read back. The look into the cache by the plain address confirms it.
    EXPECT_EQ(server.requestsTo("GET", u"/id-card.png"_s).size(), 2);
    EXPECT_FALSE(manager.cache()->metaData(personal).isValid());
}

/// The overlays in the running app, on the dashboard.
class OverlayLookTest : public test::AppTest
{
protected:
    // The base has to be set up before the app is built, and the overlay layer has to be ready
    // (status 1) before a test asks for a dialog, or there would be nothing to show it in.
    void SetUp() override
    {
        AppTest::SetUp();
        build(u"/dashboard"_s);
        window()->requestActivate();
        // The layer is built after the first frame.
        ASSERT_TRUE(test::waitUntil(
            [&] { return window()->findChild<QObject*>(u"feedbackLayer"_s)->property("status").toInt() == 1; }, 3s));
    }
    // Closes what a test that stopped at a failed assertion left open. Feedback is shared by the
    // whole process, so this comes before the base's teardown, while the app's window can still
    // react.
    void TearDown() override
    {
        Feedback::instance().dismissAll();
        AppTest::TearDown();
    }
    QQuickWindow* window() const { return app->window(); }
    // Looks again until the item is both present and visible, as overlays are built on demand.
    // After 3 seconds it records a failure and returns null, so callers still check the pointer
    // before using it.
    QQuickItem* waitFor(const QString& name) const
    {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (found = shownItem(window()->contentItem(), name)) != nullptr; }, 3s))
            << name.toStdString();
        return found;
    }
    /// The rows of the window's picture that hold the entry's text (its darker
    /// pixels), away from its edges where a ring may lie: their middle's
    /// distance from the entry's own middle.
    static qreal inkOffMiddle(const QImage& shot, QQuickItem* entry)
    {
        const QRect box = sceneBox(entry).toAlignedRect();
        // -1 means that no text row has been found yet. `top` keeps the first dark row and
        // `bottom` moves on to the latest one.
        int top = -1, bottom = -1;
        for (int y = box.top() + 5; y < box.bottom() - 5; ++y) {
            for (int x = box.left() + 8; x < box.right() - 8; ++x) {
                // Lightness runs from 0 to 255, so 140 separates dark text from a light row. One
                // such pixel marks the whole row, and the rest of it is skipped.
                if (shot.pixelColor(x, y).lightness() < 140) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        }
        EXPECT_GE(top, 0) << "no text in " << entry->objectName().toStdString();
        // `bottom` is the last row of ink itself, hence the + 1. For an entry at 100 with a height
        // of 48 and ink in rows 115 to 132, (115 + 132 + 1) / 2 is 124 and the entry's middle is
        // 124, which gives 0. A positive result means that the text sits too low.
        return (top + bottom + 1) / 2.0 - (box.top() + box.height() / 2.0);
    }
};

TEST_F(OverlayLookTest, APromptsFieldKeepsTheKeyboardsRingOffItsText)
{
    window()->resize(420, 820);
    for (const bool singleLine : {false, true}) {
        SCOPED_TRACE(singleLine ? "one line" : "an area");
        Feedback::PromptStyle style;
        style.singleLine = singleLine;
        // The answer is a task that stays pending while the prompt is open; it is kept in a
        // variable and collected only after the dismissal.
        auto answer = Feedback::instance().prompt(u"举报原因"_s, u"请输入举报原因"_s, u"取消"_s, u"提交"_s, false, style);
        QQuickItem* field = waitFor(u"promptField"_s);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, 2s));
        typeText(window(), "Keep this text");
        // Only the area gets a second line, so its glyph box spans two lines and the ring is
        // checked against the lower one too.
        if (!singleLine) {
            QTest::keyClick(window(), Qt::Key_Return);
            typeText(window(), "Line two");
        }
        // Out and back in by the keyboard, so that the ring shows.
        QTest::keyClick(window(), Qt::Key_Tab);
        QTest::keyClick(window(), Qt::Key_Backtab);
        test::spin(50ms);
        ASSERT_TRUE(field->hasActiveFocus());
        QQuickItem* ring = shownRing(field);
        ASSERT_NE(ring, nullptr);
        const QRectF glyphs = glyphBox(field);
        EXPECT_TRUE(ringOpening(ring).contains(glyphs))
            << describe(ringOpening(ring)).toStdString() << " " << describe(glyphs).toStdString();
        Feedback::instance().dismissAll();
        // A dismissed prompt answers with no value, which differs from an empty text that was
        // submitted.
        EXPECT_FALSE(test::awaitTask(std::move(answer), 2s).has_value());
        // Without this wait the next round could find the field of the prompt that is still
        // closing, as both carry the same name.
        test::spin(400ms); // the closing transition
    }
}

TEST_F(OverlayLookTest, DialogsAndSheetsDimTheWholeOfAWideWindow)
{
    window()->resize(1920, 1080);
    test::spin(300ms);
    // The reference picture is taken before anything opens and after the resize has settled, so
    // later differences come from the overlay alone.
    const QImage plain = window()->grabWindow();
    // Beside the page's column, the bottom bar's ends, and the top.
    const QPoint beside[] = {{8, 540}, {1911, 540}, {8, 1071}, {1911, 1071}, {960, 8}};
    // Every point has to be more than 40 of 255 levels darker than before. The points lie 8 pixels
    // in from the window's edges, where a dimming limited to the page's column would not reach.
    const auto expectDimmed = [&](const char* what) {
        const QImage shot = window()->grabWindow();
        for (const QPoint p : beside)
            EXPECT_LT(shot.pixelColor(p).lightness(), plain.pixelColor(p).lightness() - 40)
                << what << " at " << p.x() << "," << p.y();
    };

    auto confirmed = Feedback::instance().confirm(u"删除"_s, u"确定删除？"_s, u"取消"_s, u"删除"_s);
    ASSERT_NE(waitFor(u"dialogConfirm"_s), nullptr);
    test::spin(400ms); // the opening transition
    expectDimmed("a dialog");
    Feedback::instance().dismissAll();
    EXPECT_FALSE(test::awaitTask(std::move(confirmed), 2s));
    // The dialog's dimming has to be gone before the sheet opens, or it could darken the picture
    // that the sheet is judged by.
    test::spin(400ms);

    auto chosen = Feedback::instance().bottomSheet(u"选择操作"_s, {u"举报"_s, u"屏蔽"_s});
    ASSERT_NE(waitFor(u"sheetEntry0"_s), nullptr);
    test::spin(600ms);
    expectDimmed("a sheet");
    Feedback::instance().dismissAll();
    // -1 is the answer for no choice; the entries themselves count from 0.
    EXPECT_EQ(test::awaitTask(std::move(chosen), 2s), -1);
}

TEST_F(OverlayLookTest, TheTextsOfListDialogAndSheetEntriesSitInTheMiddleOfTheirRows)
{
    window()->resize(420, 820);
    const QStringList entries{u"垃圾广告"_s, u"色情低俗"_s, u"违法犯罪"_s};
    // Waits for all the rows before taking one picture for the lot, so they are measured in the
    // same settled frame. A failed assertion in here leaves only the lambda, and the test still
    // goes on to dismiss the overlay.
    const auto check = [&](const QString& prefix) {
        QList<QQuickItem*> rows;
        for (int i = 0; i < entries.size(); ++i)
            rows << waitFor(prefix + QString::number(i));
        test::spin(500ms); // the opening transition
        const QImage shot = window()->grabWindow();
        for (QQuickItem* row : rows) {
            ASSERT_NE(row, nullptr);
            // Up to 1.5 pixels either way is allowed, since the ink of a glyph seldom fills its
            // line evenly and rows are counted in whole pixels.
            EXPECT_LE(std::abs(inkOffMiddle(shot, row)), 1.5) << row->objectName().toStdString();
        }
    };

    auto listed = Feedback::instance().listDialog(u"举报类型"_s, entries, u"取消"_s);
    check(u"listEntry"_s);
    Feedback::instance().dismissAll();
    EXPECT_EQ(test::awaitTask(std::move(listed), 2s), -1);
    test::spin(400ms);

    auto chosen = Feedback::instance().bottomSheet(u"举报类型"_s, entries);
    check(u"sheetEntry"_s);
    Feedback::instance().dismissAll();
    EXPECT_EQ(test::awaitTask(std::move(chosen), 2s), -1);
}

} // namespace
