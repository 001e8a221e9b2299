pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// "/tenant-search": find an organisation by kind and name, open its page or
// ask to join it.
TypingPage {
    id: root
    firstField: searchBox.field
    required property TenantSearchController controller
    objectName: "tenantSearchScreen"

    header: PageHeader {
        onBackClicked: Router.back()
        titleContent: TenantSearchField {
            id: searchBox
            text: root.controller.core.searchText
            placeholderText: "搜索/加入服务号..."
            onEdited: (text) => root.controller.core.searchText = text
        }
        bottomContent: TenantKindTabBar {
            core: root.controller.core
            tabWidth: root.availableWidth / 3.5
        }
    }

    TenantListBody {
        anchors.fill: parent
        core: root.controller.core
        delegate: Component {
            TenantRow {
                id: row
                readonly property TenantSearchController search: root.controller
                showJoin: true
                onClicked: row.search.navigateToTenantProfile(row.model.tenantId)
                onJoinClicked: row.search.showJoinSheet(row.model.tenantId)
            }
        }
    }
}
