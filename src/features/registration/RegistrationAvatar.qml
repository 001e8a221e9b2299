import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The avatar of a registration: the chosen picture, else an icon, and the
// optional-pick caption under it. Either the circle or the caption (as a
// text button) runs `pick`.
ColumnLayout {
    id: root
    property string path
    property string iconName: "add_a_photo"
    /// The caption is the button; the circle does not react.
    property bool captionIsButton: false
    signal pick()

    spacing: Theme.gapS
    Layout.alignment: Qt.AlignHCenter

    AbstractButton {
        id: circle
        objectName: "avatarButton"
        enabled: !root.captionIsButton
        implicitWidth: Theme.avatarLarge
        implicitHeight: Theme.avatarLarge
        Layout.alignment: Qt.AlignHCenter
        Accessible.name: qsTr("select_images")
        onClicked: root.pick()
        background: Avatar {
            source: NetworkImages.chosenFileUrl(root.path)
            chosenHere: true
            iconName: root.iconName
            pictureObjectName: "avatarPicture"
            FocusMark {
                radius: width / 2
                shown: circle.visualFocus
            }
        }
    }
    Label {
        visible: !root.captionIsButton
        text: qsTr("select_images") + " (" + qsTr("optional_field") + ")"
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontSmall
        Layout.alignment: Qt.AlignHCenter
    }
    Button {
        objectName: "avatarPickButton"
        visible: root.captionIsButton
        flat: true
        text: qsTr("select_images") + " (" + qsTr("optional_field") + ")"
        Layout.alignment: Qt.AlignHCenter
        onClicked: root.pick()
    }
}
