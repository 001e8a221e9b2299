import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The bordered region row; a tap opens the region picker.
AbstractButton {
    id: root
    /// The chosen region's name; empty when none.
    property string regionName
    objectName: "regionRow"
    implicitHeight: Theme.rowHeight
    Layout.fillWidth: true
    background: Rectangle {
        radius: Theme.radiusSmall
        color: root.down ? Theme.surfaceHover : Theme.surface
        border.width: Theme.hairline
        border.color: Theme.cardBorder
    }
    contentItem: RowLayout {
        spacing: Theme.gapS
        Label {
            leftPadding: Theme.gapM
            text: qsTr("region")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.textStrong
            Layout.fillWidth: true
        }
        Label {
            objectName: "regionName"
            text: root.regionName.length > 0 ? root.regionName : qsTr("please_select")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.regionName.length > 0 ? Theme.textStrong : Theme.textMuted
            font.pixelSize: Theme.fontBody
            Layout.maximumWidth: root.width * 0.6
        }
        Icon {
            name: "chevron_right"
            color: Theme.grey
            Layout.rightMargin: Theme.gapS
        }
    }
}
