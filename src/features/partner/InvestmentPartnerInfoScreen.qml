import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// What the investment partner programme is, as one fixed text.
Page {
    id: root
    objectName: "investmentPartnerInfoScreen"
    // Fixed, in every app language.
    title: "投资合伙人说明"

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
            text: "投资合伙人说明\n\n栖谷是一个面向社区的综合服务平台，连接居民、社区服务号与各类公共服务机构，让邻里互助、活动报名、求助处理与预约服务都能在一个地方完成。\n\n平台由栖谷社区科技有限公司负责运营，团队长期扎根社区服务领域，坚持公开、透明、可持续的运营原则，并接受合作伙伴与用户的共同监督。\n\n为了让更多社区享受到便捷的线上服务，平台面向社会招募合伙人，与我们一起建设、推广和运营社区服务网络。\n\n投资合伙人是以资金支持平台发展的合作伙伴，合作年限以五年为一个周期，可选择五年、十年或十五年等期限。每个周期结束后，双方可根据合作情况协商续约，续约条件不低于上一周期。\n\n职责：按约定投入资金，关注平台的经营状况，参与年度合伙人会议，并在自身资源范围内协助平台拓展合作渠道。投资合伙人无需参与平台的日常运营，但可就重大事项向平台提出意见和建议。\n\n权益：投资合伙人可定期获取平台经营报告，优先参与新业务与新区域的合作机会，并享有平台品牌活动的联合署名权。投资合伙人的各项权益在合作期内持续有效，并随合作年限的增加逐步提升。\n\n回报：平台按合伙协议约定的比例，以年度为单位向投资合伙人分配经营收益，具体比例与方式以双方签署的协议为准。收益分配结果将连同年度经营报告发送给投资合伙人，确保信息公开透明。\n\n加入条件：申请人须具备相应的资金实力与良好的信用记录，认同平台的社区服务理念，并愿意与平台长期共同成长。平台会对申请人提交的材料进行审核，并可能安排面谈以了解申请人情况。\n\n申请方式：在本页返回后选择相应的申请入口，如实填写申请信息并上传相关材料，平台将在收到申请后尽快完成审核，必要时会请您补充资料。\n\n如有任何疑问，可通过页面右下角的“联系我们”选择电话、微信、WhatsApp或栖谷会话与平台合伙人服务团队沟通，我们将竭诚为您解答。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            lineHeight: 1.3
        }
    }
}
