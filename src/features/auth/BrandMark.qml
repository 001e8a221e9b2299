import QtQuick
import QtQuick.Controls

// The app's mark: "栖" on a deep-purple tile, with the app's name beside or
// under it.
Item {
    id: mark
    /// Edge of the tile.
    property real size: 84
    /// The name under the tile (true) or beside it.
    property bool stacked: true

    implicitWidth: stacked ? Math.max(tile.width, name.implicitWidth) : tile.width + 10 + name.implicitWidth
    implicitHeight: stacked ? tile.height + 16 + name.implicitHeight : Math.max(tile.height, name.implicitHeight)

    Rectangle {
        id: tile
        width: mark.size
        height: mark.size
        radius: mark.size * 0.31
        x: mark.stacked ? (mark.width - width) / 2 : 0
        anchors.verticalCenter: mark.stacked ? undefined : parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#7e57c2" }
            GradientStop { position: 1.0; color: "#4527a0" }
        }
        Label {
            anchors.centerIn: parent
            text: "栖"
            color: "white"
            font.pixelSize: mark.size * 0.5
            font.bold: true
        }
    }
    Label {
        id: name
        objectName: "brandTitle"
        text: "栖谷"
        color: "#311b92"
        font.pixelSize: mark.stacked ? mark.size * 0.4 : mark.size * 0.5
        font.bold: true
        font.letterSpacing: mark.stacked ? 4 : 2
        x: mark.stacked ? (mark.width - width) / 2 : tile.width + 10
        y: mark.stacked ? tile.height + 16 : (mark.height - height) / 2
    }
}
