import QtQuick
import Qt5Compat.GraphicalEffects

// NetworkImage's round mask: the largest circle that fits, centred. A file of
// its own, made only when a layer is drawn with it, so that the effects
// module and the shader compiler it loads (about 8 MB resident) stay out of a
// process whose renderer runs no shader effects.
Item {
    id: effect
    /// Set by the layer: the picture to mask.
    property var source

    OpacityMask {
        id: mask
        anchors.fill: parent
        source: effect.source
        maskSource: Item {
            width: mask.width
            height: mask.height
            Rectangle {
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height)
                height: width
                radius: width / 2
                antialiasing: true
            }
        }
    }
}
