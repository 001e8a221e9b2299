import QtQuick
import QtQuick.Controls
import Nestvale

// The app's mark: "栖" on a deep-purple tile, with the app's name beside or
// under it.
Item {
    id: mark
    /// Edge of the tile.
    property real size: Theme.brandMark
    /// The name under the tile (true) or beside it.
    property bool stacked: true

    implicitWidth: stacked ? Math.max(tile.width, name.implicitWidth) : tile.width + Theme.gapSPlus + name.implicitWidth
    implicitHeight: stacked ? tile.height + Theme.gapL + name.implicitHeight : Math.max(tile.height, name.implicitHeight)

    Rectangle {
        id: tile
        width: mark.size
        height: mark.size
        radius: mark.size * 0.31
        x: mark.stacked ? (mark.width - width) / 2 : 0
        anchors.verticalCenter: mark.stacked ? undefined : parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.brandLight }
            GradientStop { position: 1.0; color: Theme.brandDark }
        }
        Label {
            anchors.centerIn: parent
            text: "栖"
            color: Theme.textOnPrimary
            font.pixelSize: mark.size * 0.5
            font.bold: true
        }
    }
    Label {
        id: name
        objectName: "brandTitle"
        text: "栖谷"
        color: Theme.brandInk
        font.pixelSize: mark.stacked ? mark.size * 0.4 : mark.size * 0.5
        font.bold: true
        font.letterSpacing: mark.stacked ? 4 : 2
        x: mark.stacked ? (mark.width - width) / 2 : tile.width + Theme.gapSPlus
        y: mark.stacked ? tile.height + Theme.gapL : (mark.height - height) / 2
    }
}
