#pragma once

#include <QByteArray>
#include <QStringList>

namespace nestvale::desktopfiledialogs {

/// Before the application object exists: on a desktop whose own file
/// chooser Qt reaches only through the desktop portal (KDE Plasma, LXQt and
/// others without GTK), has Qt load its portal integration, which opens that
/// chooser. On GTK desktops Qt picks its GTK integration by itself; a
/// platform theme the user set is left alone, and so is a session without a
/// desktop (CI, a bare X server).
void choosePlatformTheme();

/// Whether some portal installed in `dataDirs` (its "xdg-desktop-portal/
/// portals" files, and the portal service itself under "dbus-1/services")
/// serves a file chooser to one of `desktops` ("KDE" or "ubuntu:GNOME", as
/// XDG_CURRENT_DESKTOP names them). Case does not matter.
bool portalServesFileChooser(const QByteArray& desktops, const QStringList& dataDirs);

/// Whether Qt's desktops where its GTK integration gives the native chooser
/// include one of `desktops`.
bool gtkDesktop(const QByteArray& desktops);

/// Once the application object exists: whether a file dialog opens the
/// desktop's own chooser, rather than one drawn by the app.
bool nativeAvailable();

} // namespace nestvale::desktopfiledialogs
