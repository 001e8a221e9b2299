pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The activities the user attends, one row each; a refresh replaces the
// list by the spinner until it ends.
Page {
    id: root
    objectName: "myActivitiesScreen"
    required property MyActivitiesController controller
    title: "我的活动"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        id: list
        objectName: "myActivityList"
        anchors.fill: parent
        visible: !root.controller.activities.refreshing
        model: root.controller.activities
        emptyText: "您还没有参与任何活动"
        endText: ""
        delegate: ListCard {
            id: row
            required property var model
            readonly property MyActivitiesController controller: root.controller
            cardObjectName: "myActivityCard_" + row.model.activityId
            onTapped: row.controller.goToActivityDetail(row.model.activityId)

            Item {
                Layout.preferredWidth: Theme.thumbnailSize
                Layout.preferredHeight: Theme.thumbnailSize
                Icon {
                    objectName: "calendarIcon"
                    anchors.centerIn: parent
                    visible: row.model.coverUrl.length === 0 || cover.broken
                    name: "event"
                    size: Theme.iconXxl
                    color: Theme.grey
                }
                NetworkImage {
                    id: cover
                    objectName: "activityCover"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    placeholderSize: Theme.iconSize
                    visible: row.model.coverUrl.length > 0 && !broken
                    source: row.model.coverUrl
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXs
                Label {
                    objectName: "activityTitle"
                    Layout.fillWidth: true
                    text: row.model.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    color: Theme.textStrong
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "activityStart"
                    Layout.fillWidth: true
                    text: "报名开始: " + (row.model.startText.length > 0 ? row.model.startText : "N/A")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textMuted
                    elide: Text.ElideRight
                }
            }
        }
    }

    BusyIndicator {
        objectName: "refreshSpinner"
        anchors.centerIn: parent
        running: root.controller.activities.refreshing
        visible: running
    }
}
