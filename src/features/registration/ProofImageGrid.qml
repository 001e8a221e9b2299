pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The proof images: a heading, the picked pictures with a remove button
// each, and the way to add more. `asGrid` lays them out four per row with
// an add cell after them; otherwise they wrap at 80 px with an add button
// below.
ColumnLayout {
    id: root
    property var files: []
    property bool asGrid: true
    signal add()
    signal remove(int index)

    spacing: Theme.gapS
    Layout.fillWidth: true

    Label {
        text: qsTr("related_materials_image") + " (" + qsTr("required_field") + ")"
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontBody
        font.weight: Font.Bold
        color: Theme.textStrong
    }
    Flow {
        id: flow
        objectName: "proofImages"
        spacing: Theme.gapS
        Layout.fillWidth: true
        visible: root.asGrid || root.files.length > 0
        readonly property real cell: root.asGrid ? Math.floor((width - 3 * spacing) / 4) : Theme.proofThumbSize

        Repeater {
            model: root.files
            delegate: Item {
                id: thumb
                required property int index
                required property string modelData
                objectName: "proof_" + index
                width: flow.cell
                height: flow.cell
                NetworkImage {
                    objectName: "proofPicture_" + thumb.index
                    anchors.fill: parent
                    chosenHere: true
                    source: NetworkImages.chosenFileUrl(thumb.modelData)
                }
                RoundButton {
                    objectName: "removeProof"
                    width: Theme.removeButtonSize
                    height: Theme.removeButtonSize
                    padding: 0
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: -Theme.gapXs
                    Accessible.name: "删除"
                    background: Rectangle {
                        radius: width / 2
                        color: Theme.error
                    }
                    contentItem: Icon {
                        name: "close"
                        size: Theme.iconXs
                        color: Theme.textOnPrimary
                    }
                    onClicked: root.remove(thumb.index)
                }
            }
        }
        AbstractButton {
            objectName: "addProofCell"
            visible: root.asGrid
            width: flow.cell
            height: flow.cell
            Accessible.name: qsTr("add_option")
            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.surface
                border.width: Theme.hairline
                border.color: Theme.greyLight
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "add_a_photo"
                    color: Theme.grey
                }
            }
            onClicked: root.add()
        }
    }
    Button {
        id: addButton
        objectName: "addProofButton"
        visible: !root.asGrid
        flat: true
        text: qsTr("add_option")
        onClicked: root.add()
        contentItem: RowLayout {
            spacing: Theme.gapS
            Icon {
                name: "add_a_photo"
                size: Theme.iconM
                color: Theme.primary
            }
            Label {
                text: addButton.text
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: Theme.fontBody
            }
        }
    }
}
