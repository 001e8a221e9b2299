pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The help requests the user published; a card opens its detail.
Page {
    id: root
    required property MyHelpRequestsController controller
    objectName: "myHelpRequestsScreen"
    title: qsTr("my_help_requests")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "myHelpRequestList"
        anchors.fill: parent
        model: root.controller.helpRequests
        emptyText: qsTr("you_have_not_published_any_help_requests")
        delegate: Component {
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
    }
}
