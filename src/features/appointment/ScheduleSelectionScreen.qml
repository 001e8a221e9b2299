pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/schedule-selection": one person's slots, earliest first; a slot that
// has not ended is booked after a confirmation.
Page {
    id: root
    objectName: "scheduleSelectionScreen"
    required property ScheduleSelectionController controller
    title: "选择预约时间"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: RowLayout {
            objectName: "personnelHeader"
            Layout.fillWidth: true
            Layout.margins: Theme.gapM
            spacing: Theme.gapM
            visible: root.controller.personnelName.length > 0
            Avatar {
                source: root.controller.personnelAvatar
                iconWhenBroken: true
                iconObjectName: "headerPersonIcon"
            }
            Label {
                objectName: "headerName"
                text: root.controller.personnelName
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Medium
                color: Theme.textStrong
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    PagedListView {
        objectName: "scheduleList"
        anchors.fill: parent
        model: root.controller.schedules
        refreshable: false
        coversRefresh: true
        inlineErrors: false
        endText: ""
        emptyText: "该人员暂无可用排班。"
        delegate: Component {
            TapDelegate {
                id: tile
                required property int index
                required property string scheduleId
                required property string dateText
                required property string timeText
                required property bool bookable
                objectName: "schedule_" + tile.index
                width: ListView.view ? ListView.view.width : 0
                enabled: tile.bookable
                onClicked: root.controller.bookSchedule(tile.index)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Icon {
                        name: "calendar_today"
                        color: tile.bookable ? Theme.primary : Theme.grey
                    }
                    ColumnLayout {
                        spacing: Theme.gapXxs
                        Layout.fillWidth: true
                        Label {
                            objectName: "scheduleDate"
                            text: tile.dateText
                            font.pixelSize: Theme.fontBody
                            color: tile.bookable ? Theme.textStrong : Theme.grey
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "scheduleTime"
                            text: tile.timeText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textMuted
                            Layout.fillWidth: true
                        }
                    }
                    Button {
                        objectName: "bookButton"
                        visible: tile.bookable
                        text: "预约"
                        highlighted: true
                        enabled: !root.controller.isBooking
                        onClicked: root.controller.bookSchedule(tile.index)
                    }
                    Label {
                        objectName: "expiredLabel"
                        visible: !tile.bookable
                        text: "已过期"
                        color: Theme.grey
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
        }
    }
}
