import QtQuick
import Nestvale
import Nestvale.Core

// One card of the user's own publications. Like and favourite only show
// their notice; the card offers no report.
Item {
    id: row
    required property var model
    readonly property PagedListView scaffold: ListView.view ? ListView.view.parent as PagedListView : null
    readonly property OwnContentController controller: scaffold ? scaffold.rowController as OwnContentController : null
    objectName: "ownContent_" + row.model.itemId
    width: ListView.view ? ListView.view.width : 0
    implicitHeight: card.implicitHeight + Theme.gapS
    FeedItemCard {
        id: card
        x: Theme.gapS
        width: row.width - 2 * Theme.gapS
        itemId: row.model.itemId
        title: row.model.title
        content: row.model.content
        typeKey: row.model.typeKey
        contentType: row.model.contentType
        publisherName: row.model.publisherName
        hasPublisher: row.model.hasPublisher
        idType: row.model.idType
        avatarUrl: row.model.avatarUrl
        timeText: row.model.timeText
        placeText: row.controller ? row.controller.placeText(row.model.pubIp, row.controller.ipLocations) : ""
        hasCover: row.model.hasCover
        coverUrl: row.model.coverUrl
        isVideo: row.model.isVideo
        likeCount: row.model.likeCount
        commentCount: row.model.commentCount
        collectCount: row.model.collectCount
        shareCount: row.model.shareCount
        isLiked: row.model.isLiked
        isFavorited: row.model.isFavorited
        expired: row.model.expired
        onTapped: row.controller.openItem(card.itemId)
        onCommentTapped: row.controller.openItem(card.itemId)
        onLikeTapped: row.controller.likeTapped()
        onFavoriteTapped: row.controller.favoriteTapped()
    }
}
