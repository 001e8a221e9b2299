import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The app's main page: the tab pages of the current account kind above a
// bottom bar. Every tab page stays built, so a tab keeps its state while
// another is shown. A tab whose page is not there yet shows its title.
Page {
    id: page
    objectName: "dashboard"
    required property DashboardController controller
    /// The tab pages' controllers by tab key, looked up by the route.
    property var tabControllers: ({})

    readonly property var shownTab: controller.tabs[controller.shownIndex]
    title: shownTab ? qsTr(shownTab.key) : ""

    // After the frame: an index the current account kind has no tab for goes back to 0.
    Timer {
        id: settle
        interval: 0
        onTriggered: page.controller.settleIndex()
    }
    Component.onCompleted: settle.start()
    Connections {
        target: page.controller
        function onTabsChanged() { settle.start() }
    }

    StackLayout {
        objectName: "tabPages"
        anchors.fill: parent
        currentIndex: page.controller.shownIndex

        Repeater {
            model: page.controller.tabs
            delegate: Loader {
                required property var modelData
                objectName: "tabPage_" + modelData.key
                Component.onCompleted: {
                    if (modelData.page)
                        setSource("qrc:/Nestvale/" + modelData.page, {controller: page.tabControllers[modelData.key]})
                    else
                        setSource("qrc:/Nestvale/features/dashboard/TabStandIn.qml",
                                  {iconName: modelData.selectedIcon, titleKey: modelData.key})
                }
            }
        }
    }

    footer: Rectangle {
        objectName: "dashboardTabs"
        implicitHeight: Theme.tabBarHeight
        color: Theme.surface
        Rectangle {
            width: parent.width
            height: Theme.hairline
            color: Theme.cardBorder
        }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: page.controller.tabs
                delegate: DashboardTabButton {
                    // Equal widths whatever the label's length.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                }
                // Handed over here: the lint of this Qt cannot follow the page's id into a delegate.
                onItemAdded: (index, item) => { item.controller = page.controller }
            }
        }
    }
}
