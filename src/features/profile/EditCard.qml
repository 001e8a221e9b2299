import QtQuick
import QtQuick.Layouts
import Nestvale

// A card of profile rows, one under the other.
Rectangle {
    default property alias rows: rowsColumn.data
    radius: Theme.radiusSmall
    color: Theme.surface
    border.color: Theme.cardBorder
    implicitHeight: rowsColumn.implicitHeight
    Layout.fillWidth: true
    ColumnLayout {
        id: rowsColumn
        width: parent.width
        spacing: 0
    }
}
