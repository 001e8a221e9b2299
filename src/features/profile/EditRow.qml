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
    // The value, text or control, stands on the label's baseline: a text
    // field's box and a fallback font's taller line would otherwise centre
    // it a few pixels off the label's line.
    Item {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapL
        anchors.rightMargin: Theme.gapS
        Label {
            id: caption
            objectName: "rowLabel"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
        }
        Label {
            objectName: "rowValue"
            visible: slot.children.length === 0
            anchors.left: caption.right
            anchors.leftMargin: Theme.gapM
            anchors.right: chevronIcon.visible ? chevronIcon.left : parent.right
            anchors.rightMargin: chevronIcon.visible ? Theme.gapM : 0
            anchors.baseline: caption.baseline
            text: row.value
            textFormat: Text.PlainText
            color: Theme.textMuted
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
        }
        RowLayout {
            id: slot
            visible: children.length > 0
            anchors.left: caption.right
            anchors.leftMargin: Theme.gapM
            anchors.right: chevronIcon.visible ? chevronIcon.left : parent.right
            anchors.rightMargin: chevronIcon.visible ? Theme.gapM : 0
            anchors.baseline: caption.baseline
            baselineOffset: children.length > 0 ? children[0].y + children[0].baselineOffset : 0
        }
        Icon {
            id: chevronIcon
            visible: row.chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: Theme.greyLight
        }
    }
}
