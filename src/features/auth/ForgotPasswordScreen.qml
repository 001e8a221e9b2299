import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// A new password for a phone or e-mail account, proven by a one-time code.
// The page closes itself shortly after a successful reset.
Page {
    id: root
    // The account is what the user types first.
    StackView.onActivated: accountField.takeFocus()
    required property ForgotPasswordController controller
    objectName: "forgotPasswordScreen"

    background: Rectangle { color: Theme.surface }

    header: PageHeader {
        title: qsTr("forgot_password")
        onBackClicked: Router.back()
        bottomContent: TabBar {
            objectName: "resetTabs"
            Layout.fillWidth: true
            currentIndex: root.controller.currentTabIndex
            onCurrentIndexChanged: root.controller.currentTabIndex = currentIndex
            TabButton {
                objectName: "phoneTab"
                text: qsTr("reset_with_phone")
                font.capitalization: Font.MixedCase
            }
            TabButton {
                objectName: "emailTab"
                text: qsTr("reset_with_email")
                font.capitalization: Font.MixedCase
            }
        }
    }

    FormScroll {
        id: flick
        objectName: "resetScroll"
        anchors.fill: parent

        AccountField {
            id: accountField
            Layout.fillWidth: true
            byPhone: root.controller.currentTabIndex === 0
            codes: ["852", "853", "86"]
            withPlus: false
            initialCode: root.controller.countryCode
            onPhoneEdited: (text) => root.controller.updatePhone(text)
            onEmailEdited: (text) => root.controller.updateEmail(text)
            onCodeChosen: (code) => root.controller.setCountryCode(code)
        }

        FormTextField {
            objectName: "captchaInput"
            label: qsTr("verification_code")
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.fillWidth: true
            onTextChanged: root.controller.updateCaptcha(text)
            trailing: CodeButton {
                objectName: "codeButton"
                sending: root.controller.isSendingCaptcha
                enabled: root.controller.canSendCaptcha
                text: root.controller.countdown > 0 ? root.controller.countdown + "s" : qsTr("get_code")
                onClicked: root.controller.sendCaptcha()
            }
        }

        SectionTitle {
            text: qsTr("password_requirements")
            Layout.topMargin: Theme.gapSPlus
        }
        FormTextField {
            objectName: "passwordInput"
            label: qsTr("new_password")
            echoMode: TextInput.Password
            Layout.fillWidth: true
            onTextChanged: root.controller.updatePassword(text)
        }
        FormTextField {
            objectName: "confirmPasswordInput"
            label: qsTr("confirm_new_password")
            echoMode: TextInput.Password
            Layout.fillWidth: true
            onTextChanged: root.controller.updateConfirmPassword(text)
            onAccepted: resetButton.submit()
        }

        MessageArea {
            errorText: root.controller.errorMessage
            successText: root.controller.successMessage
        }


        PrimaryButton {
            id: resetButton
            objectName: "resetButton"
            text: qsTr("reset_password")
            busy: root.controller.isLoading
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapS
            onClicked: root.controller.resetPassword()
        }
    }
}
