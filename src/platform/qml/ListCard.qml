import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A list row drawn as a bordered card that opens something when tapped; the
// row's content goes into the card's line, laid out left to right. The card
// is a button: Tab stops on it, Enter and Space open it.
Item {
    id: row
    default property alias content: line.data
    /// The name tests find the card by.
    property alias cardObjectName: card.objectName

    signal tapped()

    width: ListView.view ? ListView.view.width : 0
    implicitHeight: card.implicitHeight + Theme.gapS

    TapDelegate {
        id: card
        x: Theme.gapS
        y: Theme.gapS / 2
        width: row.width - 2 * Theme.gapS
        implicitHeight: line.implicitHeight + 2 * Theme.gapM
        onClicked: row.tapped()

        background: Rectangle {
            // The whole card is the tap target.
            objectName: "cardTapArea"
            color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
            radius: Theme.radiusSmall
            border.color: Theme.cardBorder
        }

        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: Theme.gapM
            spacing: Theme.gapM
        }
    }
}
