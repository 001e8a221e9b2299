pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The current account's conversations, live from the store: the messages
// tab of the dashboard, and the page of the conversation-list route (only
// there does the bar offer a way back).
Page {
    id: root
    objectName: "sessionListScreen"
    required property SessionListController controller
    title: qsTr("session_list")

    header: PageHeader {
        title: root.title
        showBack: root.StackView.view !== null
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "sessionList"
        anchors.fill: parent
        anchors.margins: Theme.gapS
        focus: true
        model: root.controller.conversations
        emptyText: qsTr("no_sessions")
        // The whole list is local: no end row.
        endText: ""
        Component.onCompleted: view.spacing = Theme.gapS
        delegate: Component {
            ConversationRow {
                id: conversationRow
                readonly property SessionListController controller: root.controller
                width: ListView.view ? ListView.view.width : 0
                onClicked: conversationRow.controller.navigateToChat(conversationRow.chatTargetId)
            }
        }
    }
}
