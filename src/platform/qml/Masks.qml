pragma Singleton
import QtQuick

// The mask components, each made on first use and kept for the whole run. A
// layer holds its effect component by a plain pointer: one made inside the
// layer's own binding belongs to the collector, which may free it while a
// page still builds the pictures that use it. Made lazily, so the effects
// module loads only where a renderer draws masks.
QtObject {
    // Kept in a plain object: filling it notifies nothing, so the layer's
    // binding that asks for a mask does not loop; and the collector sees
    // what it holds.
    readonly property var _made: ({})

    /// The largest centred circle (avatars).
    function round() {
        if (!_made.round) _made.round = Qt.createComponent("RoundMask.qml")
        return _made.round
    }
    /// Corners of radius 8 (the content detail's pictures and video), or
    /// of the masked item's `maskRadius`.
    function roundedCorners() {
        if (!_made.roundedCorners) _made.roundedCorners = Qt.createComponent("RoundedCornersMask.qml")
        return _made.roundedCorners
    }
}
