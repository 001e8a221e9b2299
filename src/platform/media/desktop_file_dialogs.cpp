/*
 * Settles which platform theme Qt loads, using the session's environment and the portal files on
 * disk, and later reports whether the loaded theme has a native file dialog. choosePlatformTheme
 * works only through an environment variable that Qt reads while the application object is built,
 * so it has to run first; nativeAvailable queries the resulting theme and has to run afterwards.
 * The checks in between take their input as arguments and share one lower-case form of the desktop
 * names.
 */
#include "desktop_file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

// The platform theme is what QtQuick.Dialogs asks whether a native dialog
// exists; only Qt's platform API (the QPA headers) tells it.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace nestvale::desktopfiledialogs {

namespace {

// Splits at ':' and lower-cases, so "ubuntu:GNOME" gives "ubuntu" and "gnome". Whatever is
// compared with the result must be lower case too.
QList<QByteArray> desktopNames(const QByteArray& desktops)
{
    QList<QByteArray> out;
    for (const QByteArray& name : desktops.split(':')) {
        const QByteArray trimmed = name.trimmed().toLower();
        if (!trimmed.isEmpty()) out << trimmed;
    }
    return out;
}

/// The values of `key` in the [portal] group of a .portal file, split at ';'.
QList<QByteArray> portalValues(const QByteArray& text, const QByteArray& key)
{
    bool inPortal = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each group header switches this on or off, so the same key in another group is
            // passed over.
            inPortal = line == "[portal]";
            continue;
        }
        // The '=' is part of the match, so a longer key that merely starts with this one is not
        // taken for it.
        if (!inPortal || !line.startsWith(key + '=')) continue;
        QList<QByteArray> values;
        for (const QByteArray& v : line.mid(key.size() + 1).split(';')) {
            if (!v.trimmed().isEmpty()) values << v.trimmed();
        }
        // The first matching line decides; later ones are not read.
        return values;
    }
    return {};
}

} // namespace

bool gtkDesktop(const QByteArray& desktops)
{
    // The desktops for which Qt loads its GTK integration on its own.
    static const QList<QByteArray> gtk{"gnome", "x-cinnamon", "unity", "mate", "xfce", "lxde"};
    for (const QByteArray& name : desktopNames(desktops)) {
        if (gtk.contains(name)) return true;
    }
    return false;
}

bool portalServesFileChooser(const QByteArray& desktops, const QStringList& dataDirs)
{
    const QList<QByteArray> names = desktopNames(desktops);
    if (names.isEmpty()) return false;
    // The service file and the .portal file may lie in different data directories, so all are
    // searched for the service before any .portal file is opened.
    bool frontEnd = false;
    for (const QString& dir : dataDirs) {
        if (QFile::exists(dir + QStringLiteral("/dbus-1/services/org.freedesktop.portal.Desktop.service")))
            frontEnd = true;
    }
    if (!frontEnd) return false;
    for (const QString& dir : dataDirs) {
        const QDir portals(dir + QStringLiteral("/xdg-desktop-portal/portals"));
        for (const QString& file : portals.entryList({QStringLiteral("*.portal")}, QDir::Files)) {
            QFile f(portals.filePath(file));
            if (!f.open(QIODevice::ReadOnly)) continue;
            // Bounds what one file can cost; keys past the first 64 KiB go unseen.
            const QByteArray text = f.read(64 * 1024);
            if (!portalValues(text, "Interfaces").contains("org.freedesktop.impl.portal.FileChooser")) continue;
            for (const QByteArray& useIn : portalValues(text, "UseIn")) {
                if (names.contains(useIn.toLower())) return true;
            }
        }
    }
    return false;
}

void choosePlatformTheme()
{
    // A theme variable set to an empty value still counts as set. The portal is reached over the
    // session bus, so without a bus address there is nothing to choose.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME") || !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP");
    if (desktops.isEmpty() || gtkDesktop(desktops)) return;
    if (portalServesFileChooser(desktops, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

bool nativeAvailable()
{
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) return false;
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    // The theme pointer may be null, which counts as no native dialog.
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

} // namespace nestvale::desktopfiledialogs
