pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The public activities, one card each; the body of the home page's
// activity tab and of "/activity-list", with no title bar of its own.
PagedListView {
    id: root
    objectName: "activityList"
    required property ActivityListController controller

    model: controller.activities
    emptyText: qsTr("no_public_activities")
    endText: ""
    delegate: ListCard {
        id: row
        required property var model
        readonly property ActivityListController controller: root.controller
        cardObjectName: "activityCard_" + row.model.activityId
        onTapped: row.controller.goToActivityDetail(row.model.activityId)

        Avatar {
            implicitWidth: Theme.avatarMedium
            Layout.alignment: Qt.AlignTop
            source: row.model.avatarUrl
            iconName: "business"
            iconWhenBroken: true
            pictureObjectName: "publisherAvatar"
            iconObjectName: "buildingIcon"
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
                font.bold: true
                color: Theme.textStrong
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "activityPublisher"
                Layout.fillWidth: true
                text: qsTr("published_by")
                      + (row.model.hasPublisher ? row.model.publisherName : qsTr("loading"))
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                elide: Text.ElideRight
            }
            Label {
                objectName: "activityDeadline"
                Layout.fillWidth: true
                text: qsTr("signup_deadline")
                      + (row.model.deadlineText.length > 0 ? row.model.deadlineText : qsTr("no_deadline"))
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                elide: Text.ElideRight
            }
        }
        Icon {
            name: "chevron_right"
            color: Theme.grey
        }
    }
}
