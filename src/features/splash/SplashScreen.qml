import QtQuick
import QtQuick.Controls
import Nestvale.Core

// The first page of every run: a spinner while the app moves on.
Page {
    required property SplashController controller
    objectName: "splashScreen"

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
