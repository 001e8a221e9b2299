/*
 * Turns icon names into glyph strings of the Material Design icon font found in the system's data
 * directories. create() runs load(), which makes one attempt to read the codepoints table and
 * register the font; glyph() then answers from that table alone. The family name and the table are
 * stored together after each check has passed, so a failed attempt leaves both empty and glyph()
 * returns empty strings without warning.
 */
#include "icon_font.h"

#include "platform/registry/qml_singleton.h"
#include "utils/logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace nestvale {

namespace {

QString locate(const char* relative)
{
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(relative));
}

void reportMissing(const char* what, const char* relative)
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    std::fprintf(stderr,
                 "Icons will not show: the icon font's %s (%s) is not in any of %s. "
                 "Install the package fonts-material-design-icons-iconfont (scripts/setup does).\n",
                 what, relative, qPrintable(dirs.join(u", ")));
}

} // namespace

IconFont& IconFont::instance()
{
    // Allocated once and not deleted here, so no destructor runs while other statics are being
    // torn down at exit.
    static IconFont* font = new IconFont(nullptr);
    return *font;
}

IconFont* IconFont::create(QQmlEngine*, QJSEngine*)
{
    // Loaded with the first page that shows an icon, not before the splash
    // page's first frame: the font and its codepoints take a while.
    load();
    return sharedWithQml(instance());
}

IconFont::IconFont(QObject* parent) : QObject(parent) {}

bool IconFont::load()
{
    IconFont& font = instance();
    if (!font._tried) {
        // Set before the attempt, so a failure counts as well: the files are not searched again
        // and the stderr message appears once, not for each caller.
        font._tried = true;
        font._loaded = font.loadFiles();
    }
    return font._loaded;
}

bool IconFont::loadFiles()
{
    const QString fontPath = locate(kFontFile);
    if (fontPath.isEmpty()) {
        reportMissing("font file", kFontFile);
        return false;
    }
    const QString codepointsPath = locate(kCodepointsFile);
    if (codepointsPath.isEmpty()) {
        reportMissing("codepoints file", kCodepointsFile);
        return false;
    }
    QFile codepoints(codepointsPath);
    if (!codepoints.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Icons will not show: %s cannot be read: %s\n", qPrintable(codepointsPath),
                     qPrintable(codepoints.errorString()));
        return false;
    }
    QHash<QString, char32_t> table = parseCodepoints(codepoints.readAll());
    if (table.isEmpty()) {
        std::fprintf(stderr, "Icons will not show: no codepoints in %s\n", qPrintable(codepointsPath));
        return false;
    }
    const int id = QFontDatabase::addApplicationFont(fontPath);
    // addApplicationFont() answers -1 for a file it cannot use, and that id must not be looked up;
    // the empty list sends both failures to the same message.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "Icons will not show: %s is not a font this system can load\n",
                     qPrintable(fontPath));
        return false;
    }
    // The members change only here, after the last check. Storing the table earlier would leave
    // codepoints without a family to draw them in.
    _family = families.constFirst();
    _codepoints = std::move(table);
    return true;
}

QHash<QString, char32_t> IconFont::parseCodepoints(const QByteArray& text)
{
    // One entry a line, such as: "lock": e897,
    static const QRegularExpression entry(
        QString::fromLatin1(R"re(^\s*"([a-z0-9_]+)"\s*:\s*([0-9a-fA-F]{2,6})\s*,?\s*$)re"),
        QRegularExpression::MultilineOption);
    QHash<QString, char32_t> table;
    auto it = entry.globalMatch(QString::fromUtf8(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, 16);
        // The pattern admits six hex digits, up to ffffff, beyond Unicode's last code point
        // 10ffff, so the range is checked here. For the entry "lock": e897, the table gets lock →
        // 0xe897 (59543). A name listed twice keeps its later code.
        if (ok && code > 0 && code <= 0x10FFFF) table.insert(m.captured(1), char32_t(code));
    }
    return table;
}

QString IconFont::glyph(const QString& name) const
{
    const auto it = _codepoints.constFind(name);
    if (it != _codepoints.constEnd()) {
        const char32_t code = it.value();
        // fromUcs4() also handles codes above 0xffff, which need two UTF-16 units; a single QChar
        // could not hold them.
        return QString::fromUcs4(&code, 1);
    }
    // Without the isLoaded() test a missing font, already reported by load(), would add a warning
    // for every icon name asked for.
    if (!name.isEmpty() && isLoaded() && !_reportedUnknown.contains(name)) {
        _reportedUnknown.insert(name);
        logger().warning(QStringLiteral("The icon font has no icon \"%1\"").arg(name));
    }
    return {};
}

} // namespace nestvale
