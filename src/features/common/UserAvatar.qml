import QtQuick
import Nestvale
import Nestvale.Core

// Another user's round avatar. A tap (or Enter, Space) offers a chat with
// that user and blocking that user (nothing while nobody is signed in).
Item {
    id: avatar
    /// The user's id in decimal (64-bit ids do not fit a QML number).
    property string userId
    property string nickname
    property string avatarUrl
    property real radius: Theme.avatarSize / 2

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    AvatarButton {
        objectName: "userAvatarArea"
        anchors.fill: parent
        source: avatar.avatarUrl
        iconSize: avatar.radius
        pictureObjectName: "userAvatarPicture"
        onClicked: UserAvatarMenu.showUserOptions(avatar.userId, avatar.nickname, avatar.avatarUrl)
    }
}
