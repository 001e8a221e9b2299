pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// "/info-management": the organisation's published items in management
// mode; each may be blocked or deleted, a tap opens its content detail.
Page {
    id: root
    required property InfoManagementController controller
    objectName: "infoManagementScreen"
    title: "资讯管理"

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    Label {
        objectName: "infoError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        visible: root.controller.errorMessage.length > 0
        text: root.controller.errorMessage
        color: Theme.error
    }

    PagedListView {
        objectName: "infoList"
        anchors.fill: parent
        visible: root.controller.errorMessage.length === 0
        model: root.controller.items
        emptyText: "您还没有发布任何资讯"
        endText: ""
        refreshable: false
        inlineErrors: false
        delegate: Component {
            FeedCardRow {
                id: row
                readonly property InfoManagementController controller: root.controller
                objectName: "info_" + row.model.itemId
                readonly property bool deciding: controller ? controller.busyIds.indexOf(row.model.itemId) >= 0 : false
                locationText: controller ? controller.placeText(row.model.pubIp ?? "", controller.placesVersion) : ""
                isManagementMode: true
                canBlock: !deciding
                canDelete: !deciding
                onOpened: (itemId) => row.controller.openDetail(itemId)
                onBlocked: (itemId) => row.controller.blockItem(itemId)
                onDeleted: (itemId) => row.controller.deleteItem(itemId)
            }
        }
    }
}
