import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Registration of an organisation account. Its checks are the
// controller's, shown one at a time when the register button is tapped.
TypingPage {
    id: root
    firstField: tenantNameField.field
    required property OrganizationRegisterController controller
    objectName: "organizationRegisterScreen"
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
            iconName: "business"
            captionIsButton: true
            onPick: root.controller.selectAvatar()
        }
        FormTextField {
            id: tenantNameField
            objectName: "tenantNameField"
            label: qsTr("tenant_name")
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("tenantName", text)
        }
        FormTextField {
            objectName: "contactMobileField"
            label: qsTr("phone_number")
            inputMethodHints: Qt.ImhDialableCharactersOnly
            Layout.fillWidth: true
            onTextChanged: root.controller.setText("contactMobile", text)
        }
        DomainField {
            controller: root.controller
            Layout.fillWidth: true
        }
        DescriptionField {
            onTextChanged: root.controller.setText("summary", text)
        }
        RegionRow {
            enabled: !root.controller.isLoading
            regionName: root.controller.regionName
            onClicked: root.controller.selectRegion()
        }
        ProofImageGrid {
            enabled: !root.controller.isLoading
            asGrid: false
            files: root.controller.verificationFiles
            onAdd: root.controller.pickVerificationFiles()
            onRemove: index => root.controller.removeVerificationFile(index)
        }
    }
}
