import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The current account's conversations, live from the store: the messages
// tab of the dashboard, and the body of the conversation-list page.
Item {
    id: root
    objectName: "sessionListScreen"
    required property SessionListController controller

    Label {
        objectName: "noSessionsText"
        anchors.centerIn: parent
        visible: root.controller.conversations.count === 0
        text: qsTr("no_sessions")
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: Theme.fontBody
    }

    Flickable {
        id: list
        objectName: "sessionList"
        anchors.fill: parent
        anchors.margins: Theme.gapS
        visible: root.controller.conversations.count > 0
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: rows.implicitHeight
        ScrollBar.vertical: ScrollBar {}
        Keys.onPressed: (event) => { event.accepted = scroller.handle(event.key) }

        KeyScroller {
            id: scroller
            flickable: list
        }

        Column {
            id: rows
            width: parent.width
            spacing: Theme.gapS
            Repeater {
                model: root.controller.conversations
                delegate: ConversationRow {
                    id: conversationRow
                    property SessionListController controller
                    width: parent ? parent.width : 0
                    onClicked: if (conversationRow.controller) conversationRow.controller.navigateToChat(conversationRow.chatTargetId)
                }
                onItemAdded: (index, item) => { item.controller = root.controller }
            }
        }
    }
}
