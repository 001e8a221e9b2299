import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// A labelled text field with its message line underneath and room for a
// trailing control (a code button). The typed text is `text`.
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
    /// Items placed after the field, on its line.
    property alias trailing: trailingRow.data

    spacing: 2

    Label {
        id: caption
        objectName: "caption"
        color: field.activeFocus ? root.Material.accent : Theme.textMuted
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Medium
        visible: text.length > 0
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        TextField {
            id: field
            objectName: "textField"
            Layout.fillWidth: true
            selectByMouse: true
            font.pixelSize: Theme.fontBody
            Material.accent: root.errorText.length > 0 ? Theme.error : root.Material.accent
        }
        Row {
            id: trailingRow
            spacing: 8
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
    }
}
