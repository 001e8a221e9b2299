import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Personal registration by phone number or e-mail address. The fields check
// themselves only when the register button is tapped.
Page {
    id: root
    // The account is what the user types first.
    StackView.onActivated: accountField.takeFocus()
    required property RegisterController controller
    objectName: "registerScreen"

    readonly property bool onEmailTab: controller.currentTabIndex === 1
    readonly property var fieldErrors: controller.fieldErrors

    background: Rectangle { color: Theme.surface }

    header: PageHeader {
        title: qsTr("user_registration")
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "registerTabs"
            Layout.fillWidth: true
            currentIndex: root.controller.currentTabIndex
            onCurrentIndexChanged: root.controller.currentTabIndex = currentIndex
            TabButton {
                objectName: "phoneTab"
                text: qsTr("register_with_phone")
                font.capitalization: Font.MixedCase
            }
            TabButton {
                objectName: "emailTab"
                text: qsTr("register_with_email")
                font.capitalization: Font.MixedCase
            }
        }
    }

    FormScroll {
        id: flick
        objectName: "registerScroll"
        anchors.fill: parent

        AccountField {
            id: accountField
            Layout.fillWidth: true
            byPhone: root.controller.currentTabIndex === 0
            withPlus: false
            initialCode: root.controller.countryCode
            phoneError: root.fieldErrors.phone || ""
            emailError: root.fieldErrors.email || ""
            onPhoneEdited: (text) => root.controller.updatePhone(text)
            onEmailEdited: (text) => root.controller.updateEmail(text)
            onCodeChosen: (code) => root.controller.setCountryCode(code)
        }

        SectionTitle {
            text: qsTr("password_requirements")
            Layout.topMargin: Theme.gapSPlus
        }
        FormTextField {
            objectName: "passwordInput"
            label: qsTr("enter_password")
            echoMode: TextInput.Password
            errorText: root.fieldErrors.password || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.updatePassword(text)
        }
        FormTextField {
            objectName: "confirmPasswordInput"
            label: qsTr("confirm_password")
            echoMode: TextInput.Password
            errorText: root.fieldErrors.confirmPassword || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.updateConfirmPassword(text)
        }

        SectionTitle {
            objectName: "codeSectionTitle"
            text: root.onEmailTab ? qsTr("email_verification_code") : qsTr("sms_verification_code")
            Layout.topMargin: Theme.gapSPlus
        }
        FormTextField {
            objectName: "captchaInput"
            label: qsTr("verification_code")
            inputMethodHints: Qt.ImhDigitsOnly
            errorText: root.fieldErrors.captcha || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.updateCaptcha(text)
            onAccepted: registerButton.submit()
            trailing: CodeButton {
                objectName: "codeButton"
                sending: root.controller.isSendingCaptcha
                enabled: root.controller.canSendCaptcha
                text: root.controller.countdown > 0
                      ? root.controller.countdown + "s"
                      : (root.onEmailTab ? qsTr("get_email_code") : qsTr("get_sms_code"))
                onClicked: root.controller.sendCaptcha()
            }
        }
        MessageArea {
            successText: root.controller.successMessage
            hasErrorLine: false
        }


        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapXs
            CheckBox {
                objectName: "agreeTermsBox"
                checked: root.controller.agreeTerms
                Layout.leftMargin: -Theme.gapSPlus
                onToggled: root.controller.toggleAgreeTerms(checked)
            }
            // The sentence wraps on narrow windows, the link with it.
            Flow {
                spacing: 0
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Label {
                    text: qsTr("i_have_read_and_agree") + " "
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textMuted
                }
                AbstractButton {
                    id: termsLink
                    objectName: "termsLink"
                    text: qsTr("terms_and_conditions")
                    onClicked: Router.push(Routes.terms)
                    contentItem: Label {
                        text: termsLink.text
                        font.pixelSize: Theme.fontSmall
                        font.underline: true
                        color: termsLink.Material.accent
                    }
                }
            }
        }

        MessageArea {
            errorText: root.controller.errorMessage
            hasSuccessLine: false
        }


        PrimaryButton {
            id: registerButton
            objectName: "registerButton"
            text: qsTr("register")
            busy: root.controller.isLoading
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapS
            onClicked: root.controller.registerPressed()
        }
    }
}
