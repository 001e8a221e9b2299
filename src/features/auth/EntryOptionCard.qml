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
        radius: 18
        color: card.down ? "#ede7f6" : card.hovered ? "#faf7ff" : "white"
        border.color: "#e4dcf3"
        border.width: 1
        Rectangle {
            // A soft shadow line under the card.
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: "#14311b92"
        }
    }

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            Layout.leftMargin: 16
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: "#ede7f6"
            LineIcon {
                anchors.centerIn: parent
                name: card.iconName
                color: card.Material.accent
            }
        }
        Label {
            text: card.text
            font.pixelSize: 17
            font.weight: Font.Medium
            color: "#1d1b20"
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
        LineIcon {
            name: "chevron_right"
            color: "#79747e"
            Layout.rightMargin: 16
        }
    }
}
