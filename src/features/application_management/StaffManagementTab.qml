pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organisation's staff, one card each: roles and positions as tags, and
// for an organisation account the role, position and resignation actions,
// which wait while the row's request runs.
Item {
    id: root
    required property StaffManagementController controller

    PagedListView {
        id: list
        objectName: "staffList"
        anchors.fill: parent
        model: root.controller.staffList
        coversRefresh: true
        refreshable: false
        emptyText: qsTr("no_staff_info")
        endText: ""
        delegate: Component {
            ItemDelegate {
                id: card
                required property string staffId
                required property string userId
                required property string nickname
                required property string avatarUri
                required property bool enabled
                required property var roleTags
                required property var positionTags
                readonly property StaffManagementController controller: root.controller
                // The ids of the rows whose request runs.
                readonly property var busyIds: controller ? controller.busyIds : []
                readonly property bool busy: busyIds.indexOf(staffId) >= 0
                readonly property bool manages: controller ? controller.canManage : false
                objectName: "staff_" + staffId
                width: ListView.view ? ListView.view.width : 0
                hoverEnabled: false
                down: false
                contentItem: ColumnLayout {
                    spacing: Theme.gapS
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapM
                        Avatar {
                            source: card.avatarUri
                            pictureObjectName: "staffAvatar"
                            iconObjectName: "staffAvatarIcon"
                            iconWhenBroken: true
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.gapXs
                            Label {
                                objectName: "staffName"
                                Layout.fillWidth: true
                                text: card.nickname
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontBody
                                font.bold: true
                                color: Theme.textStrong
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "staffUserId"
                                Layout.fillWidth: true
                                text: qsTr("user_id") + card.userId
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.textMuted
                                // The id stays whole: a narrow card puts it under its label.
                                wrapMode: Text.WordWrap
                            }
                        }
                        BusyIndicator {
                            objectName: "staffSpinner"
                            visible: card.busy
                            running: visible
                            Layout.preferredWidth: Theme.iconSize * 1.5
                            Layout.preferredHeight: Theme.iconSize * 1.5
                        }
                        ActionButton {
                            objectName: "rolesButton"
                            visible: card.manages
                            enabled: !card.busy
                            glyph: "manage_accounts"
                            tip: qsTr("manage_permissions")
                            onClicked: if (card.controller.canAct(card.staffId))
                                           choiceDialog.openFor(card.staffId, card.nickname, true)
                        }
                        ActionButton {
                            objectName: "positionsButton"
                            visible: card.manages
                            enabled: !card.busy
                            glyph: "person_add"
                            tip: "授予岗位"
                            onClicked: if (card.controller.canAct(card.staffId))
                                           choiceDialog.openFor(card.staffId, card.nickname, false)
                        }
                        ActionButton {
                            objectName: "resignButton"
                            visible: card.manages
                            enabled: !card.busy
                            glyph: "person_remove"
                            glyphColor: Theme.error
                            tip: qsTr("staff_resignation")
                            onClicked: card.controller.openResignDialog(card.staffId)
                        }
                        Label {
                            objectName: "staffState"
                            visible: !card.manages
                            text: card.enabled ? qsTr("enabled") : qsTr("disabled")
                            font.pixelSize: Theme.fontSmall
                            color: card.enabled ? Theme.success : Theme.error
                        }
                    }
                    Flow {
                        objectName: "staffTags"
                        Layout.fillWidth: true
                        visible: card.roleTags.length > 0 || card.positionTags.length > 0
                        spacing: Theme.gapXs
                        Repeater {
                            model: card.roleTags
                            delegate: RoleTag {
                                required property var modelData
                                objectName: "roleTag_" + modelData.roleId
                                text: modelData.name
                                hasDetail: modelData.hasDetail
                                onClicked: card.controller.openRoleTag(modelData.roleId, modelData.name)
                            }
                        }
                        Repeater {
                            model: card.positionTags
                            delegate: PositionTag {
                                required property var modelData
                                objectName: "positionTag"
                                text: modelData.positionName
                            }
                        }
                    }
                }
            }
        }
    }

    // A card's action: its icon, greyed while the row's request runs.
    component ActionButton: ToolButton {
        id: button
        property string glyph
        property color glyphColor: Theme.primary
        property string tip
        ToolTip.visible: hovered
        ToolTip.text: tip
        contentItem: Icon {
            name: button.glyph
            color: button.enabled ? button.glyphColor : Theme.greyLight
        }
    }

    // A role: amber, after a key; a chevron when it has details to show.
    // A tap, Enter or Space opens its permissions.
    component RoleTag: TapDelegate {
        id: tag
        property bool hasDetail: false
        padding: Theme.gapXs
        leftPadding: Theme.gapS
        rightPadding: Theme.gapS
        background: Rectangle {
            radius: Theme.radiusXs
            color: Theme.highlightTint
            border.color: Theme.highlightBorder
        }
        contentItem: RowLayout {
            spacing: Theme.gapXxs
            Icon { name: "key"; size: Theme.iconXs; color: Theme.highlightText }
            Label {
                text: tag.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontCaption
                color: Theme.highlightText
            }
            Icon {
                objectName: "roleTagChevron"
                visible: tag.hasDetail
                name: "chevron_right"
                size: Theme.iconXs
                color: Theme.highlightText
            }
        }
    }

    // A position: blue, after a briefcase; it takes no taps.
    component PositionTag: Control {
        id: tag
        property string text
        padding: Theme.gapXs
        leftPadding: Theme.gapS
        rightPadding: Theme.gapS
        background: Rectangle {
            radius: Theme.radiusXs
            color: Theme.infoTint
            border.color: Theme.infoBorder
        }
        contentItem: RowLayout {
            spacing: Theme.gapXxs
            Icon { name: "work"; size: Theme.iconXs; color: Theme.info }
            Label {
                text: tag.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontCaption
                color: Theme.info
            }
        }
    }

    // The roles (or positions) as tick-boxes: ticking grants and closes;
    // unticking is refused and the box goes back. A long list scrolls in
    // the dialog's body.
    AppDialog {
        id: choiceDialog
        objectName: "staffChoiceDialog"
        property string staffId
        property string nickname
        property bool forRoles: true
        // Roles and positions alike as choiceId, label and description.
        readonly property var roleRows: root.controller.roles
        readonly property var positionRows: root.controller.positions
        readonly property var rows: forRoles
            ? roleRows.map(r => ({choiceId: r.roleId, label: r.name, description: r.description}))
            : positionRows.map(p => ({choiceId: p.positionId, label: p.positionName, description: ""}))
        function openFor(id: string, name: string, roles: bool) {
            staffId = id
            nickname = name
            forRoles = roles
            open()
        }
        parent: Overlay.overlay
        title: (forRoles ? "配置权限: " : "配置岗位: ") + nickname
        // The first choice has the keyboard, as a list dialog's first entry.
        onOpened: choiceList.itemAtIndex(0)?.forceActiveFocus()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "noChoices"
                visible: choiceDialog.rows.length === 0
                Layout.alignment: Qt.AlignHCenter
                text: choiceDialog.forRoles ? "无可用权限" : "无可用岗位"
            }
            ListView {
                id: choiceList
                objectName: "choiceList"
                visible: choiceDialog.rows.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                interactive: false
                model: choiceDialog.rows
                delegate: CheckDelegate {
                    id: choice
                    required property var modelData
                    required property int index
                    // A delegate takes no Tab by itself.
                    focusPolicy: Qt.StrongFocus
                    // The arrows step through the choices as Tab does.
                    Keys.onUpPressed: choiceList.itemAtIndex(choice.index - 1)?.forceActiveFocus(Qt.BacktabFocusReason)
                    Keys.onDownPressed: choiceList.itemAtIndex(choice.index + 1)?.forceActiveFocus(Qt.TabFocusReason)
                    readonly property string choiceId: modelData.choiceId
                    // Read again whenever the dialog's rows change.
                    readonly property bool held: choiceDialog.rows.length >= 0 && (choiceDialog.forRoles
                        ? root.controller.hasRole(choiceDialog.staffId, choiceId)
                        : root.controller.hasPosition(choiceDialog.staffId, choiceId))
                    objectName: "choice_" + choiceId
                    width: ListView.view ? ListView.view.width : 0
                    // Also puts the tick-box at the row's end.
                    text: modelData.label
                    checked: held
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            Layout.rightMargin: choice.indicator.width + Theme.gapS
                            text: choice.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.rightMargin: choice.indicator.width + Theme.gapS
                            visible: text.length > 0
                            text: choice.modelData.description
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textMuted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    onToggled: {
                        const closes = choiceDialog.forRoles
                            ? root.controller.changeRole(choiceDialog.staffId, choiceId, checked)
                            : root.controller.changePosition(choiceDialog.staffId, choiceId, checked)
                        if (closes)
                            choiceDialog.close()
                        else
                            checked = Qt.binding(() => choice.held)
                    }
                }
            }
        }
        footer: DialogActions {
            confirmText: "关闭"
            confirmName: "staffChoiceClose"
            onConfirmClicked: choiceDialog.close()
        }
    }
}
