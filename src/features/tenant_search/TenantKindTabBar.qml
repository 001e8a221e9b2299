pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The five organisation kinds under the title bar, each tab a fixed share
// of the window; the bar scrolls sideways from its leading edge.
ScrollingTabBar {
    id: root
    required property TenantListCore core
    /// Each tab's width: the page's a share of the window's.
    required property real tabWidth
    objectName: "tabBar"
    Layout.fillWidth: true
    currentIndex: root.core.tabIndex
    onCurrentIndexChanged: root.core.tabIndex = currentIndex
    Repeater {
        model: root.core.tabs
        delegate: TabButton {
            id: tab
            required property int index
            required property string modelData
            objectName: "tab_" + tab.index
            text: tab.modelData
            width: root.tabWidth
        }
    }
}
