pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/case-list": the organisation's private cases, searched by keyword; a
// card opens the case, the round button records a new one.
Page {
    id: root
    required property CaseListController controller
    objectName: "caseListScreen"
    title: qsTr("case_list")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: [
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.gapL
                Layout.rightMargin: Theme.gapL
                Layout.bottomMargin: Theme.gapS
                Layout.preferredHeight: Theme.fieldHeight
                radius: Theme.radiusMedium
                color: Theme.surface
                border.color: Theme.cardBorder
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.gapS
                    Icon {
                        name: "search"
                        color: Theme.grey
                    }
                    TextField {
                        objectName: "caseSearchField"
                        Layout.fillWidth: true
                        text: root.controller.searchKeyword
                        placeholderText: "按关键词搜索..."
                        background: null
                        onTextChanged: root.controller.searchKeyword = text
                    }
                    ToolButton {
                        objectName: "caseSearchClear"
                        visible: root.controller.searchKeyword.length > 0
                        contentItem: Icon {
                            name: "clear"
                            color: Theme.grey
                        }
                        onClicked: root.controller.clearSearch()
                    }
                }
            }
        ]
    }

    PagedListView {
        objectName: "caseList"
        anchors.fill: parent
        model: root.controller.cases
        emptyText: "没有个案"
        endText: "没有更多了"
        // Failures show in a snackbar; the list keeps what it holds and asks again at its end.
        inlineErrors: false
        delegate: Component {
            FeedCardRow {
                id: row
                readonly property CaseListController controller: root.controller
                objectName: "case_" + row.model.itemId
                locationText: controller ? controller.placeText(row.model.pubIp ?? "", controller.placesVersion) : ""
                onOpened: (itemId) => row.controller.openCase(itemId)
                onCommented: (itemId) => row.controller.openCase(itemId)
                onLiked: row.controller.likeTapped()
                onFavorited: row.controller.favoriteTapped()
            }
        }
    }

    RoundButton {
        objectName: "casePublishButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        width: Theme.fabSize
        height: Theme.fabSize
        highlighted: true
        ToolTip.visible: hovered
        ToolTip.text: "发布新个案"
        contentItem: Icon {
            name: "add"
            color: Theme.textOnPrimary
        }
        onClicked: root.controller.publishCase()
    }
}
