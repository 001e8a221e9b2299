pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organisation's people in three tabs: its staff, the member list (still
// to come) and the pending applications to join it.
Page {
    id: root
    objectName: "applicationManagementScreen"
    required property StaffManagementController controller
    required property ApplicationManagementController applicationsController
    title: qsTr("application_management")

    // A tab is never narrower than its text. Where the texts fit the bar,
    // they share it whole: the room a wide text leaves goes to the others
    // (equal tabs where every text fits an equal share), so that no tab
    // runs past the bar's end. Where they do not fit, each takes at least
    // an equal share and the bar scrolls.
    component FittedTab: TabButton {
        id: tab
        width: {
            const bar = tab.TabBar.tabBar
            if (!bar || bar.count === 0)
                return implicitWidth
            const widths = []
            for (let i = 0; i < bar.count; ++i)
                widths.push(bar.itemAt(i) ? bar.itemAt(i).implicitWidth : 0)
            const room = bar.availableWidth - bar.spacing * (bar.count - 1)
            if (widths.reduce((sum, w) => sum + w, 0) > room)
                return Math.max(implicitWidth, bar.availableWidth / bar.count)
            // The widest keep their own width while wider than the share the rest leave.
            widths.sort((a, b) => b - a)
            let left = room
            let sharing = widths.length
            for (const w of widths) {
                if (w <= left / sharing)
                    break
                left -= w
                --sharing
            }
            return Math.max(implicitWidth, Math.floor(left / sharing))
        }
    }

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            // Its tabs' widths follow its own: it does not ask the header for more.
            implicitWidth: 0
            FittedTab { objectName: "staffTab"; text: qsTr("staff_management") }
            FittedTab { objectName: "memberTab"; text: qsTr("member_list") }
            FittedTab { objectName: "applicationsTab"; text: qsTr("application_management") }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        StaffManagementTab {
            controller: root.controller
        }
        MemberListTab {}
        Item {
            // The applications load when their tab is first shown.
            readonly property bool shown: tabs.currentIndex === 2
            onShownChanged: if (shown) root.applicationsController.tabShown()
            PagedListView {
                objectName: "applicationList"
                anchors.fill: parent
                model: root.applicationsController.applications
                coversRefresh: true
                refreshable: false
                emptyText: qsTr("no_pending_applications")
                endText: ""
                delegate: Component {
                    ItemDelegate {
                        id: card
                        required property string applicationId
                        required property string nickname
                        required property string avatarUri
                        required property string applyIdType
                        readonly property ApplicationManagementController controller: root.applicationsController
                        // The ids of the rows whose decision runs.
                        readonly property var busyIds: controller ? controller.decisions.busyIds : []
                        readonly property bool deciding: busyIds.indexOf(applicationId) >= 0
                        readonly property bool isGroup: controller ? controller.isGroupAccount : false
                        objectName: "application_" + applicationId
                        width: ListView.view ? ListView.view.width : 0
                        hoverEnabled: isGroup
                        down: false
                        contentItem: RowLayout {
                            spacing: Theme.gapM
                            Avatar {
                                source: card.avatarUri
                                iconWhenBroken: true
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.gapXs
                                Label {
                                    objectName: "applicantName"
                                    Layout.fillWidth: true
                                    text: card.nickname
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontBody
                                    color: Theme.textStrong
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "applyIdTypeLine"
                                    Layout.fillWidth: true
                                    text: qsTr("apply_to_join") + card.applyIdType
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontSmall
                                    color: Theme.textMuted
                                    // Beside the decision buttons a narrow window leaves it little room.
                                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                }
                            }
                            BusyIndicator {
                                objectName: "decisionSpinner"
                                visible: card.deciding
                                running: visible
                                Layout.preferredWidth: Theme.iconSize * 1.5
                                Layout.preferredHeight: Theme.iconSize * 1.5
                            }
                            Button {
                                objectName: "rejectButton"
                                flat: true
                                enabled: !card.deciding
                                text: qsTr("reject")
                                Material.foreground: Theme.error
                                onClicked: card.controller.processApplication(card.applicationId, false)
                            }
                            Button {
                                objectName: "approveButton"
                                highlighted: true
                                enabled: !card.deciding && !card.isGroup
                                text: qsTr("approve")
                                readonly property string tipText:
                                    card.isGroup ? qsTr("group_account_no_employees_tooltip") : ""
                                ToolTip.text: tipText
                                // A disabled button takes no hover: the tooltip follows the row's.
                                ToolTip.visible: card.isGroup && card.hovered
                                onClicked: card.controller.processApplication(card.applicationId, true)
                            }
                        }
                    }
                }
            }
        }
    }
}
