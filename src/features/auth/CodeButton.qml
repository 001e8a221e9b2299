import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale

// The one-time-code button at the end of a code field: a small spinner while
// a request runs, else its label (a count while the countdown runs).
Button {
    id: button
    property bool sending: false

    flat: true
    font.pixelSize: Theme.fontSmall
    font.weight: Font.Medium
    font.capitalization: Font.MixedCase
    leftPadding: Theme.formGap
    rightPadding: Theme.formGap
    implicitHeight: Theme.controlHeightCompact

    // The label keeps its place while sending (drawn clear) under the spinner.
    contentItem: Label {
        text: button.text
        font: button.font
        color: button.sending ? Theme.transparent : button.enabled ? button.Material.accent : Theme.grey
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        BusyIndicator {
            objectName: "codeSpinner"
            anchors.centerIn: parent
            width: Theme.spinnerSmall
            height: Theme.spinnerSmall
            running: button.sending
            visible: button.sending
        }
    }
    background: Rectangle {
        implicitHeight: Theme.fieldHeight
        radius: height / 2
        color: button.enabled ? (button.down ? Theme.primaryTintPressed : Theme.primaryTint) : Theme.disabledTonal
        FocusMark {
            radius: height / 2
            shown: button.visualFocus
        }
    }
}
