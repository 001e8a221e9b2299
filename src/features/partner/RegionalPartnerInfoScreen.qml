import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// What the regional partner programme is, as one fixed text.
Page {
    id: root
    objectName: "regionalPartnerInfoScreen"
    // Fixed, in every app language.
    title: "区域合伙人说明"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: programme.height
        clip: true
        ScrollBar.vertical: AppScrollBar {}
        Label {
            id: programme
            objectName: "programmeText"
            width: scroll.width
            padding: Theme.gapL
            text: "区域合伙人说明\n\n栖谷是一个面向社区的综合服务平台，连接居民、社区服务号与各类公共服务机构，让邻里互助、活动报名、求助处理与预约服务都能在一个地方完成。\n\n平台由栖谷社区科技有限公司负责运营，团队长期扎根社区服务领域，坚持公开、透明、可持续的运营原则，并接受合作伙伴与用户的共同监督。\n\n为了让更多社区享受到便捷的线上服务，平台面向社会招募合伙人，与我们一起建设、推广和运营社区服务网络。\n\n区域合伙人是在指定区域内独家运营平台社区服务的合作伙伴，每个社区服务号只对应一位区域合伙人。申请时须先选择所申请的社区服务号，一个服务号同时只受理一份申请。\n\n职责：负责所在区域社区服务号的日常运营，组织线下活动，跟进居民求助与预约，维护服务质量并按时向平台报告运营情况。区域合伙人应遵守平台的服务规范，妥善处理居民反馈，保障居民的个人信息安全。\n\n权益：区域合伙人享有指定区域的独家运营权，可使用平台提供的运营工具、培训课程与品牌物料，并获得平台的持续运营支持。平台会定期组织区域合伙人交流会，分享各地的运营经验，助力提升运营水平。\n\n回报：平台按区域内的服务成效与经营收入，依照合伙协议约定的比例向区域合伙人结算收益，表现优秀者另有年度奖励。收益结算明细可在合作期内随时向平台查询，平台按月提供区域运营数据的汇总报告。\n\n加入条件：申请人须熟悉所在社区，具备一定的组织协调能力与服务热情，能够投入稳定的时间开展区域运营工作。平台将综合考虑申请人的背景与区域情况进行审核，必要时安排实地了解与面谈。\n\n申请方式：在本页返回后选择相应的申请入口，如实填写申请信息并上传相关材料，平台将在收到申请后尽快完成审核，必要时会请您补充资料。\n\n如有任何疑问，可通过页面右下角的“联系我们”选择电话、微信、WhatsApp或栖谷会话与平台合伙人服务团队沟通，我们将竭诚为您解答。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            lineHeight: 1.3
        }
    }
}
