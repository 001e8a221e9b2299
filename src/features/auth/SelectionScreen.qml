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
            GradientStop { position: 0.0; color: "#ede7f6" }
            GradientStop { position: 0.45; color: "#f8f5fc" }
            GradientStop { position: 1.0; color: "#ffffff" }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 72
        anchors.bottomMargin: 40
        spacing: 0

        BrandMark {
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "welcomeText"
            text: qsTr("welcome_to_nestvale")
            color: "#49454f"
            font.pixelSize: 17
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 10
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 32 }

        ColumnLayout {
            spacing: 16
            // Each option takes 80% of the window's width.
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: root.width * 0.8
            Layout.maximumWidth: root.width * 0.8

            EntryOptionCard {
                objectName: "passwordOption"
                text: qsTr("login_with_password")
                iconName: "lock"
                Layout.fillWidth: true
                onClicked: {
                    root.controller.setLoginType(LoginController.Password)
                    Router.push("/login")
                }
            }
            EntryOptionCard {
                objectName: "captchaOption"
                text: qsTr("login_with_captcha")
                iconName: "message"
                Layout.fillWidth: true
                onClicked: {
                    root.controller.setLoginType(LoginController.Captcha)
                    Router.push("/login")
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 32 }

        AbstractButton {
            id: registerButton
            objectName: "registerOption"
            text: qsTr("register")
            Layout.alignment: Qt.AlignHCenter
            onClicked: Router.push("/register")
            contentItem: ColumnLayout {
                spacing: 8
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 64
                    implicitHeight: 64
                    radius: 32
                    color: registerButton.down ? "#d1c4e9" : "white"
                    border.color: "#b39ddb"
                    border.width: 1.5
                    LineIcon {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        name: "person_add"
                        color: registerButton.Material.accent
                    }
                }
                Label {
                    text: registerButton.text
                    color: registerButton.Material.accent
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
