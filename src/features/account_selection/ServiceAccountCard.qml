import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// One kind of service account: a large icon, a bold title, a one-line
// description and a chevron; the whole card is the button.
AbstractButton {
    id: card
    property string iconName
    property string description

    hoverEnabled: true
    implicitHeight: Theme.cardRowHeightTall
    Accessible.name: text

    background: Rectangle {
        radius: Theme.radiusCard
        color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
        border.color: Theme.cardBorder
        border.width: Theme.hairline
    }

    contentItem: RowLayout {
        spacing: Theme.gapL
        Icon {
            Layout.leftMargin: Theme.gapL
            name: card.iconName
            size: Theme.iconXxl
            color: Theme.primary
        }
        ColumnLayout {
            spacing: Theme.gapXs
            Layout.fillWidth: true
            Label {
                text: card.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontLarge
                font.bold: true
                color: Theme.textStrong
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: card.description
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                elide: Label.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        Icon {
            Layout.rightMargin: Theme.gapL
            name: "chevron_right"
            color: Theme.grey
        }
    }
}
