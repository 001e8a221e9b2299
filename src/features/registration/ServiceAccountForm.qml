import QtQuick
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The form of a group or business service account: avatar, name, domain,
// contact number, description, material, region and proof pictures. What is
// declared inside stands between the region and the proof pictures (the
// business form's enterprise section).
RegistrationForm {
    id: form
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var fieldErrors: controller.fieldErrors
    default property alias extraFields: extra.data

    RegistrationAvatar {
        // Nothing on the form opens another page while a registration runs.
        enabled: !form.controller.isLoading
        path: form.controller.avatarPath
        onPick: form.controller.selectAvatar()
    }
    FormTextField {
        objectName: "tenantNameField"
        label: qsTr("tenant_name")
        errorText: form.fieldErrors.tenantName || ""
        Layout.fillWidth: true
        onTextChanged: form.controller.setText("tenantName", text)
    }
    DomainField {
        controller: form.controller
        errorText: form.fieldErrors.domain || ""
        Layout.fillWidth: true
    }
    FormTextField {
        objectName: "contactMobileField"
        label: qsTr("phone_number")
        inputMethodHints: Qt.ImhDialableCharactersOnly
        errorText: form.fieldErrors.contactMobile || ""
        Layout.fillWidth: true
        onTextChanged: form.controller.setText("contactMobile", text)
    }
    DescriptionField {
        onTextChanged: form.controller.setText("summary", text)
    }
    MaterialTypeSelector {
        controller: form.controller
        nameError: form.fieldErrors.materialName || ""
        Layout.fillWidth: true
    }
    RegionRow {
        enabled: !form.controller.isLoading
        regionName: form.controller.regionName
        onClicked: form.controller.selectRegion()
    }
    ColumnLayout {
        id: extra
        spacing: Theme.formGap
        visible: children.length > 0
        Layout.fillWidth: true
    }
    ProofImageGrid {
        enabled: !form.controller.isLoading
        files: form.controller.verificationFiles
        onAdd: form.controller.pickVerificationFiles()
        onRemove: index => form.controller.removeVerificationFile(index)
    }
}
