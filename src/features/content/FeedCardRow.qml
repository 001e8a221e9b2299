import QtQuick
import Nestvale

// One row of a content list: a card over the row's roles. The list's page
// answers the signals, each with the row's item id, and picks the options
// (report menu, place text, management mode).
Item {
    id: row
    objectName: "feedCardRow"
    required property var model
    /// Whether the card offers a report menu.
    property bool canReport: false
    /// The place the list resolved for the publisher's address; empty: the
    /// card shows the address itself.
    property string locationText: ""
    /// The card's management footer instead of its counters, and which of
    /// its actions the list gives.
    property bool isManagementMode: false
    property bool canDelete: false
    property bool canBlock: false

    signal opened(string itemId)
    signal commented(string itemId)
    signal liked(string itemId)
    signal favorited(string itemId)
    signal reported(string itemId)
    signal publisherTapped(string itemId)
    signal videoTapped(string itemId)
    signal deleted(string itemId)
    signal blocked(string itemId)

    width: ListView.view ? ListView.view.width : 0
    implicitHeight: card.implicitHeight + Theme.gapS

    FeedItemCard {
        id: card
        x: Theme.gapS
        // Tab onto a card that lies partly outside the list brings it in sight.
        onKeyFocused: if (row.ListView.view) row.ListView.view.positionViewAtIndex(row.model.index, ListView.Contain)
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
        // A row its list has just removed has no roles left, and its place may still change.
        placeText: row.locationText.length > 0 ? row.locationText : row.model.placeText ?? ""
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
        canReport: row.canReport
        isManagementMode: row.isManagementMode
        canDelete: row.canDelete
        canBlock: row.canBlock
        onTapped: row.opened(card.itemId)
        onCommentTapped: row.commented(card.itemId)
        onLikeTapped: row.liked(card.itemId)
        onFavoriteTapped: row.favorited(card.itemId)
        onReportTapped: row.reported(card.itemId)
        onAvatarTapped: row.publisherTapped(card.itemId)
        onVideoTapped: row.videoTapped(card.itemId)
        onDeleteTapped: row.deleted(card.itemId)
        onBlockTapped: row.blocked(card.itemId)
    }
}
