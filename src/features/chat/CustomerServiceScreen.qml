import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The customer-service agents of one organisation; a tap opens the chat.
Page {
    id: root
    required property CustomerServiceController controller
    objectName: "customerServiceScreen"
    title: "选择客服"

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }
    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        visible: !root.controller.isLoading && root.controller.errorText.length > 0
        text: root.controller.errorText
        textFormat: Text.PlainText
        color: Theme.error
        font.pixelSize: Theme.fontBody
    }
    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: !root.controller.isLoading && root.controller.errorText.length === 0
                 && root.controller.agents.length === 0
        text: "当前没有可用的客服。"
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: Theme.fontBody
    }
    Flickable {
        objectName: "agentList"
        anchors.fill: parent
        visible: !root.controller.isLoading && root.controller.errorText.length === 0
                 && root.controller.agents.length > 0
        clip: true
        contentWidth: width
        contentHeight: rows.implicitHeight
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.controller.agents
            delegate: ItemDelegate {
                id: agentRow
                property CustomerServiceController controller
                required property var modelData
                objectName: "agent_" + agentRow.modelData.userId
                width: parent ? parent.width : 0
                onClicked: if (agentRow.controller) agentRow.controller.startChatWithAgent(agentRow.modelData.userId)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: 20
                        color: Theme.surfaceContainer
                        NetworkImage {
                            objectName: "agentAvatarPicture"
                            anchors.fill: parent
                            round: true
                            placeholderSize: 20
                            visible: agentRow.modelData.avatarUri.length > 0
                            source: agentRow.modelData.avatarUri
                        }
                        Icon {
                            objectName: "agentAvatarIcon"
                            anchors.centerIn: parent
                            visible: agentRow.modelData.avatarUri.length === 0
                            name: "support_agent"
                            size: 22
                            color: Theme.grey
                        }
                    }
                    Label {
                        objectName: "agentNickname"
                        text: agentRow.modelData.nickname
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontBody
                        elide: Label.ElideRight
                        Layout.fillWidth: true
                    }
                    Icon { name: "chevron_right"; color: Theme.grey }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.cardBorder
                }
            }
                onItemAdded: (index, item) => { item.controller = root.controller }
            }
        }
    }
}
