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

    PagedListView {
        objectName: "sessionList"
        anchors.fill: parent
        anchors.margins: Theme.gapS
        focus: true
        model: root.controller.conversations
        rowController: root.controller
        emptyText: qsTr("no_sessions")
        // The whole list is local: no end row.
        endText: ""
        Component.onCompleted: view.spacing = Theme.gapS
        delegate: Component {
            ConversationRow {
                id: conversationRow
                readonly property PagedListView scaffold: ListView.view ? ListView.view.parent as PagedListView : null
                readonly property SessionListController controller:
                    scaffold ? scaffold.rowController as SessionListController : null
                width: ListView.view ? ListView.view.width : 0
                onClicked: if (conversationRow.controller) conversationRow.controller.navigateToChat(conversationRow.chatTargetId)
            }
        }
    }
}
