pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/tenant-selection": tick the service providers that are to handle the
// help request, by tab and by name.
Page {
    id: root
    required property TenantSelectionController controller
    readonly property HelpController help: controller.help
    objectName: "tenantSelectionScreen"

    header: PageHeader {
        onBackClicked: Router.back()
        // The search box is the title.
        titleContent: Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.fieldHeight
            radius: Theme.radiusSmall
            // A white box would vanish in this white bar: the field's tint.
            color: Theme.surfaceContainer
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.gapS
                Icon {
                    name: "search"
                    color: Theme.grey
                }
                TextField {
                    objectName: "searchField"
                    Layout.fillWidth: true
                    text: root.help.searchText
                    placeholderText: qsTr("search_service_provider_hint")
                    background: null
                    focus: true
                    onTextEdited: root.help.searchText = text
                }
            }
        }
        actions: ToolButton {
            objectName: "confirmButton"
            contentItem: Label {
                text: qsTr("confirm")
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                color: Theme.primary
                font.pixelSize: Theme.fontBody
            }
            onClicked: root.controller.confirm()
        }
        bottomContent: ScrollingTabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            currentIndex: root.help.tabIndex
            onCurrentIndexChanged: root.help.tabIndex = currentIndex
            Repeater {
                model: root.help.tabs
                delegate: TabButton {
                    id: tab
                    required property int index
                    required property string modelData
                    objectName: "tab_" + tab.index
                    text: qsTr(tab.modelData)
                    width: root.width / 3.5
                }
            }
        }
    }

    // One page per tab, switched by the tab bar or by swiping. The tabs share
    // the controller's list, which always holds the selected tab's providers:
    // only the page on view shows it, in a view (and scroll) of its own.
    SwipeView {
        objectName: "tabPages"
        anchors.fill: parent
        clip: true
        currentIndex: root.help.tabIndex
        onCurrentIndexChanged: root.help.tabIndex = currentIndex

        Repeater {
            model: root.help.tabs
            delegate: Item {
                id: tabPage
                required property int index
                readonly property bool onView: SwipeView.isCurrentItem
                readonly property bool comingSoon: root.help.tabComingSoonAt(tabPage.index)
                objectName: "tabPage_" + tabPage.index

                Label {
                    objectName: "comingSoon_" + tabPage.index
                    anchors.centerIn: parent
                    visible: tabPage.comingSoon
                    text: qsTr("功能即将推出")
                    textFormat: Text.PlainText
                    color: Theme.grey
                }
                // Made when its tab comes on view: the list's rows and scroll are this page's.
                // (A repeater of one rather than a loader, which cannot make a bound component.)
                Repeater {
                    model: tabPage.onView && !tabPage.comingSoon ? 1 : 0
                    delegate: providerListComponent
                }
            }
        }
    }

    // One page's provider list.
    Component {
        id: providerListComponent
        PagedListView {
            objectName: "providerList"
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            model: root.help.tenantList
            emptyText: qsTr("no_service_providers_found")
            delegate: Component {
                TapDelegate {
                    id: row
                    required property var model
                    readonly property TenantSelectionController picker: root.controller
                    objectName: "provider_" + row.model.tenantId
                    width: ListView.view ? ListView.view.width : 0
                    height: Theme.pickerRowHeight
                    onClicked: row.picker.toggle(row.model.tenantId)
                    contentItem: RowLayout {
                        spacing: Theme.gapM
                        CheckBox {
                            objectName: "tick"
                            checked: row.picker ? row.picker.tickedIds.indexOf(row.model.tenantId) >= 0 : false
                            onClicked: row.picker.toggle(row.model.tenantId)
                        }
                        Avatar {
                            Layout.preferredWidth: Theme.avatarSize
                            Layout.preferredHeight: Theme.avatarSize
                            source: row.model.avatar
                            iconName: "groups"
                            iconSize: Theme.iconSize
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.gapXxs
                            Label {
                                objectName: "providerName"
                                Layout.fillWidth: true
                                text: row.model.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.fontBody
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.model.summary
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.grey
                                font.pixelSize: Theme.fontCaption
                            }
                        }
                    }
                }
            }
        }
    }
}
