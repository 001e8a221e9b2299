import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Sign-in by password or one-time code, to a phone number or an e-mail
// address. The fields only report what is typed; the controller holds it.
Page {
    id: root
    // The account is what the user types first.
    StackView.onActivated: accountField.takeFocus()
    required property LoginController controller
    objectName: "loginScreen"

    readonly property bool byPhone: controller.accountInputType === LoginController.Phone
    readonly property bool byPassword: controller.loginType === LoginController.Password
    readonly property int fadeScale: Router.animationsEnabled ? 1 : 0

    background: Rectangle { color: Theme.surface }

    // One half of the switch between password and one-time-code sign-in.
    component Segment: AbstractButton {
        id: segment
        property string iconName
        property bool selected
        checkable: false
        Layout.fillWidth: true
        Layout.fillHeight: true
        background: Rectangle {
            radius: height / 2
            color: segment.selected ? segment.Material.accent : Theme.transparent
            Behavior on color { ColorAnimation { duration: Router.animationsEnabled ? 150 : 0 } }
            FocusMark {
                radius: height / 2
                shown: segment.visualFocus
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Theme.gapS
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: Theme.iconM
                    name: segment.iconName
                    color: segment.selected ? Theme.textOnPrimary : Theme.textMuted
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.text
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.Medium
                    color: segment.selected ? Theme.textOnPrimary : Theme.textMuted
                }
            }
        }
    }

    header: PageHeader {
        // Back to a fresh entry page, whatever lies below.
        onBackClicked: Router.offAll(Routes.selection)
    }

    FormScroll {
        id: flick
        objectName: "loginScroll"
        anchors.fill: parent
        topRoom: Theme.gapS
        bottomRoom: Theme.gapLPlus
        spacing: 0

        BrandMark {
            size: Theme.brandMarkInline
            stacked: false
            Layout.bottomMargin: Theme.gapLPlus
        }
        Label {
            text: qsTr("welcome_back")
            font.pixelSize: Theme.fontDisplay
            font.bold: true
            color: Theme.textStrong
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: qsTr("login_to_continue")
            font.pixelSize: Theme.fontBody
            color: Theme.grey
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapXsPlus
        }

        // The kind of sign-in.
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapXlPlus
            implicitHeight: Theme.controlHeight
            radius: height / 2
            color: Theme.surfaceContainer
            RowLayout {
                anchors.fill: parent
                anchors.margins: Theme.gapXs
                spacing: Theme.gapXs
                Segment {
                    objectName: "passwordSegment"
                    text: qsTr("password")
                    iconName: "lock_outline"
                    selected: root.controller.loginType === LoginController.Password
                    onClicked: root.controller.setLoginType(LoginController.Password)
                }
                Segment {
                    objectName: "captchaSegment"
                    text: qsTr("verification_code")
                    iconName: "chat_bubble_outline"
                    selected: root.controller.loginType === LoginController.Captcha
                    onClicked: root.controller.setLoginType(LoginController.Captcha)
                }
            }
        }

        AccountField {
            id: accountField
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapXl
            byPhone: root.byPhone
            initialCode: root.controller.countryCode
            fadeDuration: 200 * root.fadeScale
            onPhoneEdited: (text) => root.controller.updatePhone(text)
            onEmailEdited: (text) => root.controller.updateEmail(text)
            onCodeChosen: (code) => root.controller.setCountryCode(code)
        }

        // The secret: a password, or a one-time code with its button.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapL
            implicitHeight: root.byPassword ? passwordInput.implicitHeight : captchaInput.implicitHeight

            FormTextField {
                id: passwordInput
                objectName: "passwordInput"
                width: parent.width
                label: qsTr("password")
                echoMode: TextInput.Password
                opacity: root.byPassword ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 * root.fadeScale } }
                onTextChanged: root.controller.updatePassword(text)
                onAccepted: loginButton.submit()
            }
            FormTextField {
                id: captchaInput
                objectName: "captchaInput"
                width: parent.width
                label: qsTr("verification_code")
                inputMethodHints: Qt.ImhDigitsOnly
                opacity: root.byPassword ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 * root.fadeScale } }
                onTextChanged: root.controller.updateCaptcha(text)
                onAccepted: loginButton.submit()
                trailing: CodeButton {
                    objectName: "codeButton"
                    sending: root.controller.isSendingCaptcha
                    enabled: root.controller.canSendCaptcha
                    text: root.controller.countdown > 0
                          ? root.controller.countdown + qsTr("seconds_remaining")
                          : qsTr("get_code")
                    onClicked: root.controller.sendLoginCaptcha()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapS
            spacing: 0
            Button {
                id: accountKindButton
                objectName: "accountKindButton"
                flat: true
                text: root.byPhone ? qsTr("login_with_email") : qsTr("login_with_phone")
                font.capitalization: Font.MixedCase
                leftPadding: Theme.gapS
                rightPadding: Theme.gapM
                Layout.leftMargin: -Theme.gapS
                onClicked: root.controller.setAccountInputType(
                               root.byPhone ? LoginController.Email : LoginController.Phone)
                FocusMark { shown: accountKindButton.visualFocus }
                contentItem: Row {
                    spacing: Theme.gapXsPlus
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: Theme.iconM
                        name: root.byPhone ? "mail_outline" : "phone_android"
                        color: accountKindButton.Material.accent
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: accountKindButton.text
                        font: accountKindButton.font
                        color: accountKindButton.Material.accent
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                id: forgotPasswordButton
                objectName: "forgotPasswordButton"
                flat: true
                visible: root.byPassword
                text: qsTr("forgot_password")
                font.capitalization: Font.MixedCase
                Material.foreground: root.Material.accent
                Layout.rightMargin: -Theme.gapS
                onClicked: Router.push(Routes.forgotPassword)
                FocusMark { shown: forgotPasswordButton.visualFocus }
            }
        }

        PrimaryButton {
            id: loginButton
            objectName: "loginButton"
            text: qsTr("login")
            busy: root.controller.isLoading
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapLPlus
            onClicked: root.controller.login()
        }

        MessageArea {
            errorText: root.controller.errorMessage
            successText: root.controller.successMessage
            successColor: root.Material.accent
            horizontalAlignment: Text.AlignHCenter
            Layout.topMargin: Theme.formGap
        }

        AbstractButton {
            id: cancelLink
            objectName: "cancelDeactivationLink"
            text: qsTr("cancel_deactivation")
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.gapL
            padding: Theme.gapXsPlus
            onClicked: root.controller.cancelDeactivation()
            contentItem: Label {
                text: cancelLink.text
                color: cancelLink.down ? Theme.textMuted : Theme.greyLight
                font.pixelSize: Theme.fontLabel
                font.underline: true
            }
            FocusMark { shown: cancelLink.visualFocus }
        }
    }
}
