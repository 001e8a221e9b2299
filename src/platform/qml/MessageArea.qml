import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A form's message lines: an error ("errorLine") and news such as "code
// sent" ("successLine"). One line of space stays while both are empty, so
// the button below does not move under the pointer when a message appears.
ColumnLayout {
    id: area
    property string errorText
    property string successText
    /// A page whose two lines stand apart uses one area for each.
    property bool hasErrorLine: true
    property bool hasSuccessLine: true
    property color successColor: Theme.success
    property int horizontalAlignment: Text.AlignLeft

    spacing: Theme.gapXs
    Layout.fillWidth: true
    Layout.minimumHeight: Theme.messageLineHeight

    Label {
        objectName: area.hasErrorLine ? "errorLine" : ""
        text: area.errorText
        textFormat: Text.PlainText
        color: Theme.error
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        // A fixed line: a Chinese text's fallback font runs taller than
        // the empty line's, which would push the button down by a few pixels.
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.messageLineHeight
        horizontalAlignment: area.horizontalAlignment
        visible: area.hasErrorLine && text.length > 0
        Layout.fillWidth: true
    }
    Label {
        objectName: area.hasSuccessLine ? "successLine" : ""
        text: area.successText
        textFormat: Text.PlainText
        color: area.successColor
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.messageLineHeight
        horizontalAlignment: area.horizontalAlignment
        visible: area.hasSuccessLine && text.length > 0
        Layout.fillWidth: true
    }
}
