pragma ComponentBehavior: Bound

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

    Label {
        objectName: "argumentError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        visible: root.controller.argumentError.length > 0
        text: root.controller.argumentError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
        font.pixelSize: Theme.fontBody
    }
    PagedListView {
        objectName: "agentList"
        anchors.fill: parent
        visible: root.controller.argumentError.length === 0
        model: root.controller.agents
        emptyText: "当前没有可用的客服。"
        // All agents come at once: no end row.
        endText: ""
        delegate: Component {
            TapDelegate {
                id: agentRow
                readonly property CustomerServiceController controller: root.controller
                required property var model
                objectName: "agent_" + agentRow.model.userId
                width: ListView.view ? ListView.view.width : 0
                onClicked: agentRow.controller.startChatWithAgent(agentRow.model.userId)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Avatar {
                        source: agentRow.model.avatarUri
                        iconName: "support_agent"
                        pictureObjectName: "agentAvatarPicture"
                        iconObjectName: "agentAvatarIcon"
                    }
                    Label {
                        objectName: "agentNickname"
                        text: agentRow.model.nickname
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
                    height: Theme.hairline
                    color: Theme.cardBorder
                }
            }
        }
    }
}
