import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One row of profile editing: the label, then either a value text or the
// control given as the row's content, and an optional chevron. Only a row
// with a handler for `clicked` is meant to be tapped.
FocusScope {
    id: row
    property string label
    property string value
    property bool chevron: false
    property bool tappable: false
    /// A control in place of the value text (a text field).
    default property alias content: slot.data
    signal clicked()

    implicitHeight: Theme.rowHeight
    Layout.fillWidth: true
    activeFocusOnTab: tappable
    Keys.onReturnPressed: if (tappable) clicked()
    Keys.onSpacePressed: if (tappable) clicked()

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Theme.surfaceHover : Theme.transparent
        border.width: row.activeFocus && row.tappable ? 2 : 0
        border.color: Theme.primary
        radius: Theme.radiusSmall
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: row.tappable
        onClicked: row.clicked()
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
