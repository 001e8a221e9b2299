import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// The actions at the end of an overlay dialog's footer, cancel before
// confirm; without a cancel text there is no cancel button.
Item {
    id: root
    property string cancelText
    property string confirmText
    /// The confirm action destroys something: it is drawn in red.
    property bool destructive: false
    /// The confirm action hides something: it is drawn in orange.
    property bool caution: false
    /// The confirm action is a raised button rather than a text button.
    property bool raisedConfirm: false
    /// What the confirm action does cannot be undone: the keyboard starts
    /// on cancel, as it does where confirming destroys something.
    property bool irreversible: false
    property string confirmName
    property string cancelName
    property bool confirmVisible: true
    property bool confirmEnabled: true
    signal cancelClicked()
    signal confirmClicked()

    /// Gives the keyboard to the action Enter should take at once: confirm,
    /// but cancel when confirming destroys something, cannot be undone or
    /// cannot be done.
    function takeFocus() {
        const confirmable = confirmButton.visible && confirmButton.enabled
        const careful = (root.destructive || root.irreversible) && cancelButton.visible
        ;(!confirmable || careful ? cancelButton : confirmButton).forceActiveFocus()
    }

    implicitHeight: actions.implicitHeight + 2 * Theme.gapS

    RowLayout {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: Theme.gapS
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.gapS
        Button {
            id: cancelButton
            objectName: root.cancelName
            text: root.cancelText
            flat: true
            visible: text.length > 0
            onClicked: root.cancelClicked()
            FocusMark { shown: cancelButton.visualFocus }
        }
        Button {
            id: confirmButton
            objectName: root.confirmName
            text: root.confirmText
            flat: !root.raisedConfirm
            visible: root.confirmVisible
            enabled: root.confirmEnabled
            Material.foreground: root.destructive ? Theme.error : root.caution ? Theme.warning
                                                                               : root.Material.foreground
            onClicked: root.confirmClicked()
            FocusMark { shown: confirmButton.visualFocus }
        }
    }
}
