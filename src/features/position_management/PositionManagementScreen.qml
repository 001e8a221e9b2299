pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organisation's positions: create from the app bar, rename and delete
// per row. Built-in positions draw their buttons in grey; a tap on them
// answers with the refusal.
Page {
    id: root
    objectName: "positionManagementScreen"
    required property PositionManagementController controller
    title: "岗位管理"

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "createPositionButton"
            Layout.alignment: Qt.AlignVCenter
            ToolTip.visible: hovered
            ToolTip.text: "创建新岗位"
            contentItem: Icon {
                name: "add"
                color: Theme.textStrong
            }
            onClicked: nameDialog.openFor("", "")
        }
    }

    PagedListView {
        id: list
        objectName: "positionList"
        anchors.fill: parent
        model: root.controller.positions
        coversRefresh: true
        refreshable: false
        endText: ""
        emptyText: "还没有岗位，点击右上角的 + 创建第一个岗位"
        delegate: Component {
            ItemDelegate {
                id: row
                required property string positionId
                required property string positionName
                required property bool builtin
                readonly property PositionManagementController controller: root.controller
                objectName: "position_" + positionId
                width: ListView.view ? ListView.view.width : 0
                hoverEnabled: false
                down: false
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXs
                        Label {
                            objectName: "positionName"
                            Layout.fillWidth: true
                            text: row.positionName
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            color: Theme.textStrong
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "builtinLine"
                            visible: row.builtin
                            text: "内置岗位"
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textMuted
                        }
                    }
                    ToolButton {
                        objectName: "editPositionButton"
                        ToolTip.visible: hovered
                        ToolTip.text: "编辑岗位"
                        contentItem: Icon { name: "edit"; color: row.builtin ? Theme.grey : Theme.primary }
                        onClicked: if (row.controller && row.controller.openUpdateDialog(row.positionId))
                                       nameDialog.openFor(row.positionId, row.positionName)
                    }
                    ToolButton {
                        objectName: "deletePositionButton"
                        ToolTip.visible: hovered
                        ToolTip.text: "删除岗位"
                        contentItem: Icon { name: "delete"; color: row.builtin ? Theme.grey : Theme.error }
                        onClicked: row.controller.openDeleteDialog(row.positionId)
                    }
                }
            }
        }
    }

    // Creating (no position id) or renaming; a blank name keeps it open.
    AppDialog {
        id: nameDialog
        objectName: "positionNameDialog"
        property string positionId
        function openFor(id: string, name: string) {
            positionId = id
            nameField.text = name
            open()
            nameField.forceActiveFocus()
        }
        parent: Overlay.overlay
        closePolicy: Popup.CloseOnEscape
        title: positionId.length > 0 ? "编辑岗位" : "创建新岗位"

        TextField {
            id: nameField
            objectName: "positionNameField"
            Layout.fillWidth: true
            placeholderText: "岗位名称"
            onAccepted: if (root.controller.saveName(nameDialog.positionId, text)) nameDialog.close()
        }
        footer: DialogActions {
            cancelText: "取消"
            confirmText: "保存"
            cancelName: "positionNameCancel"
            confirmName: "positionNameSave"
            onCancelClicked: nameDialog.close()
            onConfirmClicked: if (root.controller.saveName(nameDialog.positionId, nameField.text)) nameDialog.close()
        }
    }
}
