pragma Singleton
import QtQuick

// The mask components, each made on first use and kept for the whole run. A
// layer holds its effect component by a plain pointer: one made inside the
// layer's own binding belongs to the collector, which may free it while a
// page still builds the pictures that use it. Made lazily, so the effects
// module loads only where a renderer draws masks.
QtObject {
    // var, not Component: the collector sees these references.
    property var _round: null
    property var _roundedCorners: null

    /// The largest centred circle (avatars).
    function round() {
        if (!_round) _round = Qt.createComponent("RoundMask.qml")
        return _round
    }
    /// Corners of radius 8 (the content detail's pictures and video).
    function roundedCorners() {
        if (!_roundedCorners) _roundedCorners = Qt.createComponent("RoundedCornersMask.qml")
        return _roundedCorners
    }
}
