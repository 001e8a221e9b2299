pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The community organisations a regional partner may apply for: a region
// tree on the left, the name search and the organisations on the right.
Page {
    id: root
    objectName: "partnerTenantSelectionScreen"
    required property PartnerTenantSelectionController controller
    title: "选择区域合伙人服务号"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    // One row of the region column, indented by its depth.
    component RegionRow: TapDelegate {
        id: regionRow
        property string label
        property int depth: 0
        property bool selected: false
        property bool expandable: false
        property bool expanded: false
        width: ListView.view ? ListView.view.width : 0
        height: Theme.rowHeight
        leftPadding: Theme.gapS + regionRow.depth * Theme.gapL
        rightPadding: Theme.gapXs
        highlighted: regionRow.selected
        contentItem: RowLayout {
            spacing: Theme.gapXxs
            Label {
                Layout.fillWidth: true
                text: regionRow.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSmall
                color: regionRow.selected ? Theme.primary : Theme.textStrong
                font.bold: regionRow.selected
            }
            Icon {
                visible: regionRow.expandable
                name: regionRow.expanded ? "expand_less" : "expand_more"
                size: Theme.iconS
                color: Theme.grey
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: regionColumn
            objectName: "regionColumn"
            // The first page of organisations holds back the region failure too.
            readonly property bool waiting: (root.controller.regionsLoading || root.controller.tenants.loading)
                                            && !root.controller.hasRegions
            Layout.preferredWidth: Theme.avatarLarge * 1.5
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: regionColumn.waiting
                visible: running
            }
            Label {
                objectName: "regionsMessage"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.gapS
                visible: !regionColumn.waiting && !root.controller.hasRegions
                text: root.controller.regionsError.length > 0 ? root.controller.regionsError : "没有可用的区域"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.grey
                font.pixelSize: Theme.fontSmall
            }
            ListView {
                id: regionList
                objectName: "regionList"
                anchors.fill: parent
                clip: true
                visible: root.controller.hasRegions
                model: root.controller.regionRows
                delegate: RegionRow {
                    id: regionEntry
                    required property string code
                    required property string name
                    required property bool leaf
                    required property bool all
                    required depth
                    required selected
                    required expanded
                    objectName: regionEntry.all ? "allRegionsRow" : "region_" + regionEntry.code
                    label: regionEntry.name
                    expandable: !regionEntry.leaf
                    onClicked: regionEntry.all ? root.controller.selectAllRegions()
                                               : root.controller.tapRegion(regionEntry.code)
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: Theme.hairline
            Layout.fillHeight: true
            color: Theme.greyLight
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapS

            TextField {
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.margins: Theme.gapS
                placeholderText: "搜索服务号"
                leftPadding: Theme.iconM + 2 * Theme.gapS
                text: root.controller.searchQuery
                onTextChanged: root.controller.searchQuery = text
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    x: Theme.gapS
                    name: "search"
                    size: Theme.iconM
                    color: Theme.grey
                }
            }

            PagedListView {
                objectName: "tenantList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: root.controller.tenants
                emptyText: "没有找到可申请的服务号。"
                // The list just ends, with no end row.
                endText: ""
                refreshable: false
                // Only the very end of the list asks for the next page.
                fetchAt: 1.0
                delegate: Component {
                    TenantRow {
                        id: row
                        avatarIcon: "business"
                        onClicked: root.controller.selectTenantRow(row.model.tenantId)
                    }
                }
            }
        }
    }
}
