import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Registration of a group service account. The fields are checked when the
// register button is tapped, not while typing.
Page {
    id: root
    required property GroupAccountRegisterController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var fieldErrors: controller.fieldErrors
    objectName: "groupAccountRegisterScreen"
    title: "注册团体服务号"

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
        ProofImageGrid {
            enabled: !root.controller.isLoading
            files: root.controller.verificationFiles
            onAdd: root.controller.pickVerificationFiles()
            onRemove: index => root.controller.removeVerificationFile(index)
        }
    }
}
