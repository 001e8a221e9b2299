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

    ListView {
        id: list
        function open(chatTargetId: string) { root.controller.navigateToChat(chatTargetId) }
        objectName: "sessionList"
        anchors.fill: parent
        anchors.margins: Theme.gapS
        visible: root.controller.conversations.count > 0
        model: root.controller.conversations
        spacing: Theme.gapS
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Keys.onPressed: (event) => { event.accepted = scroller.handle(event.key) }

        KeyScroller {
            id: scroller
            flickable: list
        }

        delegate: ConversationRow {
            id: conversationRow
            width: ListView.view.width
            onClicked: list.open(conversationRow.chatTargetId)
        }
    }
}
