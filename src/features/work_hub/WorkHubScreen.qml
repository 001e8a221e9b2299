pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The organisation's work: a grid of cards, each opening one management
// page. No title bar; the grid follows the current account as it changes.
Page {
    id: root
    objectName: "workHubScreen"
    /// The card table over the current account (it holds no state).
    required property WorkHubCards controller
    title: qsTr("work")

    GridView {
        id: grid
        objectName: "workHubGrid"
        anchors.fill: parent
        anchors.margins: Theme.gapS
        clip: true
        cellWidth: Math.floor(width / 3)
        cellHeight: cellWidth
        model: root.controller.cards
        delegate: Item {
            id: cell
            required property var modelData
            width: grid.cellWidth
            height: grid.cellHeight
            // A gap around each card; the whole card is the tap target.
            TapDelegate {
                id: card
                objectName: "workCard_" + cell.modelData.key
                anchors.fill: parent
                anchors.margins: Theme.gapXs
                padding: Theme.gapS
                onClicked: root.controller.open(cell.modelData.key)
                background: Rectangle {
                    radius: Theme.radiusMedium
                    color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
                    border.color: Theme.cardBorder
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: Theme.gapS
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: cell.modelData.icon
                            size: Theme.iconXl
                            color: Theme.primary
                        }
                        Label {
                            objectName: "workCardTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textStrong
                            // The partner hub's title is the same text in every language.
                            text: cell.modelData.fixed ? cell.modelData.title : qsTr(cell.modelData.title)
                        }
                    }
                }
            }
        }
    }
}
