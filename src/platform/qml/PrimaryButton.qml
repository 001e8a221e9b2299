import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale

// The main action of a form: a full-width filled button that shows a
// spinner and takes no taps while `busy`.
Button {
    id: button
    property bool busy: false

    /// Acts as a tap, unless the button takes no taps now (Enter in a form's
    /// last field calls it).
    function submit() {
        if (enabled)
            clicked()
    }

    highlighted: true
    enabled: !busy
    implicitHeight: Theme.buttonHeight
    font.pixelSize: Theme.fontBody
    font.weight: Font.Medium
    font.capitalization: Font.MixedCase

    // The label keeps its place while busy (drawn clear), so the button
    // does not change size under the spinner.
    contentItem: Label {
        text: button.text
        font: button.font
        color: button.busy ? Theme.transparent : Theme.textOnPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        BusyIndicator {
            objectName: "busyIndicator"
            anchors.centerIn: parent
            width: Theme.spinnerToolbar
            height: Theme.spinnerToolbar
            running: button.busy
            visible: button.busy
            Material.accent: Theme.textOnPrimary
        }
    }

    background: Rectangle {
        implicitHeight: Theme.buttonHeight
        radius: height / 2
        color: button.busy ? Qt.lighter(button.Material.accent, 1.25)
             : button.enabled ? (button.down ? Qt.darker(button.Material.accent, 1.15) : button.Material.accent)
             : Theme.disabledFill
        FocusMark {
            radius: height / 2
            shown: button.visualFocus
        }
    }
}
