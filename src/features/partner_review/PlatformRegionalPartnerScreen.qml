import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The operator's regional (franchise) applications with their quick decisions.
Page {
    id: root
    objectName: "platformRegionalPartnerScreen"
    required property PlatformRegionalPartnerController controller
    title: "区域合伙人申请管理"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PartnerReviewList {
        anchors.fill: parent
        controller: root.controller
        emptyText: "暂无区域合伙人申请"
    }
}
