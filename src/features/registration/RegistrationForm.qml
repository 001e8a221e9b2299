import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The scrolling column of a registration page, its fields (the children
// given) and the register button after them.
Flickable {
    id: root
    required property RegistrationController controller
    default property alias fields: column.data

    contentWidth: width
    contentHeight: body.implicitHeight + 2 * Theme.gapL
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: AppScrollBar {}

    ColumnLayout {
        id: body
        y: Theme.gapL
        width: Math.min(root.width - 2 * Theme.gapL, Theme.formMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.formGap

        ColumnLayout {
            id: column
            spacing: Theme.formGap
            Layout.fillWidth: true
        }
        PrimaryButton {
            objectName: "registerButton"
            text: qsTr("register")
            busy: root.controller.isLoading
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapS
            onClicked: root.controller.registerAccount()
        }
    }
}
