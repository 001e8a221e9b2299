pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/custom-navigation": the order and visibility of the organisation
// profile's tabs, and the organisation's own categories. Rows are dragged by
// their handle, or moved by Ctrl+Up and Ctrl+Down while the focus is in
// them; nothing is kept until "保存".
Page {
    id: root
    required property CustomNavigationController controller
    objectName: "customNavigationScreen"
    title: "自定义服务号"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: [
            ToolButton {
                objectName: "instructionsButton"
                ToolTip.visible: hovered
                ToolTip.text: "功能说明"
                contentItem: Icon {
                    name: "info_outline"
                    color: Theme.textStrong
                }
                onClicked: root.controller.showInstructionsDialog()
            },
            ToolButton {
                objectName: "saveButton"
                contentItem: Label {
                    text: "保存"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primary
                    font.pixelSize: Theme.fontBody
                }
                onClicked: root.controller.saveConfiguration()
            }
        ]
    }

    BusyIndicator {
        objectName: "navigationLoading"
        anchors.centerIn: parent
        visible: root.controller.isLoading
        running: visible
    }

    Label {
        objectName: "navigationRefused"
        anchors.centerIn: parent
        visible: root.controller.refused
        text: "无法获取服务号信息"
        textFormat: Text.PlainText
        color: Theme.grey
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !root.controller.isLoading && !root.controller.refused
        spacing: 0

        ListView {
            id: list
            objectName: "navigationList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.controller.navigationItems
            // No row is current: the view would hand the focus to the row
            // that takes the moved one's place.
            currentIndex: -1
            /// The row being dragged and where it would land.
            property int dragFrom: -1
            property int dropAt: -1
            /// Puts the row at `from` where the row at `at` is, as a drop there does.
            function moveRow(from: int, at: int) {
                // The controller counts the drop before the row leaves its place.
                if (from >= 0 && at >= 0 && at < count && at !== from)
                    root.controller.reorderItems(from, at > from ? at + 1 : at)
            }
            delegate: Rectangle {
                id: row
                required property int index
                required property string itemId
                required property string name
                required property bool isVisible
                required property bool isCustom
                objectName: "navigationRow_" + itemId
                width: ListView.view.width
                implicitHeight: Theme.rowHeight
                readonly property bool dragged: list.dragFrom === row.index
                // While a row is dragged: it fades, and a line shows where it
                // lands, above the row it passes going up, below it going down.
                readonly property bool landsHere: list.dragFrom >= 0 && list.dropAt === row.index && !dragged
                color: landsHere ? Theme.primaryTint : Theme.surface
                opacity: dragged && list.dropAt !== row.index ? 0.5 : 1
                // Ctrl+Up and Ctrl+Down from any control of the row move it
                // one place; the focus moves with it.
                Keys.onPressed: (event) => {
                    const up = event.key === Qt.Key_Up
                    if (!(event.modifiers & Qt.ControlModifier) || (!up && event.key !== Qt.Key_Down))
                        return
                    event.accepted = true
                    const to = row.index + (up ? -1 : 1)
                    if (to < 0 || to >= list.count)
                        return
                    list.moveRow(row.index, to)
                    list.positionViewAtIndex(to, ListView.Contain)
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.hairline
                    color: Theme.cardBorder
                }
                Rectangle {
                    objectName: "dropMarker"
                    visible: row.landsHere
                    readonly property bool below: list.dropAt > list.dragFrom
                    y: below ? row.height - height : 0
                    width: parent.width
                    height: 3 * Theme.hairline
                    color: Theme.primary
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.gapS
                    anchors.rightMargin: Theme.gapS
                    spacing: Theme.gapS
                    Icon {
                        objectName: "dragHandle"
                        name: "drag_handle"
                        color: Theme.grey
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.SizeVerCursor
                            preventStealing: true
                            onPressed: { list.dragFrom = row.index; list.dropAt = row.index }
                            onPositionChanged: (mouse) => {
                                const p = mapToItem(list.contentItem, mouse.x, mouse.y)
                                const at = list.indexAt(p.x, p.y)
                                if (at >= 0) list.dropAt = at
                            }
                            onReleased: {
                                const from = list.dragFrom
                                const at = list.dropAt
                                list.dragFrom = -1
                                list.dropAt = -1
                                list.moveRow(from, at)
                            }
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontBody
                    }
                    ToolButton {
                        objectName: "editCategory"
                        visible: row.isCustom
                        ToolTip.visible: hovered
                        ToolTip.text: "编辑"
                        contentItem: Icon {
                            name: "edit"
                            color: Theme.info
                        }
                        onClicked: root.controller.promptAndUpdateCategory(row.index)
                    }
                    ToolButton {
                        objectName: "deleteCategory"
                        visible: row.isCustom
                        ToolTip.visible: hovered
                        ToolTip.text: "删除"
                        contentItem: Icon {
                            name: "delete"
                            color: Theme.error
                        }
                        onClicked: root.controller.confirmAndDeleteCategory(row.index)
                    }
                    Switch {
                        objectName: "visibilitySwitch"
                        scale: 0.8
                        checked: row.isVisible
                        onToggled: root.controller.toggleVisibility(row.index)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.hairline
            color: Theme.cardBorder
        }

        Button {
            objectName: "newCategoryButton"
            Layout.fillWidth: true
            Layout.margins: Theme.gapL
            text: "新增分类"
            contentItem: RowLayout {
                spacing: Theme.gapS
                Item { Layout.fillWidth: true }
                Icon {
                    name: "add"
                    color: Theme.primary
                }
                Label {
                    text: "新增分类"
                    textFormat: Text.PlainText
                    color: Theme.primary
                }
                Item { Layout.fillWidth: true }
            }
            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.primaryBorder
            }
            onClicked: root.controller.promptAndCreateNewCategory()
        }
    }

    // The name of a new or renamed category; "保存" waits for some text (spaces count).
    AppDialog {
        id: nameDialog
        objectName: "categoryNameDialog"
        property string categoryId
        parent: Overlay.overlay
        onOpened: nameField.forceActiveFocus()
        TextField {
            id: nameField
            objectName: "categoryNameField"
            Layout.fillWidth: true
            placeholderText: "请输入分类名称"
        }
        footer: DialogActions {
            cancelText: "取消"
            confirmText: "保存"
            cancelName: "categoryNameCancel"
            confirmName: "categoryNameSave"
            confirmEnabled: nameField.text.length > 0
            onCancelClicked: nameDialog.close()
            onConfirmClicked: {
                const name = nameField.text
                nameDialog.close()
                root.controller.submitCategoryName(nameDialog.categoryId, name)
            }
        }
    }

    // Built when asked for, and gone once closed.
    Component {
        id: instructionsComponent
        AppDialog {
            objectName: "instructionsDialog"
            parent: Overlay.overlay
            title: "功能说明"
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            onClosed: destroy()
            Label {
                objectName: "instructionsText"
                Layout.fillWidth: true
                text: qsTr("custom_service_account_instructions")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }

    Connections {
        target: root.controller
        function onCategoryNameAsked(title: string, name: string, categoryId: string) {
            nameDialog.title = title
            nameDialog.categoryId = categoryId
            nameField.text = name
            nameDialog.open()
        }
        function onInstructionsAsked() { (instructionsComponent.createObject(root) as AppDialog).open() }
    }
}
