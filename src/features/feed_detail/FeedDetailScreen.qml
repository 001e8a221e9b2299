import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One content item in full: the publisher, the text and media and the action
// row as the header of the comment list, the comment input under it.
Page {
    id: root
    objectName: "feedDetailScreen"
    required property FeedDetailController controller
    readonly property var item: controller.item
    readonly property ListModelBase comments: controller.comments

    header: PageHeader {
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "itemSpinner"
        anchors.centerIn: parent
        visible: !root.controller.hasItem
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.controller.hasItem
        spacing: 0

        // Within 200 px of the end the next comment page is asked for; a
        // failed page waits for the button. Failures show in a snackbar.
        PagedListView {
            objectName: "commentList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.gapL
            Layout.rightMargin: Theme.gapL
            model: root.comments
            emptyText: qsTr("no_comments_yet")
            endText: ""
            moreText: qsTr("load_more_comments")
            fetchWithin: 200
            refreshable: false
            inlineErrors: false
            Component.onCompleted: {
                view.spacing = Theme.gapM
                view.topMargin = Theme.gapL
                view.bottomMargin = Theme.gapL
            }
            // The header and the rows read the page's controller by its id. The
            // lint follows an id into a component only under the bound pragma,
            // with which this Qt makes no header.
            view.header: ColumnLayout {
                id: body
                readonly property FeedDetailController controller: root.controller // qmllint disable unqualified
                readonly property var item: controller ? controller.item : ({})
                width: ListView.view ? ListView.view.width : 0
                spacing: Theme.gapM

                // --- header ---------------------------------------------------------
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapM
                    UserAvatar {
                        objectName: "publisherAvatar"
                        radius: Theme.avatarCard / 2
                        userId: body.item.publisherId ?? "0"
                        nickname: body.item.publisherName ?? ""
                        avatarUrl: body.item.avatarUrl ?? ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXxs
                        Label {
                            objectName: "publisherName"
                            Layout.fillWidth: true
                            text: body.item.publisherName ?? ""
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "timeAndPlace"
                            Layout.fillWidth: true
                            text: (body.item.timeText ?? "") + qsTr("from_location") + (body.controller ? body.controller.placeText : "")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                            color: Theme.grey
                            wrapMode: Text.Wrap
                        }
                    }
                    Button {
                        objectName: "chatButton"
                        flat: true
                        leftPadding: Theme.gapS
                        rightPadding: Theme.gapS
                        contentItem: Row {
                            spacing: Theme.gapXs
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chat_bubble_outline"
                                size: Theme.iconS
                                color: Theme.primary
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "联系TA"
                                color: Theme.primary
                            }
                        }
                        onClicked: body.controller.startChatWithPublisher()
                    }
                    Rectangle {
                        objectName: "typeChip"
                        visible: (body.item.typeKey ?? "").length > 0
                        implicitWidth: chipText.implicitWidth + 2 * Theme.gapS
                        implicitHeight: chipText.implicitHeight + Theme.gapXs
                        radius: Theme.radiusSmall
                        color: Theme.surfaceContainer
                        Label {
                            id: chipText
                            anchors.centerIn: parent
                            text: qsTr(body.item.typeKey ?? "")
                            // The key holds the server's subtype.
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                }

                // --- title, text, media -----------------------------------------------
                Label {
                    objectName: "detailTitle"
                    Layout.fillWidth: true
                    text: body.item.title ?? ""
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: Theme.fontTitle
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "detailText"
                    Layout.fillWidth: true
                    text: body.item.content ?? ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontBody
                }
                ColumnLayout {
                    objectName: "detailPictures"
                    Layout.fillWidth: true
                    visible: pictures.count > 0
                    spacing: Theme.gapS
                    Repeater {
                        id: pictures
                        model: body.item.images ?? []
                        // Rounded by the mask the inline video uses; the software
                        // renderer draws no effect, so there the corners stay square.
                        delegate: Item {
                            id: pictureBox
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.preferredHeight: width * 9 / 16
                            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                                           && GraphicsInfo.api !== GraphicsInfo.Unknown
                            layer.effect: layer.enabled ? Masks.roundedCorners() : null
                            NetworkImage {
                                objectName: "detailPicture"
                                anchors.fill: parent
                                fillMode: Image.PreserveAspectCrop
                                source: pictureBox.modelData
                            }
                        }
                    }
                }
                InlineVideo {
                    Layout.fillWidth: true
                    visible: body.item.hasVideo ?? false
                    player: body.controller ? body.controller.player : null
                    ready: body.controller ? body.controller.isVideoReady : false
                    aspectRatio: body.controller ? body.controller.videoAspectRatio : 16 / 9
                    onOpened: body.controller.openVideo()
                }

                // --- actions ----------------------------------------------------------
                RowLayout {
                    Layout.fillWidth: true
                    DetailAction {
                        objectName: "likeButton"
                        iconName: body.item.isLiked ? "thumb_up" : "thumb_up_off_alt"
                        countText: String(body.item.likeCount ?? 0)
                        active: body.item.isLiked ?? false
                        onClicked: body.controller.toggleLike()
                    }
                    DetailAction {
                        objectName: "commentCountButton"
                        iconName: "chat_bubble_outline"
                        countText: String(body.item.commentCount ?? 0)
                    }
                    DetailAction {
                        objectName: "favoriteButton"
                        iconName: body.item.isFavorited ? "bookmark" : "bookmark_border"
                        countText: String(body.item.collectCount ?? 0)
                        active: body.item.isFavorited ?? false
                        onClicked: body.controller.toggleFavorite()
                    }
                    DetailAction {
                        objectName: "shareButton"
                        iconName: "share"
                        countText: String(body.item.shareCount ?? 0)
                        onClicked: Feedback.showSnackbar(qsTr("tip"), qsTr("share_feature_not_available"))
                    }
                    DetailAction {
                        objectName: "reportButton"
                        iconName: "flag"
                        countText: "0"
                        onClicked: body.controller.reportItem()
                    }
                }

                // --- comments ---------------------------------------------------------
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.cardBorder
                }
                // The gap to the first comment.
                Item {
                    implicitHeight: 1
                }
            }
            delegate: Component {
                CommentRow {
                    width: ListView.view ? ListView.view.width : 0
                    controller: root.controller // qmllint disable unqualified
                }
            }
        }

        // --- the comment input ------------------------------------------------------
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: inputColumn.implicitHeight + 2 * Theme.gapS
            color: Theme.surface
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.top
                height: Theme.shadowLine
                color: Theme.cardShadow
            }
            ColumnLayout {
                id: inputColumn
                anchors.fill: parent
                anchors.margins: Theme.gapS
                spacing: Theme.gapXs
                Rectangle {
                    objectName: "replyStrip"
                    visible: root.controller.isReplying
                    Layout.fillWidth: true
                    implicitHeight: replyLine.implicitHeight
                    radius: Theme.radiusSmall
                    color: Theme.surfaceContainer
                    RowLayout {
                        id: replyLine
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: Theme.gapS
                        Label {
                            objectName: "replyingTo"
                            Layout.fillWidth: true
                            text: qsTr("replying_to") + root.controller.replyingToName
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textMuted
                            elide: Text.ElideRight
                        }
                        ToolButton {
                            objectName: "cancelReply"
                            implicitWidth: Theme.toolButtonSmall
                            implicitHeight: Theme.toolButtonSmall
                            contentItem: Icon { name: "close"; size: Theme.iconS; color: Theme.grey }
                            onClicked: root.controller.cancelReply()
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    TextField {
                        id: input
                        objectName: "commentInput"
                        Layout.fillWidth: true
                        placeholderText: qsTr("write_a_comment")
                        text: root.controller.commentText
                        onTextChanged: root.controller.commentText = text
                        onAccepted: root.controller.postComment()
                        background: Rectangle {
                            radius: height / 2
                            color: Theme.surfaceContainer
                        }
                        leftPadding: Theme.gapL
                        rightPadding: Theme.gapL
                    }
                    ToolButton {
                        objectName: "sendComment"
                        contentItem: Icon { name: "send"; color: Theme.primary }
                        onClicked: root.controller.postComment()
                    }
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onCommentSent() { input.focus = false }
    }
}
