import QtQuick
import Nestvale.Core

// The keys that scroll a long page or list: the arrows by a line,
// PageUp/PageDown by nine tenths of the view, Home and End to the ends.
// The keyboard's place moves with the view: a control that went out of it
// gives the focus to the first one on view (the last, after End).
QtObject {
    id: scroller
    required property Flickable flickable
    property real lineStep: 48

    function scrollBy(dy) {
        const top = flickable.originY
        const bottom = flickable.originY + Math.max(0, flickable.contentHeight - flickable.height)
        flickable.contentY = Math.max(top, Math.min(bottom, flickable.contentY + dy))
    }

    // Answers whether the key was one of these.
    function handle(key) {
        const page = flickable.height * 0.9
        switch (key) {
        case Qt.Key_Up: scrollBy(-lineStep); break
        case Qt.Key_Down: scrollBy(lineStep); break
        case Qt.Key_PageUp: scrollBy(-page); break
        case Qt.Key_PageDown: scrollBy(page); break
        case Qt.Key_Home: scrollBy(-flickable.contentHeight - flickable.height); break
        case Qt.Key_End: scrollBy(flickable.contentHeight + flickable.height); break
        default: return false
        }
        KeyboardFocus.followView(flickable, key === Qt.Key_End)
        return true
    }
}
