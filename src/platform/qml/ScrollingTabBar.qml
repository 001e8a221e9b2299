import QtQuick
import QtQuick.Controls

// A tab bar whose tabs keep a fixed width and scroll sideways. The stock bar
// snaps to a tab, and when it is narrowed after its tabs were laid out (as a
// header's bar is, from its tabs' width to the page's) the snap leaves it
// scrolled past its leading edge with the first tab cut. Without the snap
// it keeps the current tab in view with a neighbour showing beside it.
TabBar {
    id: root
    // Tabs scrolled past its ends stay hidden: on a wide window the bar is a
    // column in the middle, with nothing at its sides to cover them.
    clip: true

    // Whether one of the tabs had the keyboard at the last change of focus.
    property bool keyboardInside: false

    // The tab that takes the keyboard slides into view with its ring; once
    // the keyboard has left the bar, the current tab is in view again (Tab
    // enters the bar at its first or last tab however far it has slid).
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const view = root.contentItem as ListView;
            if (!view) return;
            const focused = root.Window.window ? root.Window.window.activeFocusItem : null;
            let index = -1;
            for (let i = 0; i < root.count && index < 0; ++i) {
                if (root.itemAt(i) === focused) index = i;
            }
            if (index >= 0)
                view.positionViewAtIndex(index, ListView.Contain);
            else if (root.keyboardInside && root.currentIndex >= 0)
                view.positionViewAtIndex(root.currentIndex, ListView.Contain);
            root.keyboardInside = index >= 0;
        }
    }

    Component.onCompleted: {
        const view = root.contentItem as ListView;
        if (view) view.snapMode = ListView.NoSnap;
    }
}
