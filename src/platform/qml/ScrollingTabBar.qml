import QtQuick
import QtQuick.Controls

// A tab bar whose tabs keep a fixed width and scroll sideways. The stock bar
// snaps to a tab and keeps the current one inside a margin of its width;
// when it is narrowed after its tabs were laid out (as a header's bar is,
// from its tabs' width to the page's) that leaves it scrolled past its
// leading edge with the first tab cut. Here it only scrolls to bring the
// current tab into view.
TabBar {
    id: root

    function showCurrentTab() {
        const view = root.contentItem as ListView;
        if (view && root.currentIndex >= 0 && root.currentIndex < root.count)
            view.positionViewAtIndex(root.currentIndex, ListView.Contain);
    }

    Component.onCompleted: {
        const view = root.contentItem as ListView;
        if (view) {
            view.highlightRangeMode = ListView.NoHighlightRange;
            view.snapMode = ListView.NoSnap;
        }
    }
    onCurrentIndexChanged: root.showCurrentTab()
    onWidthChanged: root.showCurrentTab()
}
