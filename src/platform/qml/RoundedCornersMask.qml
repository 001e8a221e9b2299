import QtQuick
import Nestvale
import Qt5Compat.GraphicalEffects

// Rounded corners for a picture, made only when drawn (see RoundMask): of
// radius 8, or of the masked item's own `maskRadius` where it says one (a
// picture filling a card rounds as the card does).
Item {
    id: effect
    /// Set by the layer: the picture to round.
    property var source
    readonly property real radius: {
        const masked = effect.source ? effect.source.sourceItem : null
        return masked && masked.maskRadius !== undefined ? masked.maskRadius : Theme.radiusSmall
    }

    OpacityMask {
        id: mask
        anchors.fill: parent
        source: effect.source
        maskSource: Rectangle {
            width: mask.width
            height: mask.height
            radius: effect.radius
            antialiasing: true
        }
    }
}
