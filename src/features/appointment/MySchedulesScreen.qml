pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/my-schedules": the staff member's own slots, latest first; an open slot
// can be deleted, and "+" creates a new one.
Page {
    id: root
    objectName: "mySchedulesScreen"
    required property MySchedulesController controller
    title: "我的排班"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: [
            ToolButton {
                objectName: "usageButton"
                ToolTip.visible: hovered
                ToolTip.text: "排班管理使用说明"
                contentItem: Icon {
                    name: "info_outline"
                    color: Theme.textStrong
                }
                onClicked: root.controller.showUsageInstructions()
            },
            ToolButton {
                objectName: "createButton"
                ToolTip.visible: hovered
                ToolTip.text: "创建新排班"
                contentItem: Icon {
                    name: "add"
                    color: Theme.textStrong
                }
                onClicked: root.controller.goTocreateSchedule()
            }
        ]
    }

    PagedListView {
        objectName: "scheduleList"
        anchors.fill: parent
        model: root.controller.schedules
        refreshable: false
        coversRefresh: true
        inlineErrors: false
        endText: ""
        emptyText: "您还没有创建任何排班。"
        delegate: Component {
            Item {
                id: slot
                required property int index
                required property string scheduleId
                required property string dateText
                required property string timeText
                required property string capacityText
                required property string positionText
                required property bool ended
                readonly property color ink: slot.ended ? Theme.endedInk : Theme.textStrong
                readonly property color quietInk: slot.ended ? Theme.endedInk : Theme.textMuted
                objectName: "scheduleCard_" + slot.index
                width: ListView.view ? ListView.view.width : 0
                implicitHeight: card.implicitHeight + Theme.gapS

                Rectangle {
                    id: card
                    objectName: "cardBackground"
                    x: Theme.gapS
                    y: Theme.gapS / 2
                    width: slot.width - 2 * Theme.gapS
                    implicitHeight: lines.implicitHeight + 2 * Theme.gapM
                    radius: Theme.radiusSmall
                    color: slot.ended ? Theme.endedCard : Theme.surface
                    border.color: Theme.cardBorder

                    ColumnLayout {
                        id: lines
                        anchors.fill: parent
                        anchors.margins: Theme.gapM
                        spacing: Theme.gapXs
                        Label {
                            objectName: "scheduleDate"
                            text: slot.dateText
                            font.pixelSize: Theme.fontTitle
                            font.weight: Font.Medium
                            color: slot.ink
                        }
                        RowLayout {
                            spacing: Theme.gapXs
                            Icon { name: "schedule"; size: Theme.iconS; color: slot.quietInk }
                            Label { objectName: "scheduleTime"; text: slot.timeText; color: slot.quietInk }
                        }
                        RowLayout {
                            spacing: Theme.gapXs
                            Icon { name: "people"; size: Theme.iconS; color: slot.quietInk }
                            Label { objectName: "scheduleCapacity"; text: slot.capacityText; color: slot.quietInk }
                        }
                        RowLayout {
                            visible: slot.positionText.length > 0
                            spacing: Theme.gapXs
                            Icon { name: "work"; size: Theme.iconS; color: slot.quietInk }
                            Label {
                                objectName: "schedulePosition"
                                text: slot.positionText
                                textFormat: Text.PlainText
                                color: slot.quietInk
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                            }
                        }
                        MenuSeparator { Layout.fillWidth: true }
                        Button {
                            objectName: "deleteButton"
                            visible: !slot.ended
                            Layout.alignment: Qt.AlignRight
                            flat: true
                            text: "删除排班"
                            Material.foreground: Theme.error
                            enabled: !root.controller.isDeleting
                            onClicked: root.controller.deleteSchedule(slot.index)
                        }
                        Label {
                            objectName: "endedLabel"
                            visible: slot.ended
                            Layout.alignment: Qt.AlignRight
                            text: "已结束"
                            color: Theme.endedInk
                        }
                    }
                }
            }
        }
    }
}
