import QtQuick
import QtQuick.Controls
import Nestvale

// The account of a sign-in, registration or password reset: a phone number
// with its country code, or an e-mail address, one of them shown at a time
// (the two cross-fade when the page switches).
Item {
    id: field
    property bool byPhone: true
    /// The country codes offered, their look, and the one to start at.
    property var codes: ["852", "853", "86", "886"]
    property bool withPlus: true
    property string initialCode: "852"
    property string phoneError: ""
    property string emailError: ""
    /// 0 switches at once (animations off).
    property int fadeDuration: 0
    signal phoneEdited(string text)
    signal emailEdited(string text)
    signal codeChosen(string code)

    implicitHeight: byPhone ? phoneRow.implicitHeight : emailInput.implicitHeight

    /// Puts the keyboard in the shown field (a page whose first job is typing it).
    function takeFocus() {
        (byPhone ? phoneRow : emailInput).field.forceActiveFocus()
    }

    FormTextField {
        id: phoneRow
        objectName: "phoneInput"
        width: parent.width
        label: qsTr("phone_number")
        inputMethodHints: Qt.ImhDialableCharactersOnly
        errorText: field.phoneError
        opacity: field.byPhone ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: field.fadeDuration } }
        onTextChanged: field.phoneEdited(text)
        leading: CountryCodeBox {
            objectName: "countryCodeBox"
            codes: field.codes
            withPlus: field.withPlus
            initialCode: field.initialCode
            onChosen: (code) => field.codeChosen(code)
        }
    }
    FormTextField {
        id: emailInput
        objectName: "emailInput"
        width: parent.width
        label: qsTr("email_address")
        inputMethodHints: Qt.ImhEmailCharactersOnly
        errorText: field.emailError
        opacity: field.byPhone ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: field.fadeDuration } }
        onTextChanged: field.emailEdited(text)
    }
}
