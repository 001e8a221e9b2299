import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The way in: password sign-in, code sign-in or registration. No app bar and
// no way back: this is where signing out and the sign-in dialog lead.
Page {
    id: root
    required property LoginController controller
    objectName: "selectionScreen"

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.primaryTint }
            GradientStop { position: 0.45; color: Theme.surfaceWash }
            GradientStop { position: 1.0; color: Theme.surface }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.entryTopRoom
        anchors.bottomMargin: 2 * Theme.gapLPlus
        spacing: 0

        BrandMark {
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "welcomeText"
            text: qsTr("welcome_to_nestvale")
            color: Theme.textMuted
            font.pixelSize: Theme.fontLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pageMargin
            Layout.rightMargin: Theme.pageMargin
            Layout.topMargin: Theme.gapSPlus
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 2 * Theme.gapL }

        ColumnLayout {
            spacing: Theme.gapL
            // Each option takes 80% of the window's width.
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: root.width * 0.8
            Layout.maximumWidth: root.width * 0.8

            EntryOptionCard {
                objectName: "passwordOption"
                text: qsTr("login_with_password")
                iconName: "lock_outline"
                Layout.fillWidth: true
                onClicked: {
                    root.controller.setLoginType(LoginController.Password)
                    Router.push(Routes.login)
                }
            }
            EntryOptionCard {
                objectName: "captchaOption"
                text: qsTr("login_with_captcha")
                iconName: "chat_bubble_outline"
                Layout.fillWidth: true
                onClicked: {
                    root.controller.setLoginType(LoginController.Captcha)
                    Router.push(Routes.login)
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 2 * Theme.gapL }

        AbstractButton {
            id: registerButton
            objectName: "registerOption"
            text: qsTr("register")
            Layout.alignment: Qt.AlignHCenter
            onClicked: Router.push(Routes.register_)
            contentItem: ColumnLayout {
                spacing: Theme.gapS
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: Theme.iconDiscLarge
                    implicitHeight: Theme.iconDiscLarge
                    radius: width / 2
                    color: registerButton.down ? Theme.primaryTintPressed : Theme.surface
                    border.color: Theme.primaryBorder
                    border.width: Theme.outlineWidth
                    Icon {
                        anchors.centerIn: parent
                        size: Theme.iconXl
                        name: "person_add_alt"
                        color: registerButton.Material.accent
                    }
                }
                Label {
                    text: registerButton.text
                    color: registerButton.Material.accent
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.Medium
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
