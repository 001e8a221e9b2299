import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One blocked user: avatar, nickname and the unblock button, which takes no
// tap while its request runs.
ItemDelegate {
    id: row
    required property string entryId
    required property string nickname
    required property string avatarUrl
    required property bool unblocking
    /// Handed over by the page (the lint of this Qt cannot follow the page's id into a delegate).
    property BlockingListController controller

    objectName: "blockedUser_" + entryId
    hoverEnabled: false
    down: false
    implicitHeight: 64

    contentItem: RowLayout {
        spacing: Theme.gapM
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.surfaceContainer
            NetworkImage {
                objectName: "blockedAvatarPicture"
                anchors.fill: parent
                round: true
                placeholderSize: 20
                visible: row.avatarUrl.length > 0
                source: row.avatarUrl
            }
            Icon {
                objectName: "blockedAvatarIcon"
                anchors.centerIn: parent
                visible: row.avatarUrl.length === 0
                name: "person"
                size: 22
                color: Theme.grey
            }
        }
        Label {
            objectName: "blockedNickname"
            text: row.nickname
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.textStrong
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
        Button {
            objectName: "unblockButton"
            text: "解除"
            highlighted: true
            enabled: !row.unblocking
            onClicked: if (row.controller) row.controller.unblockUser(row.entryId)
        }
    }
}
