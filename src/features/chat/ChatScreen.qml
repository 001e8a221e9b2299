import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One conversation: the messages, newest at the bottom, and the input bar.
// Enter sends, Shift+Enter starts a new line. The list keeps its place while
// the user reads older messages and goes to the newest on an own send.
Page {
    id: root
    required property ChatController controller
    objectName: "chatScreen"
    title: controller.title.length > 0 ? controller.title : qsTr("chat_title")
    // The message is what the user types first.
    StackView.onActivated: input.forceActiveFocus()

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        Label {
            objectName: "chatStatus"
            anchors.right: parent.right
            anchors.rightMargin: Theme.gapL
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.statusKey === "chat_other_account" ? "" : qsTr(root.controller.statusKey)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.grey
        }
    }

    function send() {
        if (root.controller.sendMessage(input.text))
            input.clear()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "otherAccountBar"
            visible: root.controller.ownedByOtherAccount
            color: Theme.highlightTint
            Layout.fillWidth: true
            implicitHeight: otherRow.implicitHeight + 2 * Theme.gapS
            RowLayout {
                id: otherRow
                anchors.fill: parent
                anchors.margins: Theme.gapS
                Label {
                    text: qsTr("chat_other_account_notice")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "switchAccountButton"
                    text: qsTr("chat_switch_account")
                    onClicked: root.controller.switchToOwner()
                }
            }
        }

        ListView {
            id: list
            objectName: "messageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.controller.messages
            clip: true
            spacing: Theme.gapS
            topMargin: Theme.gapS
            bottomMargin: Theme.gapS
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}
            property bool followEnd: true
            onMovementEnded: followEnd = atYEnd
            // Pictures grow their rows as they load: the end stays in view.
            onContentHeightChanged: if (followEnd && !moving) toEnd()
            delegate: MessageBubble {
                width: ListView.view.width
                onResendClicked: (uuid) => root.controller.resend(uuid)
                onPictureClicked: (url, local) => pictureViewer.show(url, local)
            }
            readonly property real endY: originY + contentHeight + bottomMargin - height
            // After the frame that lays out the new rows, glide to the end.
            function toEnd() { endTimer.restart() }
            Timer {
                id: endTimer
                interval: 0
                onTriggered: {
                    list.followEnd = true
                    glide.stop()
                    if (list.endY <= list.contentY) return
                    glide.from = list.contentY
                    glide.to = list.endY
                    glide.start()
                }
            }
            NumberAnimation {
                id: glide
                objectName: "scrollToEndAnimation"
                target: list
                property: "contentY"
                duration: Theme.scrollToEndDuration
                easing.type: Easing.OutCubic
                // Rows measured during the glide may have moved the end.
                onFinished: if (list.contentY < list.endY) list.positionViewAtEnd()
            }
            Connections {
                target: root.controller
                function onScrollToEndRequested() { list.toEnd() }
                function onMessageArrived() { if (list.followEnd) list.toEnd() }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 2 * Theme.gapS
            color: Theme.surface
            border.color: Theme.cardBorder
            RowLayout {
                id: bar
                anchors.fill: parent
                anchors.margins: Theme.gapS
                spacing: Theme.gapS
                ToolButton {
                    objectName: "attachButton"
                    contentItem: Icon { name: "add"; color: Theme.grey }
                    onClicked: root.controller.showAttachmentMenu()
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.maximumHeight: Theme.chatInputMaxHeight
                    LimitedTextArea {
                        id: input
                        objectName: "messageInput"
                        placeholderText: qsTr("enter_message_hint")
                        wrapMode: TextEdit.Wrap
                        background: null
                        focus: true
                        Keys.onPressed: (event) => {
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && !(event.modifiers & Qt.ShiftModifier)) {
                                root.send()
                                event.accepted = true
                            }
                        }
                    }
                }
                ToolButton {
                    objectName: "sendButton"
                    contentItem: Icon { name: "send"; color: Theme.primary }
                    onClicked: root.send()
                }
            }
        }
    }

    FullScreenImageView { id: pictureViewer }
}
