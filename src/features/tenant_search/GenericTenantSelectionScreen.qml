pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// "/generic-tenant-selection": pick one organisation for the page that asked.
TypingPage {
    id: root
    firstField: searchBox.field
    required property GenericTenantSelectionController controller
    objectName: "genericTenantSelectionScreen"

    header: PageHeader {
        onBackClicked: Router.back()
        titleContent: TenantSearchField {
            id: searchBox
            text: root.controller.core.searchText
            placeholderText: "搜索服务号..."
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
                readonly property GenericTenantSelectionController picker: root.controller
                onClicked: row.picker.select(row.model.tenantId)
            }
        }
    }
}
