import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Registration of a business service account: the group form with the
// enterprise's name and registration number.
TypingPage {
    id: root
    firstField: enterpriseNameField.field
    required property BusinessTenantRegisterController controller
    objectName: "businessTenantRegisterScreen"
    title: qsTr("register_service_account")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ServiceAccountForm {
        id: form
        anchors.fill: parent
        controller: root.controller

        Rectangle {
            color: Theme.cardBorder
            implicitHeight: 1
            Layout.fillWidth: true
        }
        Label {
            text: qsTr("enterprise_info")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
            color: Theme.textStrong
        }
        FormTextField {
            id: enterpriseNameField
            objectName: "enterpriseNameField"
            label: qsTr("enterprise_name")
            errorText: form.fieldErrors.enterpriseName || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("enterpriseName", text)
        }
        FormTextField {
            objectName: "businessLicenseNumberField"
            label: qsTr("business_license_number")
            errorText: form.fieldErrors.businessLicenseNumber || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("businessLicenseNumber", text)
        }
    }
}
