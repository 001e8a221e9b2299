import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The three kinds of service account, each opening its registration page.
Page {
    id: root
    required property ServiceAccountSelectionController controller
    objectName: "serviceAccountSelectionScreen"
    title: "注册服务号"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ColumnLayout {
        x: Theme.gapL
        y: Theme.gapL
        width: parent.width - 2 * Theme.gapL
        spacing: Theme.gapM

        ServiceAccountCard {
            objectName: "groupRegistration"
            text: "注册团体服务号"
            description: "适用于个人、兴趣小组等非正式团体"
            iconName: "people_outline"
            Layout.fillWidth: true
            onClicked: root.controller.navigateToGroupRegistration()
        }
        ServiceAccountCard {
            objectName: "businessRegistration"
            text: "注册商业服务号"
            description: "适用于公司、企业等商业实体"
            iconName: "work_outline"
            Layout.fillWidth: true
            onClicked: root.controller.navigateToBusinessRegistration()
        }
        ServiceAccountCard {
            objectName: "organizationRegistration"
            text: "注册组织号"
            description: "适用于有备案的社会组织、机构"
            iconName: "account_balance"
            Layout.fillWidth: true
            onClicked: root.controller.navigateToOrganizationRegistration()
        }
    }
}
