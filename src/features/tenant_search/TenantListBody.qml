import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The body of an organisation list page: the rows of the selected kind, or
// the notice of a kind that has no list yet.
Item {
    id: root
    required property TenantListCore core
    /// One row; it gets the roles of TenantListCore.list.
    property Component delegate

    Label {
        objectName: "comingSoon"
        anchors.centerIn: parent
        visible: root.core.tabComingSoon
        text: "功能即将推出"
        textFormat: Text.PlainText
        color: Theme.grey
    }
    PagedListView {
        objectName: "tenantList"
        anchors.fill: parent
        visible: !root.core.tabComingSoon
        model: root.core.list
        emptyText: "没有找到相关的服务号"
        endText: "没有更多了"
        delegate: root.delegate
        fetchWithin: 200
    }
}
