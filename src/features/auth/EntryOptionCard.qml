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

    implicitHeight: 76
    hoverEnabled: true

    background: Rectangle {
        radius: Theme.radiusCard
        color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
        border.color: Theme.cardBorder
        border.width: 1
        Rectangle {
            // A soft shadow line under the card.
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Theme.cardShadow
        }
    }

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            Layout.leftMargin: 16
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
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
            Layout.rightMargin: 16
        }
    }
}
