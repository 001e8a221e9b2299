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
    /// The page's controller, handed over where the row is declared.
    required property BlockingListController controller

    objectName: "blockedUser_" + entryId
    hoverEnabled: false
    down: false
    implicitHeight: Theme.avatarRowHeight

    contentItem: RowLayout {
        spacing: Theme.gapM
        Avatar {
            source: row.avatarUrl
            pictureObjectName: "blockedAvatarPicture"
            iconObjectName: "blockedAvatarIcon"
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
            onClicked: row.controller.unblockUser(row.entryId)
        }
    }
}
