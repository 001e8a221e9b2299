pragma ComponentBehavior: Bound

import QtQuick
import Nestvale

// Picked local pictures as square tiles, four a row, each with a remove
// mark; optionally an add tile after them.
Item {
    id: grid
    /// File addresses, in display order.
    property var images: []
    property bool showAddTile: false
    readonly property real tileSide: Math.floor((width - 3 * Theme.gapS) / 4)
    signal removeClicked(int index)
    signal addClicked()

    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: parent.width
        spacing: Theme.gapS

        Repeater {
            model: grid.images
            delegate: Item {
                id: tile
                required property int index
                required property string modelData
                objectName: "pictureTile_" + tile.index
                width: grid.tileSide
                height: grid.tileSide

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radiusSmall
                    color: Theme.surfaceContainer
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: tile.modelData
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        sourceSize.width: Theme.tileDecodeSize
                        sourceSize.height: Theme.tileDecodeSize
                    }
                }
                RemoveMark {
                    objectName: "removePicture_" + tile.index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: Theme.gapXs
                    onClicked: grid.removeClicked(tile.index)
                }
            }
        }

        // Adds pictures by tap, Enter or Space.
        TapDelegate {
            objectName: "addPictureTile"
            visible: grid.showAddTile
            width: grid.tileSide
            height: grid.tileSide
            onClicked: grid.addClicked()
            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.surfaceWash
                border.color: Theme.cardBorder
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "photo_camera"
                    color: Theme.grey
                }
            }
        }
    }
}
