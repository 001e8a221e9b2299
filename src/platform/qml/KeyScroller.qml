import QtQuick

// The keys that scroll a long page or list: the arrows by a line,
// PageUp/PageDown by nine tenths of the view, Home and End to the ends.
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
        case Qt.Key_Up: scrollBy(-lineStep); return true
        case Qt.Key_Down: scrollBy(lineStep); return true
        case Qt.Key_PageUp: scrollBy(-page); return true
        case Qt.Key_PageDown: scrollBy(page); return true
        case Qt.Key_Home: scrollBy(-flickable.contentHeight - flickable.height); return true
        case Qt.Key_End: scrollBy(flickable.contentHeight + flickable.height); return true
        }
        return false
    }
}
