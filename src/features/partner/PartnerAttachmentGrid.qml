pragma ComponentBehavior: Bound

import QtQuick
import Nestvale
import Nestvale.Core

// The chosen files of a partner form as square tiles wrapping into rows,
// in the order chosen: a picture cropped to the tile, a video as a play
// mark and any other file as a file mark on a plain tile; each tile's mark
// removes it.
Item {
    id: grid
    required property AttachmentListModel model
    readonly property real tileSide: Math.floor((width - 3 * Theme.gapS) / 4)
    signal removeClicked(int index)

    implicitHeight: flow.implicitHeight
    visible: model.count > 0

    Flow {
        id: flow
        width: parent.width
        spacing: Theme.gapS

        Repeater {
            model: grid.model
            delegate: Item {
                id: tile
                required property int index
                required property string url
                required property string resourceType
                objectName: "attachmentTile_" + tile.index
                width: grid.tileSide
                height: grid.tileSide

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radiusSmall
                    color: Theme.surfaceContainer
                    clip: true
                    Image {
                        anchors.fill: parent
                        visible: tile.resourceType === "IMAGE"
                        // Only the user's own local files come here.
                        source: tile.resourceType === "IMAGE" ? tile.url : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        sourceSize.width: Theme.tileDecodeSize
                        sourceSize.height: Theme.tileDecodeSize
                    }
                    Icon {
                        anchors.centerIn: parent
                        visible: tile.resourceType !== "IMAGE"
                        name: tile.resourceType === "VIDEO" ? "play_circle_outline" : "insert_drive_file"
                        size: Theme.iconL
                        color: Theme.grey
                    }
                }
                RemoveMark {
                    objectName: "removeAttachment_" + tile.index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: Theme.gapXs
                    onClicked: grid.removeClicked(tile.index)
                }
            }
        }
    }
}
