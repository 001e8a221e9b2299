import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The operator's investment applications with their quick decisions.
Page {
    id: root
    objectName: "platformPartnerApplicationsScreen"
    required property PlatformPartnerApplicationsController controller
    title: "合伙人申请管理"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PartnerReviewList {
        anchors.fill: parent
        controller: root.controller
        emptyText: "暂无合伙人申请"
    }
}
