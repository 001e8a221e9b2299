import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// A labelled text field with its message line underneath and room for a
// leading control (a country-code box) and a trailing one (a code button)
// on the field's line. The typed text is `text`; Enter emits `accepted`.
ColumnLayout {
    id: root
    property alias label: caption.text
    property alias text: field.text
    property alias echoMode: field.echoMode
    property alias inputMethodHints: field.inputMethodHints
    property alias placeholderText: field.placeholderText
    property alias field: field
    /// Shown in the error colour under the field; empty hides the line.
    property string errorText
    /// Items placed before the field, on its line. They get the field's
    /// height (give them Layout.fillHeight), so an underline drawn 8 px
    /// above their bottom, as the field draws its own, lines up with it.
    property alias leading: leadingRow.data
    /// Items placed after the field, on its line.
    property alias trailing: trailingRow.data
    /// Enter or Return in the field.
    signal accepted()
    /// The keyboard brings the label and message line on view with the field.
    readonly property bool keyboardFrame: true

    spacing: Theme.gapXxs

    Label {
        id: caption
        objectName: "caption"
        color: field.activeFocus ? root.Material.accent : Theme.textMuted
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Medium
        visible: text.length > 0
        // Over the field, not over the leading control.
        Layout.leftMargin: root.fieldX
    }
    RowLayout {
        id: fieldRow
        spacing: Theme.gapS
        Layout.fillWidth: true
        RowLayout {
            id: leadingRow
            spacing: Theme.gapS
            visible: children.length > 0
            Layout.fillHeight: true
            Layout.rightMargin: Theme.gapXs
        }
        TextField {
            id: field
            objectName: "textField"
            Layout.fillWidth: true
            leftPadding: Theme.fieldPadding
            rightPadding: Theme.fieldPadding
            selectByMouse: true
            font.pixelSize: Theme.fontBody
            Material.accent: root.errorText.length > 0 ? Theme.error : root.Material.accent
            onAccepted: root.accepted()
            // A click shows the caret; Tab also shows where the keyboard went.
            // Inside the field: the label and the leading control stay clear.
            FocusMark {
                anchors.margins: 0
                shown: field.activeFocus && (field.focusReason === Qt.TabFocusReason
                                             || field.focusReason === Qt.BacktabFocusReason
                                             || field.focusReason === Qt.ShortcutFocusReason)
            }
        }
        Row {
            id: trailingRow
            spacing: Theme.gapS
            Layout.alignment: Qt.AlignVCenter
            visible: children.length > 0
        }
    }
    Label {
        objectName: "errorText"
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.error
        font.pixelSize: Theme.fontCaption
        wrapMode: Text.Wrap
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: root.fieldX
    }

    /// Where the field starts, right of the leading controls.
    readonly property real fieldX: leadingRow.visible ? leadingRow.width + Theme.gapXs + fieldRow.spacing : 0
}
