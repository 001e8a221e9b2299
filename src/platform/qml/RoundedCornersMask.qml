import QtQuick
import Nestvale
import Qt5Compat.GraphicalEffects

// InlineVideo's rounded corners, made only when drawn (see RoundMask).
Item {
    id: effect
    /// Set by the layer: the picture to round.
    property var source

    OpacityMask {
        id: mask
        anchors.fill: parent
        source: effect.source
        maskSource: Rectangle {
            width: mask.width
            height: mask.height
            radius: Theme.radiusSmall
            antialiasing: true
        }
    }
}
