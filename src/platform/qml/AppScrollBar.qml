import QtQuick
import QtQuick.Templates as T
import Nestvale

// The kit's scroll bar, for every list and scrolling body: a thin line at
// the view's edge that shows while the view scrolls (or the pointer is on
// it) and fades soon after, as the desktop's own do, so that it never lies
// over the card borders and field lines beside it for long. Under the
// pointer it widens, to be dragged.
T.ScrollBar {
    id: bar

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: Theme.gapXxs
    visible: policy !== T.ScrollBar.AlwaysOff
    // A long view's thumb stays long enough to see and to grab.
    minimumSize: Math.min(1, Theme.scrollThumbMinLength
                             / Math.max(1, orientation === Qt.Horizontal ? width : height))

    readonly property bool wide: interactive && (hovered || pressed)

    contentItem: Rectangle {
        implicitWidth: bar.wide ? Theme.scrollBarWidthWide : Theme.scrollBarWidth
        implicitHeight: bar.wide ? Theme.scrollBarWidthWide : Theme.scrollBarWidth
        radius: Math.min(width, height) / 2
        color: bar.pressed ? Theme.scrollThumbPressed : Theme.scrollThumb
        opacity: 0
    }

    states: State {
        name: "shown"
        when: bar.policy === T.ScrollBar.AlwaysOn || (bar.active && bar.size < 1.0)
        PropertyChanges {
            target: bar.contentItem
            opacity: 1
        }
    }
    transitions: Transition {
        from: "shown"
        SequentialAnimation {
            PauseAnimation { duration: Theme.scrollBarLinger }
            NumberAnimation {
                target: bar.contentItem
                property: "opacity"
                to: 0
                duration: Theme.scrollBarFade
            }
        }
    }
}
