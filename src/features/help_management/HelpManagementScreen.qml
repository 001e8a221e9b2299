pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The help requests that concern the organisation, in three tabs: those it
// may accept, those it handles and those it finished.
Page {
    id: root
    objectName: "helpManagementScreen"
    required property HelpManagementController controller
    title: qsTr("help_management")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            TabButton { objectName: "pendingTab"; text: qsTr("pending") }
            TabButton { objectName: "inProgressTab"; text: qsTr("in_progress") }
            TabButton { objectName: "completedTab"; text: qsTr("completed") }
        }
    }

    component HelpList: PagedListView {
        id: list
        property bool pending: false
        refreshable: false
        inlineErrors: false
        endText: ""
        delegate: Component {
            PendingHelpCard {
                id: card
                cardObjectName: "helpCard_" + card.helpId
                acceptable: list.pending
                accepting: root.controller.isAccepting
                onAcceptClicked: root.controller.acceptHelp(card.helpId)
                onTapped: list.pending ? root.controller.openPendingHelp(card.helpId)
                                       : root.controller.navigateToDetail(card.helpId)
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        HelpList {
            objectName: "pendingList"
            pending: true
            model: root.controller.candidateHelps
            emptyText: qsTr("no_pending_helps")
        }
        HelpList {
            objectName: "inProgressList"
            model: root.controller.inProgressHelps
            emptyText: qsTr("no_in_progress_helps")
        }
        HelpList {
            objectName: "completedList"
            model: root.controller.finishedHelps
            emptyText: qsTr("no_completed_helps")
        }
    }
}
