import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Signing one task: draw on the pad, then send it. A task signed already
// shows why it cannot be signed again, and no pad.
Page {
    id: root
    objectName: "signatureScreen"
    required property SignatureController controller
    title: "请签字"

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    Label {
        objectName: "signedText"
        anchors.centerIn: parent
        visible: root.controller.errorMessage.length > 0
        text: root.controller.errorMessage
        color: Theme.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        width: parent.width - 2 * Theme.gapL
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.controller.errorMessage.length === 0
        spacing: 0
        SignaturePad {
            id: pad
            objectName: "signaturePad"
            minWidth: 1
            maxWidth: 4
            penColor: Theme.signatureInk
            backgroundColor: Theme.signaturePadGround
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.gapS
            Component.onCompleted: root.controller.attachPad(pad)
        }
        MenuSeparator { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.gapS
            Button {
                objectName: "clearButton"
                flat: true
                onClicked: root.controller.clearSignature()
                contentItem: RowLayout {
                    spacing: Theme.gapXs
                    Icon { name: "clear"; size: Theme.iconS; color: Theme.primary }
                    Label { text: "清除"; color: Theme.primary; font.pixelSize: Theme.fontBody }
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                id: submit
                objectName: "submitButton"
                highlighted: true
                enabled: !root.controller.isSubmitting
                onClicked: root.controller.submitSignature()
                contentItem: RowLayout {
                    spacing: Theme.gapXs
                    BusyIndicator {
                        objectName: "submitSpinner"
                        visible: root.controller.isSubmitting
                        running: visible
                        Layout.preferredWidth: Theme.spinnerSmall
                        Layout.preferredHeight: Theme.spinnerSmall
                        Material.accent: Theme.textOnPrimary
                    }
                    Icon {
                        visible: !root.controller.isSubmitting
                        name: "check"
                        size: Theme.iconS
                        color: Theme.textOnPrimary
                    }
                    Label { text: "确认提交"; color: Theme.textOnPrimary; font.pixelSize: Theme.fontBody }
                }
            }
        }
    }
}
