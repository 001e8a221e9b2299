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

    Component.onCompleted: Qt.callLater(controller.settleIndex)
    Connections {
        target: page.controller
        function onTabsChanged() { Qt.callLater(page.controller.settleIndex) }
    }

    StackLayout {
        id: pages
        objectName: "tabPages"
        anchors.fill: parent
        currentIndex: page.controller.shownIndex

        Repeater {
            model: page.controller.tabs
            delegate: Loader {
                id: tabLoader
                required property var modelData
                objectName: "tabPage_" + modelData.key
                Component.onCompleted: {
                    if (modelData.page)
                        setSource("qrc:/Nestvale/" + modelData.page,
                                  {controller: page.tabControllers[modelData.key]})
                    else
                        sourceComponent = standIn
                }
                Component {
                    id: standIn
                    Item {
                        ColumnLayout {
                            anchors.centerIn: parent
                            spacing: Theme.gapS
                            Icon {
                                name: tabLoader.modelData.selectedIcon
                                size: 48
                                color: Theme.greyLight
                                Layout.alignment: Qt.AlignHCenter
                            }
                            Label {
                                text: qsTr(tabLoader.modelData.key)
                                font.pixelSize: Theme.fontTitle
                                color: Theme.grey
                                Layout.alignment: Qt.AlignHCenter
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        objectName: "dashboardTabs"
        implicitHeight: 64
        color: Theme.surface
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.cardBorder
        }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: page.controller.tabs
                delegate: AbstractButton {
                    id: tabButton
                    required property var modelData
                    required property int index
                    readonly property bool current: index === page.controller.shownIndex
                    objectName: "tab_" + modelData.key
                    focusPolicy: Qt.TabFocus
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: qsTr(modelData.key)
                    Accessible.name: text
                    onClicked: page.controller.changeIndex(index)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()

                    background: Rectangle {
                        color: tabButton.down ? Theme.primaryTint : Theme.transparent
                        border.width: tabButton.visualFocus ? 2 : 0
                        border.color: Theme.primary
                        radius: Theme.radiusSmall
                    }
                    contentItem: ColumnLayout {
                        spacing: 2
                        Item {
                            implicitWidth: Theme.iconSize
                            implicitHeight: Theme.iconSize
                            Layout.alignment: Qt.AlignHCenter
                            Icon {
                                anchors.fill: parent
                                name: tabButton.current ? tabButton.modelData.selectedIcon
                                                        : tabButton.modelData.icon
                                color: tabButton.current ? Theme.primary : Theme.grey
                            }
                            // The unread dot of the messages tab: no number.
                            Rectangle {
                                objectName: "unreadDot"
                                visible: tabButton.modelData.key === "messages" && page.controller.hasUnread
                                width: 10
                                height: 10
                                radius: 5
                                color: Theme.error
                                x: parent.width - width / 2 + 4
                                y: -2
                            }
                        }
                        Label {
                            text: tabButton.text
                            font.pixelSize: Theme.fontCaption
                            color: tabButton.current ? Theme.primary : Theme.grey
                            Layout.alignment: Qt.AlignHCenter
                        }
                    }
                }
            }
        }
    }
}
