#include "han_typeface.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace nestvale::HanTypeface {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

QString languageTag(const AppLocale& locale)
{
    const QString language = locale.languageCode.toLower();
    if (language == u"ja" || language == u"ko") return language;
    if (language != u"zh") return {};
    const QString country = locale.countryCode.toLower();
    // Hong Kong and Taiwan write traditional forms of their own, and Macao
    // those of Hong Kong; the rest, and Chinese with no country, write the
    // simplified ones. Font configurations know these three regions.
    if (country == u"hk" || country == u"mo") return QStringLiteral("zh-hk");
    if (country == u"tw") return QStringLiteral("zh-tw");
    return QStringLiteral("zh-cn");
}

QString familyFor(const AppLocale& locale)
{
    const QByteArray tag = languageTag(locale).toLatin1();
    if (tag.isEmpty()) return {};
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(tag.constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return {};
    // The best match may be a font without Han characters at all.
    FcLangSet* covered = nullptr;
    if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &covered) != FcResultMatch ||
        FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(tag.constData())) == FcLangDifferentLang)
        return {};
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

void applyTo(const AppLocale& locale)
{
    // The family the application font draws in: its own family may be an
    // alias ("Sans Serif") that a list of families cannot resolve, which
    // would leave the Han family to draw Latin text too.
    const QString base = QFontInfo(QGuiApplication::font()).family();
    const QString han = familyFor(locale);
    if (han.isEmpty() || han == base) return;
    // A base family with Han glyphs of its own would draw them in its own
    // forms: the Han family takes its place then.
    const QList<QFontDatabase::WritingSystem> written = QFontDatabase::writingSystems(base);
    const bool baseDrawsHan = written.contains(QFontDatabase::SimplifiedChinese) ||
                              written.contains(QFontDatabase::TraditionalChinese) ||
                              written.contains(QFontDatabase::Japanese);
    QFont font = QGuiApplication::font();
    font.setFamilies(baseDrawsHan ? QStringList{han} : QStringList{base, han});
    QGuiApplication::setFont(font);
}

} // namespace nestvale::HanTypeface
