pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The dashboard's publish tab: the posts and the help requests the current
// account published, and the button of the publishing choices.
Page {
    id: root
    objectName: "publishTab"
    required property PostFeedController controller
    onVisibleChanged: if (visible) root.controller.showing()
    Component.onCompleted: if (visible) root.controller.showing()

    header: TabBar {
        id: tabs
        objectName: "publishTabs"
        currentIndex: lists.currentIndex
        // A tap on the selected tab reloads it; on the other one it only switches.
        TabButton {
            objectName: "publishInfoTab"
            text: "动态"
            property bool wasCurrent: false
            onPressed: wasCurrent = tabs.currentIndex === 0
            onClicked: if (wasCurrent) root.controller.refreshCurrentTab()
        }
        TabButton {
            objectName: "publishHelpTab"
            text: "求助"
            property bool wasCurrent: false
            onPressed: wasCurrent = tabs.currentIndex === 1
            onClicked: if (wasCurrent) root.controller.refreshCurrentTab()
        }
    }

    SwipeView {
        id: lists
        objectName: "publishLists"
        anchors.fill: parent
        clip: true
        currentIndex: tabs.currentIndex
        // Followed once the swipe settled, not while it moves.
        onCurrentIndexChanged: root.controller.tabChanged(currentIndex)

        PagedListView {
            objectName: "publishInfoList"
            model: root.controller.infoItems
            emptyText: "没有内容"
            endText: "没有更多了"
            delegate: ownRow
        }
        PagedListView {
            objectName: "publishHelpList"
            model: root.controller.helpItems
            emptyText: "没有内容"
            endText: "没有更多了"
            delegate: ownRow
        }
    }

    Component {
        id: ownRow
        FeedCardRow {
            id: row
            readonly property OwnContentController controller: root.controller
            objectName: "ownContent_" + row.model.itemId
            locationText: controller ? controller.placeText(row.model.pubIp ?? "", controller.placesVersion) : ""
            onOpened: (itemId) => row.controller.openItem(itemId)
            onCommented: (itemId) => row.controller.openItem(itemId)
            // These lists change no like or favourite themselves: a notice only.
            onLiked: row.controller.likeTapped()
            onFavorited: row.controller.favoriteTapped()
            onPublisherTapped: (itemId) => row.controller.showPublisher(itemId)
            onVideoTapped: (itemId) => row.controller.openVideo(itemId)
        }
    }

    RoundButton {
        objectName: "publishCreateButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        width: Theme.fabSize
        height: Theme.fabSize
        highlighted: true
        ToolTip.visible: hovered
        ToolTip.text: "发布新内容"
        contentItem: Icon {
            name: "add"
            color: Theme.textOnPrimary
        }
        onClicked: root.controller.showCreateOptions()
    }
}
