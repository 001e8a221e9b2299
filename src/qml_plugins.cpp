// Pulls the statically linked QML modules into whichever executable links
// the app's libraries.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Nestvale_CorePlugin)
Q_IMPORT_QML_PLUGIN(NestvalePlugin)
