import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Profile editing: the avatar and the nickname can change, the rest is shown.
// The save button sits in the title bar.
Page {
    id: root
    required property ProfileEditController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var profile: controller.profile
    objectName: "profileEditScreen"
    title: qsTr("edit_profile")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: Theme.gapS
            anchors.top: parent.top
            height: Theme.headerHeight
            BusyIndicator {
                objectName: "saveSpinner"
                running: root.controller.isSaving
                visible: running
                implicitWidth: Theme.spinnerToolbar
                implicitHeight: Theme.spinnerToolbar
            }
            Button {
                objectName: "saveButton"
                visible: !root.controller.isSaving
                enabled: root.controller.isInitialized
                flat: true
                text: qsTr("save")
                onClicked: root.controller.saveChanges()
            }
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        visible: root.controller.isInitialized
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: Math.min(scroll.width - 2 * Theme.gapL, Theme.formMaxWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.gapL

            // The avatar: the chosen picture, else the current one, else the person icon.
            AbstractButton {
                id: avatarButton
                objectName: "editAvatar"
                implicitWidth: Theme.avatarLarge
                implicitHeight: Theme.avatarLarge
                focusPolicy: Qt.TabFocus
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: qsTr("change_avatar")
                onClicked: root.controller.changeAvatar()
                Keys.onReturnPressed: clicked()
                readonly property string shown: root.controller.selectedAvatar.length > 0
                                                ? root.controller.selectedAvatar : root.profile.avatarUri
                background: Avatar {
                    // The picture just chosen is a local file until the save uploads it.
                    chosenHere: root.controller.selectedAvatar.length > 0
                    source: avatarButton.shown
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

            EditCard {
                EditRow {
                    objectName: "usernameRow"
                    label: qsTr("nestvale_id")
                    value: root.profile.usernameShort
                    chevron: true
                    tappable: true
                    onClicked: usernameDialog.open()
                }
                EditRow {
                    objectName: "phoneRow"
                    label: qsTr("phone_number")
                    value: root.profile.mobile.length > 0 ? root.profile.mobile
                                                                     : qsTr("not_bound")
                }
                EditRow {
                    objectName: "emailRow"
                    label: qsTr("email_address")
                    TextField {
                        objectName: "emailField"
                        // On the row's line, without the field's label space.
                        topPadding: 0
                        bottomPadding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        enabled: false
                        text: root.profile.email
                        placeholderText: qsTr("enter_email_hint")
                        horizontalAlignment: Text.AlignRight
                        background: null
                        Layout.fillWidth: true
                    }
                }
            }

            EditCard {
                EditRow {
                    objectName: "nicknameRow"
                    label: qsTr("nickname")
                    TextField {
                        id: nicknameField
                        objectName: "nicknameField"
                        // On the row's line, without the field's label space.
                        topPadding: 0
                        bottomPadding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        text: root.controller.nickname
                        placeholderText: qsTr("enter_nickname_hint")
                        maximumLength: 20
                        horizontalAlignment: Text.AlignRight
                        background: null
                        Layout.fillWidth: true
                        onTextEdited: root.controller.nickname = text
                        onAccepted: root.controller.saveChanges()
                    }
                }
                EditRow {
                    label: qsTr("gender")
                    value: root.profile.gender
                    chevron: true
                }
                EditRow {
                    label: qsTr("country_or_region")
                    value: root.profile.countryOrRegion
                    chevron: true
                }
                EditRow {
                    label: qsTr("region")
                    value: root.profile.region.length > 0 ? root.profile.region
                                                                     : qsTr("not_set")
                    chevron: true
                }
                EditRow {
                    label: qsTr("birth_date")
                    value: root.profile.birthday
                    chevron: true
                }
                EditRow {
                    label: qsTr("age")
                    value: root.profile.age.length > 0 ? root.profile.age : qsTr("not_set")
                }
            }

            EditCard {
                EditRow {
                    label: qsTr("my_qr_code")
                    value: ""
                    chevron: true
                }
            }
        }
    }

    // The whole id, selectable; a long one wraps and scrolls.
    AppDialog {
        id: usernameDialog
        objectName: "usernameDialog"
        title: qsTr("nestvale_id")
        parent: Overlay.overlay
        TextEdit {
            objectName: "usernameWhole"
            text: root.profile.username
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            textFormat: TextEdit.PlainText
            color: Theme.textStrong
            font.pixelSize: Theme.fontBody
            Layout.fillWidth: true
        }
        footer: DialogActions {
            confirmText: qsTr("close")
            confirmName: "usernameDialogClose"
            onConfirmClicked: usernameDialog.close()
        }
    }
}
