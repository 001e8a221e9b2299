import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The app's main page: the tab pages of the current account kind above a
// bottom bar. A tab's page is built when the tab is first shown and stays
// built, so a tab keeps its state while another is shown. A tab whose page
// is not there yet shows its title.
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
                id: tabPage
                required property var modelData
                required property int index
                objectName: "tabPage_" + modelData.key
                /// Handed over by the repeater below, as for the tab buttons.
                property int shownIndex: -1
                readonly property bool shown: shownIndex === tabPage.index
                onShownChanged: build()
                Component.onCompleted: build()
                function build() {
                    if (tabPage.status !== Loader.Null || !tabPage.shown)
                        return
                    const tab = tabPage.modelData
                    if (tab.page)
                        tabPage.setSource("qrc:/Nestvale/" + tab.page, {controller: page.tabControllers[tab.key]})
                    else
                        tabPage.setSource("qrc:/Nestvale/features/dashboard/TabStandIn.qml",
                                          {iconName: tab.selectedIcon, titleKey: tab.key})
                }
            }
            onItemAdded: (index, item) => { item.shownIndex = Qt.binding(() => page.controller.shownIndex) }
        }
    }

    // A control, so that on a wide window its tabs stand in the page's column.
    footer: Control {
        objectName: "dashboardTabs"
        implicitHeight: Theme.tabBarHeight
        background: Rectangle {
            color: Theme.surface
            Rectangle {
                width: parent.width
                height: Theme.hairline
                color: Theme.cardBorder
            }
        }
        contentItem: RowLayout {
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
