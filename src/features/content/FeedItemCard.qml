import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One content item as a card. It holds no state: the list passes the
// derived values as roles and answers its signals. The card is a button
// (Tab, Enter and Space open it), its counters and actions stops of their own.
TapDelegate {
    id: card
    objectName: "feedItemCard_" + itemId

    required property string itemId
    required property string title
    required property string content
    required property string typeKey
    required property string contentType
    required property string publisherName
    required property bool hasPublisher
    required property string idType
    required property string avatarUrl
    required property string timeText
    required property string placeText
    required property bool hasCover
    required property string coverUrl
    required property bool isVideo
    required property int likeCount
    required property int commentCount
    required property int collectCount
    required property int shareCount
    required property bool isLiked
    required property bool isFavorited
    required property bool expired
    /// Whether the footer offers a report menu.
    property bool canReport: false
    /// The footer shows the management buttons instead of the counters.
    property bool isManagementMode: false
    /// Whether the list gives a delete and a block action; a button without one is disabled.
    property bool canDelete: false
    property bool canBlock: false

    signal tapped()
    /// The keyboard moved onto one of the card's buttons.
    signal keyFocused()
    signal likeTapped()
    signal favoriteTapped()
    signal commentTapped()
    signal reportTapped()
    signal avatarTapped()
    /// The picture of a video item: the player rather than the item.
    signal videoTapped()
    /// The management footer's buttons.
    signal deleteTapped()
    signal blockTapped()

    implicitHeight: body.implicitHeight + 2 * Theme.gapM
    opacity: expired ? 0.6 : 1
    // An expired item does not open; its buttons still work.
    focusPolicy: expired ? Qt.NoFocus : Qt.StrongFocus
    hoverEnabled: !expired
    onClicked: if (!card.expired) card.tapped()

    background: Rectangle {
        // The whole card is the tap target.
        objectName: "cardTapArea"
        color: card.down && !card.expired ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
        radius: Theme.radiusSmall
        border.color: Theme.cardBorder
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.gapM
        spacing: Theme.gapS

        RowLayout {
            spacing: Theme.gapS
            // The publisher's sheet, by tap or by the keyboard.
            AvatarButton {
                objectName: "avatarTapArea"
                source: card.avatarUrl
                onClicked: card.avatarTapped()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXxs
                Label {
                    objectName: "publisherName"
                    Layout.fillWidth: true
                    text: card.publisherName
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                RowLayout {
                    spacing: Theme.gapXs
                    Icon {
                        visible: card.hasPublisher && (card.idType === "TENANT" || card.idType === "USER")
                        name: card.idType === "TENANT" ? "store" : "person"
                        size: Theme.fontSmall
                        color: Theme.grey
                    }
                    Label {
                        visible: card.hasPublisher && (card.idType === "TENANT" || card.idType === "USER")
                        text: card.idType === "TENANT" ? "服务号" : "个人"
                        font.pixelSize: Theme.fontCaption
                        color: Theme.grey
                    }
                    Label {
                        objectName: "timeAndPlace"
                        Layout.fillWidth: true
                        text: card.timeText + " · 来自 " + card.placeText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontCaption
                        color: Theme.grey
                        elide: Text.ElideRight
                    }
                }
            }
            Rectangle {
                objectName: "typeChip"
                implicitWidth: chipText.implicitWidth + 2 * Theme.gapS
                implicitHeight: chipText.implicitHeight + Theme.gapXs
                radius: Theme.radiusSmall
                color: card.contentType === "HELP" ? Theme.highlightTint : Theme.surfaceContainer
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    text: qsTr(card.typeKey)
                    font.pixelSize: Theme.fontCaption
                }
            }
        }

        Label {
            objectName: "cardTitle"
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: card.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.textMuted
        }

        NetworkImage {
            objectName: "coverPicture"
            visible: card.hasCover
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? Theme.coverHeight : 0
            Layout.maximumHeight: Theme.coverMaxHeight
            fillMode: Image.PreserveAspectFit
            // Decoded at the height shown, not at the upload's own size.
            sourceSize.height: Theme.coverHeight
            // Every item has a cover of its own: one scrolled past is read
            // again from the disk cache if the user comes back to it.
            keptInMemory: false
            source: card.coverUrl
            Rectangle {
                visible: card.isVideo
                anchors.centerIn: parent
                width: Theme.playMarkSize
                height: Theme.playMarkSize
                radius: width / 2
                color: Theme.cardShadow
                Icon {
                    anchors.centerIn: parent
                    name: "play_arrow"
                    color: Theme.textOnPrimary
                }
            }
            // A video's picture plays it, by tap, Enter or Space; another
            // picture is part of the card, whose tap opens the item.
            TapDelegate {
                objectName: "pictureTapArea"
                anchors.fill: parent
                enabled: card.isVideo
                background: null
                onClicked: card.videoTapped()
            }
        }

        RowLayout {
            objectName: "managementFooter"
            visible: card.isManagementMode
            Layout.fillWidth: true
            spacing: Theme.gapS
            Item { Layout.fillWidth: true }
            ManagementButton {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "blockButton"
                iconName: "block"
                text: "屏蔽"
                color: Theme.warning
                enabled: card.canBlock
                onClicked: card.blockTapped()
            }
            ManagementButton {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "editButton"
                iconName: "edit"
                text: "编辑"
                color: Theme.info
                // Editing is not offered yet.
                enabled: false
            }
            ManagementButton {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "deleteButton"
                iconName: "delete"
                text: "删除"
                color: Theme.error
                enabled: card.canDelete
                onClicked: card.deleteTapped()
            }
        }

        RowLayout {
            objectName: "counterFooter"
            visible: !card.isManagementMode
            Layout.fillWidth: true
            FeedCounter {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "likeButton"
                iconName: card.isLiked ? "thumb_up" : "thumb_up_off_alt"
                count: card.likeCount
                active: card.isLiked
                onClicked: card.likeTapped()
            }
            FeedCounter {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "commentButton"
                iconName: "chat_bubble_outline"
                count: card.commentCount
                onClicked: card.commentTapped()
            }
            FeedCounter {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "favoriteButton"
                iconName: card.isFavorited ? "bookmark" : "bookmark_border"
                count: card.collectCount
                active: card.isFavorited
                onClicked: card.favoriteTapped()
            }
            FeedCounter {
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                objectName: "shareButton"
                iconName: "share"
                count: card.shareCount
                onClicked: Feedback.showSnackbar("提示", "分享功能暂未开放")
            }
            ToolButton {
                id: moreButton
                objectName: "moreButton"
                visible: card.canReport
                contentItem: Icon { name: "more_vert"; color: Theme.grey }
                FocusMark {
                    anchors.margins: 0
                    radius: width / 2
                    shown: moreButton.visualFocus
                }
                onVisualFocusChanged: if (visualFocus) card.keyFocused()
                onClicked: {
                    menu.byKey = moreButton.visualFocus
                    menu.open()
                }
                Menu {
                    id: menu
                    // Opens below the button towards the card's inside, not past its edge.
                    x: moreButton.width - menu.width
                    y: moreButton.height
                    // Opened by key, the first entry takes the next Enter.
                    property bool byKey: false
                    onOpened: if (menu.byKey) menu.currentIndex = 0
                    MenuItem {
                        text: "举报"
                        onTriggered: card.reportTapped()
                    }
                }
            }
        }
    }
}
