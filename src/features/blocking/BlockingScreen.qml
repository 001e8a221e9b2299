import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The user's block list, loaded once when the page opens, with an unblock
// button per entry.
Page {
    id: root
    required property BlockingListController controller
    objectName: "blockingScreen"
    title: "黑名单管理"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: !root.controller.isLoading && root.controller.blockedUsers.count === 0
        text: "黑名单中没有用户"
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: Theme.fontBody
    }

    Flickable {
        id: list
        objectName: "blockedList"
        anchors.fill: parent
        visible: !root.controller.isLoading && root.controller.blockedUsers.count > 0
        contentWidth: width
        contentHeight: rows.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        focus: true
        ScrollBar.vertical: ScrollBar {}
        Keys.onPressed: (event) => { event.accepted = scroller.handle(event.key) }

        KeyScroller {
            id: scroller
            flickable: list
        }

        Column {
            id: rows
            width: list.width
            Repeater {
                model: root.controller.blockedUsers
                delegate: BlockedUserRow {
                    width: parent ? parent.width : 0
                }
                onItemAdded: (index, item) => { item.controller = root.controller }
            }
        }
    }
}
