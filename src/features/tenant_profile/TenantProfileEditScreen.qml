import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/tenant-profile-edit": the organisation's avatar, name, contact, summary
// and region; "保存" in the title bar.
Page {
    id: root
    required property TenantProfileEditController controller
    objectName: "tenantProfileEditScreen"

    header: PageHeader {
        title: "编辑服务号资料"
        onBackClicked: Router.back()
        actions: [
            BusyIndicator {
                objectName: "saveSpinner"
                running: root.controller.isSaving
                visible: running
                implicitWidth: Theme.spinnerToolbar
                implicitHeight: Theme.spinnerToolbar
            },
            Button {
                objectName: "saveButton"
                visible: !root.controller.isSaving
                enabled: root.controller.isLoaded
                flat: true
                text: "保存"
                onClicked: root.controller.saveChanges()
            }
        ]
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !root.controller.isLoaded
        running: visible
    }

    FormScroll {
        anchors.fill: parent
        visible: root.controller.isLoaded

        AbstractButton {
            id: avatarButton
            objectName: "editAvatar"
            implicitWidth: Theme.avatarLarge
            implicitHeight: Theme.avatarLarge
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.TabFocus
            onClicked: root.controller.changeAvatar()
            background: Avatar {
                chosenHere: root.controller.avatarChosen
                source: root.controller.avatarSource
                iconName: "business"
                pictureObjectName: "editAvatarPicture"
                FocusMark {
                    radius: width / 2
                    shown: avatarButton.visualFocus
                }
            }
            contentItem: Item {
                Rectangle {
                    width: Theme.avatarBadge
                    height: Theme.avatarBadge
                    radius: width / 2
                    color: Theme.primary
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    Icon {
                        anchors.centerIn: parent
                        name: "photo_camera"
                        size: Theme.iconXs
                        color: Theme.textOnPrimary
                    }
                }
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "点击头像更换"
            textFormat: Text.PlainText
            color: Theme.grey
        }
        FormTextField {
            objectName: "nameField"
            Layout.fillWidth: true
            label: "服务号名称"
            text: root.controller.tenantName
            field.onTextEdited: root.controller.tenantName = field.text
        }
        FormTextField {
            objectName: "contactField"
            Layout.fillWidth: true
            label: "联系方式"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: root.controller.contactMobile
            field.onTextEdited: root.controller.contactMobile = field.text
        }
        // Outlined like the fields above: one line at first, growing to
        // three, then scrolling.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapXxs
            Label {
                text: "简介"
                textFormat: Text.PlainText
                color: summaryField.activeFocus ? summaryField.Material.accent : Theme.textMuted
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Medium
            }
            ScrollView {
                id: summaryScroll
                // The field wraps at the width the column gives, and asks for
                // none of its own (its wrapped text would ask for it again).
                implicitWidth: 0
                contentWidth: availableWidth
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(summaryField.implicitHeight,
                                                 3 * summaryLines.lineSpacing + summaryField.topPadding
                                                 + summaryField.bottomPadding)
                LimitedTextArea {
                    id: summaryField
                    objectName: "summaryField"
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontBody
                    selectByMouse: true
                    text: root.controller.summary
                    onTextChanged: if (text !== root.controller.summary) root.controller.summary = text
                }
            }
            FontMetrics {
                id: summaryLines
                font: summaryField.font
            }
        }
        // The whole field opens the picker, its text too: a read-only text
        // field would take the tap for itself.
        Item {
            Layout.fillWidth: true
            implicitHeight: regionField.implicitHeight
            FormTextField {
                id: regionField
                objectName: "regionField"
                anchors.left: parent.left
                anchors.right: parent.right
                label: "地区"
                text: root.controller.adName
                field.readOnly: true
                trailing: Icon { name: "arrow_drop_down" }
                onAccepted: root.controller.selectRegion()
            }
            // In the field, which takes Enter for the same.
            MouseArea {
                objectName: "regionTapArea"
                parent: regionField.field
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.controller.selectRegion()
            }
        }
    }
}
