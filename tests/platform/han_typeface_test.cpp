// Han text follows the app's language: the face for each locale, and the
// controls of a window drawing in it with their own sizes and weights.
#include "platform/fonts/han_typeface.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The language is looked at before the country: English in Hong Kong gets no tag, while Chinese
// without a country gets the mainland one. Macau shares the Hong Kong forms and Singapore the
// mainland ones.
TEST(HanTypefaceTest, EachLocaleAsksForTheFormsOfItsRegion)
{
    const struct
    {
        const char* language;
        const char* country;
        const char* tag;
    } cases[] = {
        {"zh", "HK", "zh-hk"}, {"zh", "MO", "zh-hk"}, {"zh", "TW", "zh-tw"}, {"zh", "CN", "zh-cn"},
        {"zh", "SG", "zh-cn"}, {"zh", "", "zh-cn"},   {"ja", "JP", "ja"},    {"ko", "KR", "ko"},
        {"en", "US", ""},      {"en", "HK", ""},
    };
    for (const auto& c : cases) {
        const AppLocale locale(QString::fromLatin1(c.language), QString::fromLatin1(c.country));
        EXPECT_EQ(HanTypeface::languageTag(locale), QString::fromLatin1(c.tag)) << locale.name().toStdString();
    }
    EXPECT_TRUE(HanTypeface::familyFor(AppLocale(u"en"_s, u"US"_s)).isEmpty());
}

/// The family whose glyphs draw `text` in `font`.
QStringList facesDrawing(const QString& text, const QFont& font)
{
    // Glyph runs exist after a line has been laid out. No line width is set, so the short texts
    // used here stay on one line.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    // One entry for each run: text that falls back to a second font for some characters gives a
    // longer list, and the comparison with a single face below fails.
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    return faces;
}

TEST(HanTypefaceTest, TextDrawsHanInTheFormsOfTheLocaleAndKeepsItsLatinFaceAndSizes)
{
    // Mainland forms: the system's own choice here would be another.
    const AppLocale mainland(u"zh"_s, u"CN"_s);
    const QString face = HanTypeface::familyFor(mainland);
    ASSERT_FALSE(face.isEmpty()) << "no installed font covers mainland forms";
    ASSERT_NE(face, HanTypeface::familyFor(AppLocale(u"zh"_s, u"HK"_s)));

    // Kept for the last line of the test, because the application font is shared with the tests
    // that run after this one.
    const QFont applicationFont = QGuiApplication::font();
    // Measured before applyTo(), as the reference for the claim that Latin text keeps its face.
    const QStringList latinBefore = facesDrawing(u"Send"_s, QFont());
    HanTypeface::applyTo(mainland);

    // Created after applyTo(), so the controls pick up the new family as they are built.
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 200; height: 200; visible: true
    Column {
        Label { objectName: "small"; font.pixelSize: 12; text: "直骨，" }
        Button { objectName: "button"; text: "確定" }
    }
})");
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    auto fontOf = [&](const char* name) {
        // Reads the font the control ended up with, so the checks cover what it inherited together
        // with what it set itself.
        return window->findChild<QObject*>(QString::fromLatin1(name))->property("font").value<QFont>();
    };
    EXPECT_EQ(facesDrawing(u"直骨，"_s, fontOf("small")), QStringList{face});
    EXPECT_EQ(facesDrawing(u"確定"_s, fontOf("button")), QStringList{face});
    EXPECT_EQ(facesDrawing(u"Send"_s, fontOf("small")), latinBefore);
    // Sizes and weights stay the controls' own.
    EXPECT_EQ(fontOf("small").pixelSize(), 12);
    // The QML sets no weight for the button, so Medium comes from its style. It would be lost if
    // the family were applied as a complete font with its own weight.
    EXPECT_EQ(fontOf("button").weight(), QFont::Medium);
    QGuiApplication::setFont(applicationFont);
}

} // namespace
