pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organisation's activities, one card each with its manage button; the
// add button opens the creation page. While the first page loads only the
// spinner shows.
Page {
    id: root
    objectName: "activityManagementScreen"
    required property ActivityManagementController controller
    title: qsTr("activity_management_title")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "createActivityButton"
            Layout.alignment: Qt.AlignVCenter
            ToolTip.visible: hovered
            ToolTip.text: qsTr("create_new_activity")
            contentItem: Icon {
                name: "add_circle_outline"
                color: Theme.textStrong
            }
            onClicked: root.controller.goToCreationPage()
        }
    }

    PagedListView {
        id: list
        objectName: "managedActivityList"
        anchors.fill: parent
        model: root.controller.activities
        coversRefresh: true
        inlineErrors: false
        emptyText: qsTr("no_activities_yet")
        endText: ""
        delegate: ListCard {
            id: row
            required property var model
            readonly property ActivityManagementController controller: root.controller
            cardObjectName: "managedActivity_" + row.model.activityId
            onTapped: row.controller.goToActivityDetail(row.model.activityId)

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXs
                Label {
                    objectName: "activityTitle"
                    Layout.fillWidth: true
                    text: row.model.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                    color: Theme.textStrong
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "publishedLine"
                    Layout.fillWidth: true
                    text: qsTr("published_at_label") + row.model.publishedText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textMuted
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "deadlineLine"
                    Layout.fillWidth: true
                    text: qsTr("deadline_label")
                          + (row.model.deadlineText.length > 0 ? row.model.deadlineText : "N/A")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textMuted
                    elide: Text.ElideRight
                }
            }
            Button {
                objectName: "manageButton"
                text: qsTr("manage_button")
                Layout.alignment: Qt.AlignVCenter
                onClicked: row.controller.goToActivityDetail(row.model.activityId)
            }
        }
    }
}
