#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// The packaged icon font (Debian: fonts-material-design-icons-iconfont)
/// and its codepoints, both read from the installed package so that names
/// and glyphs always come from the same font version. QML draws icons with
/// the `Icon` item, which asks glyph() for a name.
class IconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The family to draw glyphs with; empty while the font is not loaded.
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    /// Where the package puts its files, under each XDG data directory.
    static constexpr const char* kFontFile =
        "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    static constexpr const char* kCodepointsFile =
        "fonts-material-design-icons-iconfont/scss/_variables.scss";

    static IconFont& instance();
    static IconFont* create(QQmlEngine*, QJSEngine*);

    /// Loads the font and its codepoints once per process; a later call
    /// returns the first answer. False (with a line on stderr naming the
    /// package) when either file is missing or unreadable.
    static bool load();

    /// Reads "name": hex pairs of the package's codepoints file.
    static QHash<QString, char32_t> parseCodepoints(const QByteArray& text);

    bool isLoaded() const { return !_family.isEmpty() && !_codepoints.isEmpty(); }
    QString family() const { return _family; }

    /// The glyph of an icon name ("lock", "arrow_back"); empty, with one
    /// warning per name, for a name the font does not have.
    Q_INVOKABLE QString glyph(const QString& name) const;

private:
    explicit IconFont(QObject* parent);
    bool loadFiles();

    bool _tried = false;
    bool _loaded = false;
    QString _family;
    QHash<QString, char32_t> _codepoints;
    mutable QSet<QString> _reportedUnknown;
};

} // namespace nestvale
