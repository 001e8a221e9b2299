import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Registration of a business service account: the group form with the
// enterprise's name and registration number.
Page {
    id: root
    required property BusinessTenantRegisterController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var fieldErrors: controller.fieldErrors
    objectName: "businessTenantRegisterScreen"
    title: qsTr("register_service_account")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    RegistrationForm {
        anchors.fill: parent
        controller: root.controller

        RegistrationAvatar {
            // Nothing on the form opens another page while a registration runs.
            enabled: !root.controller.isLoading
            path: root.controller.avatarPath
            onPick: root.controller.selectAvatar()
        }
        FormTextField {
            objectName: "tenantNameField"
            label: qsTr("tenant_name")
            errorText: root.fieldErrors.tenantName || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("tenantName", text)
        }
        DomainField {
            controller: root.controller
            errorText: root.fieldErrors.domain || ""
            Layout.fillWidth: true
        }
        FormTextField {
            objectName: "contactMobileField"
            label: qsTr("phone_number")
            inputMethodHints: Qt.ImhDialableCharactersOnly
            errorText: root.fieldErrors.contactMobile || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("contactMobile", text)
        }
        DescriptionField {
            onTextChanged: root.controller.setText("summary", text)
        }
        MaterialTypeSelector {
            controller: root.controller
            nameError: root.fieldErrors.materialName || ""
            Layout.fillWidth: true
        }
        RegionRow {
            enabled: !root.controller.isLoading
            regionName: root.controller.regionName
            onClicked: root.controller.selectRegion()
        }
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
            objectName: "enterpriseNameField"
            label: qsTr("enterprise_name")
            errorText: root.fieldErrors.enterpriseName || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("enterpriseName", text)
        }
        FormTextField {
            objectName: "businessLicenseNumberField"
            label: qsTr("business_license_number")
            errorText: root.fieldErrors.businessLicenseNumber || ""
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("businessLicenseNumber", text)
        }
        ProofImageGrid {
            enabled: !root.controller.isLoading
            files: root.controller.verificationFiles
            onAdd: root.controller.pickVerificationFiles()
            onRemove: index => root.controller.removeVerificationFile(index)
        }
    }
}
