import QtQuick
import QtQuick.Controls
import Nestvale

// A choice chip: outlined, filled in the tint while selected.
AbstractButton {
    id: chip
    property bool selected: false

    implicitWidth: Math.max(Theme.chipMinWidth, contentItem.implicitWidth + 2 * Theme.formGap)
    implicitHeight: Theme.chipHeight
    font.pixelSize: Theme.fontSmall

    background: Rectangle {
        radius: Theme.radiusSmall
        color: chip.selected ? Theme.primaryTint : Theme.surface
        border.color: chip.selected ? Theme.primary : Theme.cardBorder
    }
    contentItem: Label {
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: chip.selected ? Theme.primary : Theme.textStrong
        font: chip.font
    }
}
