import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// One way in on the entry page: an icon in a tinted disc, the label, and a
// chevron, on a raised card.
AbstractButton {
    id: card
    property string iconName

    implicitHeight: Theme.cardRowHeight
    hoverEnabled: true

    background: Rectangle {
        radius: Theme.radiusCard
        color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
        border.color: Theme.cardBorder
        border.width: Theme.hairline
        Rectangle {
            // A soft shadow line under the card.
            z: -1
            anchors.fill: parent
            anchors.topMargin: Theme.shadowOffset
            anchors.bottomMargin: -Theme.shadowOffset
            radius: parent.radius
            color: Theme.cardShadow
        }
    }

    contentItem: RowLayout {
        spacing: Theme.gapL
        Rectangle {
            Layout.leftMargin: Theme.gapL
            implicitWidth: Theme.iconDisc
            implicitHeight: Theme.iconDisc
            radius: width / 2
            color: Theme.primaryTint
            Icon {
                anchors.centerIn: parent
                name: card.iconName
                color: card.Material.accent
            }
        }
        Label {
            text: card.text
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Medium
            color: Theme.textStrong
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
        Icon {
            name: "chevron_right"
            color: Theme.grey
            Layout.rightMargin: Theme.gapL
        }
    }
}
