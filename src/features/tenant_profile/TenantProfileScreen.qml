pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/tenant-profile": an organisation's public page: its contents by tab, its
// record, joining, its customer service and, for its own account, editing.
Page {
    id: root
    required property TenantProfileController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var tenant: controller.tenant
    objectName: "tenantProfileScreen"

    // The tabs' width: a share of the page's column.
    readonly property real tabWidth: availableWidth / 4.5

    header: PageHeader {
        title: root.controller.hasTenant && root.tenant.tenantName !== undefined
               ? root.tenant.tenantName : "服务号主页"
        onBackClicked: Router.back()
        actions: [
            ToolButton {
                objectName: "searchAction"
                contentItem: Icon { name: "search" }
            },
            ToolButton {
                objectName: "editAction"
                visible: root.controller.canEdit
                contentItem: Icon { name: "edit" }
                onClicked: root.controller.goToEditPage()
            },
            Button {
                objectName: "joinAction"
                visible: !root.controller.canEdit
                highlighted: true
                text: qsTr("join")
                onClicked: root.controller.joinTenant()
            },
            Button {
                objectName: "appointmentAction"
                flat: true
                text: "在线预约"
                onClicked: root.controller.openAppointments()
            }
        ]
        bottomContent: ScrollingTabBar {
            id: tabBar
            objectName: "profileTabs"
            visible: root.controller.isTabsInitialized
            Layout.fillWidth: true
            currentIndex: root.controller.currentTab
            onCurrentIndexChanged: root.controller.currentTab = currentIndex
            Repeater {
                model: root.controller.tabs
                delegate: TabButton {
                    id: tab
                    required property int index
                    required property var modelData
                    objectName: "profileTab_" + tab.modelData.id
                    text: tab.modelData.name
                    width: root.tabWidth
                }
            }
        }
    }

    // Before the tabs: a spinner, or why there are none.
    BusyIndicator {
        objectName: "profileSpinner"
        anchors.centerIn: parent
        visible: !root.controller.isTabsInitialized && root.controller.loadError.length === 0
        running: visible
    }
    Label {
        objectName: "profileError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        visible: !root.controller.isTabsInitialized && root.controller.loadError.length > 0
        text: root.controller.loadError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
    }

    Item {
        anchors.fill: parent
        visible: root.controller.isTabsInitialized

        TenantAboutView {
            objectName: "aboutView"
            anchors.fill: parent
            visible: root.controller.currentTabKind === "about"
            controller: root.controller
        }
        Label {
            objectName: "qaNotice"
            anchors.centerIn: parent
            visible: root.controller.currentTabKind === "qa"
            text: "问答功能待开发"
            textFormat: Text.PlainText
            color: Theme.grey
        }
        PagedListView {
            objectName: "profileContents"
            anchors.fill: parent
            visible: root.controller.currentTabKind === "contents"
            model: root.controller.contents
            emptyText: "暂无内容"
            endText: "没有更多了"
            fetchWithin: 200
            delegate: Component {
                FeedCardRow {
                    id: row
                    readonly property TenantProfileController profile: root.controller
                    onOpened: (itemId) => row.profile.onFeedItemTap(itemId)
                    onCommented: (itemId) => row.profile.onFeedItemTap(itemId)
                    onLiked: (itemId) => row.profile.toggleLike(itemId)
                    onFavorited: (itemId) => row.profile.toggleFavorite(itemId)
                    onVideoTapped: (itemId) => row.profile.openVideo(itemId)
                }
            }
        }
    }

    RoundButton {
        objectName: "customerServiceButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        width: Theme.fabSize
        height: Theme.fabSize
        highlighted: true
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "support_agent"
                color: Theme.textOnPrimary
            }
        }
        onClicked: root.controller.openCustomerService()
    }

    // Fetching a tapped item before its page opens: nothing else can be tapped.
    Popup {
        objectName: "openingSpinner"
        visible: root.controller.opening
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        BusyIndicator { running: true }
    }
}
