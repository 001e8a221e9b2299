import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One row of profile editing: the label, then either a value text or the
// control given as the row's content, and an optional chevron. Only a
// `tappable` row is meant to be tapped; it takes Tab, Enter and Space too.
TapDelegate {
    id: row
    property string label
    property string value
    property bool chevron: false
    property bool tappable: false
    /// A control in place of the value text (a text field).
    default property alias content: slot.data

    implicitHeight: Theme.rowHeight
    Layout.fillWidth: true
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: tappable

    background: Rectangle {
        color: row.tappable && row.down ? Theme.surfaceHover : Theme.transparent
        radius: Theme.radiusSmall
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapL
        anchors.rightMargin: Theme.gapS
        spacing: Theme.gapM
        Label {
            text: row.label
            Layout.preferredWidth: implicitWidth
        }
        Label {
            objectName: "rowValue"
            visible: slot.children.length === 0
            text: row.value
            textFormat: Text.PlainText
            color: Theme.textMuted
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
        }
        RowLayout {
            id: slot
            visible: children.length > 0
            Layout.fillWidth: true
        }
        Icon {
            visible: row.chevron
            name: "chevron_right"
            color: Theme.greyLight
            Layout.preferredWidth: Theme.iconSize
            Layout.preferredHeight: Theme.iconSize
        }
    }
}
