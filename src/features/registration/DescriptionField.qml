import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The optional description of a registration, three lines high.
ColumnLayout {
    id: root
    property alias text: area.text
    spacing: Theme.gapXxs
    Layout.fillWidth: true

    Label {
        // The table's text ends in a placeholder that nothing fills here.
        text: qsTr("partner_description_label").replace(/[:：]?\s*@description/, "") + " ("
              + qsTr("optional_field") + ")"
        textFormat: Text.PlainText
        color: area.activeFocus ? Theme.primary : Theme.textMuted
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Medium
    }
    LimitedTextArea {
        id: area
        objectName: "summaryField"
        wrapMode: TextEdit.Wrap
        font.pixelSize: Theme.fontBody
        selectByMouse: true
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(implicitHeight, 3 * font.pixelSize * 1.5 + topPadding + bottomPadding)
    }
}
