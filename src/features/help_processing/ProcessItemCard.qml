pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One item of a help's process instance: who made it, its text and media,
// its status and processor, what its status allows, and the signatures
// given on it.
Frame {
    id: card
    required property WorkInProgressDetailController controller
    required property string itemId
    required property string creatorId
    required property string content
    required property string status
    required property string processorId
    required property string updatedAt
    required property bool signed
    required property var media
    required property var pending
    required property var completed
    required property string recordText
    required property int textRevision
    /// Opens the processor choice for this item.
    signal assignRequested()

    readonly property bool busy: controller.cardBusy
    objectName: "processItem_" + itemId
    padding: Theme.gapM
    background: Rectangle {
        radius: Theme.radiusCard
        color: Theme.surface
        border.color: Theme.cardBorder
    }

    component WideButton: Button {
        id: wide
        property string iconName
        property color fill: Theme.transparent
        Layout.fillWidth: true
        highlighted: true
        Material.background: wide.fill
        contentItem: RowLayout {
            spacing: Theme.gapXs
            Item { Layout.fillWidth: true }
            Icon { name: wide.iconName; size: Theme.iconS; color: Theme.textOnPrimary }
            Label { text: wide.text; color: Theme.textOnPrimary; font.pixelSize: Theme.fontBody }
            Item { Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.gapS

        // Both ids whole: side by side where they fit, else one under the other.
        GridLayout {
            id: header
            Layout.fillWidth: true
            columns: creatorLine.implicitWidth + columnSpacing + itemIdLine.implicitWidth <= card.availableWidth
                     ? 2 : 1
            columnSpacing: Theme.gapS
            rowSpacing: Theme.gapXxs
            Label {
                id: creatorLine
                objectName: "creatorLine"
                text: qsTr("creator_id") + card.creatorId
                color: Theme.primary
                font.bold: true
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                id: itemIdLine
                objectName: "itemIdLine"
                text: "ID: " + card.itemId
                color: Theme.grey
                font.pixelSize: Theme.fontCaption
                horizontalAlignment: header.columns === 2 ? Text.AlignRight : Text.AlignLeft
                wrapMode: Text.WordWrap
                Layout.fillWidth: header.columns === 1
            }
        }
        MenuSeparator { Layout.fillWidth: true }
        Label {
            objectName: "itemContent"
            visible: card.content.length > 0
            text: card.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            Layout.fillWidth: true
        }
        GridLayout {
            id: grid
            objectName: "resourceGrid"
            visible: card.media.length > 0
            columns: 3
            columnSpacing: Theme.gapS
            rowSpacing: Theme.gapS
            Layout.fillWidth: true
            readonly property real tile: (card.availableWidth - 2 * columnSpacing) / 3
            Repeater {
                model: card.media
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "resourceTile_" + (index + 1)
                    readonly property string kind: modelData.type === "IMAGE" ? "picture"
                                                  : modelData.type === "VIDEO" ? "video" : "file"
                    radius: Theme.radiusSmall
                    clip: true
                    color: kind === "video" ? Theme.inverseSurface : Theme.surfaceContainer
                    Layout.preferredWidth: grid.tile
                    Layout.preferredHeight: grid.tile
                    NetworkImage {
                        objectName: "resourcePicture"
                        anchors.fill: parent
                        visible: tile.kind === "picture"
                        source: tile.kind === "picture" ? tile.modelData.url : ""
                        placeholderSize: Theme.iconL
                    }
                    Icon {
                        objectName: tile.kind === "video" ? "videoIcon" : "fileIcon"
                        anchors.centerIn: parent
                        visible: tile.kind !== "picture"
                        name: tile.kind === "video" ? "play_arrow" : "insert_drive_file"
                        size: Theme.iconXl
                        color: tile.kind === "video" ? Theme.textOnPrimary : Theme.grey
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "statusChip"
                text: qsTr("status") + card.status
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                leftPadding: Theme.gapS
                rightPadding: Theme.gapS
                topPadding: Theme.gapXxs
                bottomPadding: Theme.gapXxs
                background: Rectangle { radius: Theme.radiusXs; color: Theme.surfaceContainer }
                Layout.alignment: Qt.AlignTop
            }
            // The processor's long id goes under its label rather than past the card.
            ColumnLayout {
                spacing: Theme.gapXxs
                Layout.fillWidth: true
                Label {
                    objectName: "processorLine"
                    text: card.processorId.length > 0 ? qsTr("processor_id") + card.processorId
                                                      : qsTr("no_processor_assigned")
                    font.pixelSize: Theme.fontSmall
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "updatedLine"
                    visible: card.updatedAt.length > 0
                    text: qsTr("updated_at") + card.updatedAt
                    color: Theme.grey
                    font.pixelSize: Theme.fontCaption
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    Layout.fillWidth: true
                }
            }
        }

        // What the status allows.
        WideButton {
            objectName: "assignButton"
            visible: card.status === "INIT"
            enabled: !card.busy
            iconName: "person_add"
            fill: Theme.primary
            text: card.processorId.length > 0 ? qsTr("modify_processor") : qsTr("assign_processor")
            onClicked: card.assignRequested()
        }
        WideButton {
            objectName: "startButton"
            visible: card.status === "INIT" && card.processorId.length > 0
            enabled: !card.busy
            iconName: "play_arrow"
            fill: Theme.primary
            text: qsTr("start_processing")
            onClicked: card.controller.updateItemStatus(card.itemId, "IN_PROGRESS")
        }
        Label {
            visible: record.visible
            text: qsTr("process_record_label")
            font.pixelSize: Theme.fontCaption
            color: Theme.grey
        }
        LimitedTextArea {
            id: record
            objectName: "recordField"
            visible: card.status === "IN_PROGRESS"
            placeholderText: qsTr("process_record_hint")
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
            Layout.maximumHeight: record.font.pixelSize * 4.5 + topPadding + bottomPadding
            // The controller holds what was typed; it hands a new text in
            // by raising the revision.
            text: card.recordText
            onTextChanged: card.controller.setRecordText(card.itemId, text)
            Connections {
                target: card
                function onTextRevisionChanged() { record.text = card.recordText }
            }
            background: Rectangle {
                radius: Theme.radiusXs
                color: Theme.surface
                border.color: record.activeFocus ? Theme.primary : Theme.cardBorder
            }
        }
        WideButton {
            objectName: "completeButton"
            visible: card.status === "IN_PROGRESS"
            enabled: !card.busy
            iconName: "check"
            fill: Theme.success
            text: qsTr("complete_processing")
            onClicked: card.controller.completeItem(card.itemId)
        }
        Label {
            objectName: "acceptedText"
            visible: card.status === "ACCEPTED" && card.pending.length === 0
            text: card.signed ? qsTr("item_completed") : qsTr("waiting_for_others_signature")
            color: Theme.grey
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Repeater {
            model: card.status === "ACCEPTED" ? card.pending : []
            delegate: WideButton {
                required property var modelData
                required property int index
                objectName: "signButton_" + (index + 1)
                iconName: "edit"
                fill: Theme.warning
                text: modelData.label
                onClicked: card.controller.navigateToSignaturePage(modelData.taskId)
            }
        }

        // The signatures given.
        SignatureList {
            objectName: "completedSignatures"
            Layout.fillWidth: true
            signatures: card.completed
            heading: qsTr("completed_signatures")
            noPictureText: qsTr("no_signature_image")
        }
    }
}
