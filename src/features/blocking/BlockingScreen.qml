pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The user's block list, loaded once when the page opens, with an unblock
// button per entry; a failed load keeps what the list holds.
Page {
    id: root
    required property BlockingListController controller
    objectName: "blockingScreen"
    title: "黑名单管理"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "blockedList"
        anchors.fill: parent
        focus: true
        model: root.controller.blockedUsers
        emptyText: "黑名单中没有用户"
        // Loaded once: no pull to refresh, no end row.
        refreshable: false
        endText: ""
        delegate: Component {
            BlockedUserRow {
                width: ListView.view ? ListView.view.width : 0
                controller: root.controller
            }
        }
    }
}
