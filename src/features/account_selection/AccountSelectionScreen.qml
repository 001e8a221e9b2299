import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The account switcher: the local accounts as cards (a tap switches), and
// the ways to add, register or join an account and to sign out. Pull the
// list down (or press F5) to refresh it from the server.
Page {
    id: root
    required property AccountSelectionController controller
    objectName: "accountSelectionScreen"
    title: qsTr("select_account")

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "switchSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }

    Flickable {
        id: list
        objectName: "accountList"
        anchors.fill: parent
        visible: !root.controller.isLoading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        focus: true
        ScrollBar.vertical: AppScrollBar {}

        // Pulled past the top far enough: letting go refreshes.
        readonly property real pullThreshold: 64
        property bool armed: false
        onVerticalOvershootChanged: if (dragging && verticalOvershoot < -pullThreshold) armed = true
        onDraggingChanged: {
            if (!dragging && armed) {
                armed = false
                root.controller.refreshAccounts()
            }
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F5) {
                root.controller.refreshAccounts()
                event.accepted = true
            } else {
                event.accepted = scroller.handle(event.key)
            }
        }
        KeyScroller {
            id: scroller
            flickable: list
        }

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: list.width - 2 * Theme.gapL
            spacing: Theme.gapM

            Repeater {
                model: root.controller.accounts
                delegate: AccountCard {
                    required property var modelData
                    account: modelData
                    Layout.fillWidth: true
                }
                onItemAdded: (index, item) => { item.controller = root.controller }
            }

            Item { implicitHeight: Theme.gapS }

            AccountActionButton {
                objectName: "addAccountButton"
                text: qsTr("add_or_login_account")
                iconName: "add"
                Layout.fillWidth: true
                onClicked: root.controller.goToAddAccount()
            }
            AccountActionButton {
                objectName: "registerServiceAccountButton"
                text: qsTr("register_service_account")
                iconName: "create_new_folder"
                tint: Theme.success
                Layout.fillWidth: true
                onClicked: root.controller.goToServiceAccountRegistration()
            }
            AccountActionButton {
                objectName: "joinServiceAccountButton"
                text: qsTr("join_service_account")
                iconName: "search"
                tint: Theme.info
                Layout.fillWidth: true
                onClicked: root.controller.goToTenantSearch()
            }
            AccountActionButton {
                objectName: "logoutButton"
                text: qsTr("logout")
                iconName: "logout"
                tint: Theme.error
                filled: true
                Layout.fillWidth: true
                onClicked: root.controller.confirmLogout()
            }
        }
    }

    // Wheel notches up while at the top add up to a pull; the wheel itself
    // goes on to the list.
    MouseArea {
        anchors.fill: list
        acceptedButtons: Qt.NoButton
        property real notches: 0
        onWheel: (wheel) => {
            notches = list.atYBeginning && wheel.angleDelta.y > 0 ? notches + wheel.angleDelta.y / 120 : 0
            if (notches >= 3) {
                notches = 0
                root.controller.refreshAccounts()
            }
            wheel.accepted = false
        }
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.gapS
        implicitWidth: Theme.pullSpinner
        implicitHeight: Theme.pullSpinner
        running: root.controller.refreshing
        visible: !root.controller.isLoading && (running || list.verticalOvershoot < 0)
        opacity: running ? 1 : Math.min(1, -list.verticalOvershoot / list.pullThreshold)
    }
}
