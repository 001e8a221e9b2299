pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// "/generic-tenant-selection": pick one organisation for the page that asked.
Page {
    id: root
    required property GenericTenantSelectionController controller
    objectName: "genericTenantSelectionScreen"

    // The search field has the keyboard when the page first shows; coming
    // back from an organisation's page keeps the row that opened it.
    property bool firstOpening: true
    StackView.onActivated: {
        if (firstOpening) {
            firstOpening = false
            searchBox.takeFocus()
        }
    }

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
