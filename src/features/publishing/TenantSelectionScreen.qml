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
        bottomContent: [
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.gapL
                Layout.rightMargin: Theme.gapL
                Layout.preferredHeight: 40
                radius: Theme.radiusSmall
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
            },
            TabBar {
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
        ]
    }

    Item {
        anchors.fill: parent

        Label {
            objectName: "comingSoon"
            anchors.centerIn: parent
            visible: root.help.tabComingSoon
            text: qsTr("功能即将推出")
            textFormat: Text.PlainText
            color: Theme.grey
        }
        BusyIndicator {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            visible: !root.help.tabComingSoon && root.help.isLoading && root.help.tenants.length === 0
            running: visible
        }
        Label {
            objectName: "emptyText"
            anchors.centerIn: parent
            visible: !root.help.tabComingSoon && !root.help.isLoading && root.help.tenants.length === 0
            text: qsTr("no_service_providers_found")
            textFormat: Text.PlainText
            color: Theme.grey
        }
        ListView {
            id: list
            objectName: "providerList"
            anchors.fill: parent
            visible: !root.help.tabComingSoon && root.help.tenants.length > 0
            model: root.help.tenants
            clip: true
            ScrollBar.vertical: ScrollBar {}
            onContentYChanged: {
                if (contentHeight > height && contentY + height >= contentHeight - 200)
                    root.help.loadMoreTenants()
            }
            onDragEnded: if (contentY < -60) root.help.fetchTenants(true)
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "provider_" + row.modelData.id
                width: list.width
                height: 68
                onClicked: root.controller.toggle(row.modelData.id)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    CheckBox {
                        objectName: "tick"
                        checked: root.controller.tickedIds.indexOf(row.modelData.id) >= 0
                        onClicked: root.controller.toggle(row.modelData.id)
                    }
                    Rectangle {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        radius: 20
                        color: Theme.surfaceContainer
                        clip: true
                        NetworkImage {
                            anchors.fill: parent
                            visible: row.modelData.avatar !== ""
                            source: row.modelData.avatar
                        }
                        Icon {
                            anchors.centerIn: parent
                            visible: row.modelData.avatar === ""
                            name: "groups"
                            color: Theme.grey
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "providerName"
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontBody
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.summary
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.grey
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                }
            }
            footer: Item {
                width: list.width
                height: 48
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: root.help.isLoadingMore
                    running: visible
                }
                Label {
                    objectName: "endText"
                    anchors.centerIn: parent
                    visible: !root.help.isLoadingMore && !root.help.hasMore
                    text: qsTr("no_more_items")
                    textFormat: Text.PlainText
                    color: Theme.grey
                }
            }
        }
    }
}
