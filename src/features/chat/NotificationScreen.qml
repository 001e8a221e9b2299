pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The current account's notifications, newest first; a tap marks one read.
// Titles and contents come from the wire and show as plain text.
Page {
    id: root
    required property NotificationController controller
    objectName: "notificationScreen"
    title: "通知中心"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        Button {
            objectName: "markAllButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.gapS
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: "全部已读"
            onClicked: root.controller.markAllAsRead()
        }
    }

    PagedListView {
        objectName: "notificationList"
        anchors.fill: parent
        model: root.controller.notifications
        emptyText: "暂无通知"
        // The whole list is local: no end row.
        endText: ""
        delegate: Component {
            TapDelegate {
                id: entry
                readonly property NotificationController controller: root.controller
                required property string id
                required property string title
                required property string content
                required property string time
                required property bool isRead
                objectName: "notification_" + entry.id
                width: ListView.view ? ListView.view.width : 0
                onClicked: if (!entry.isRead && entry.controller) entry.controller.markAsRead(entry.id)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Icon {
                        objectName: "notificationIcon"
                        name: entry.isRead ? "drafts" : "mark_email_unread"
                        color: entry.isRead ? Theme.grey : Theme.primary
                        size: Theme.iconSize
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXxs
                        Label {
                            objectName: "notificationTitle"
                            text: entry.title
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            elide: Label.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "notificationContent"
                            text: entry.content
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.grey
                            font.pixelSize: Theme.fontSmall
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        objectName: "notificationTime"
                        text: entry.time
                        textFormat: Text.PlainText
                        color: Theme.grey
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
        }
    }
}
