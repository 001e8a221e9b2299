pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The material type of a registration, and the material's name when the
// chosen type asks for one.
ColumnLayout {
    id: root
    required property RegistrationController controller
    property string nameError
    spacing: Theme.gapS

    Label {
        text: qsTr("related_materials_type")
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Medium
    }
    ComboBox {
        id: box
        objectName: "materialType"
        model: root.controller.documentTypes
        displayText: qsTr(root.controller.documentType)
        Layout.fillWidth: true
        delegate: ItemDelegate {
            required property var modelData
            width: box.width
            text: qsTr(modelData.key)
        }
        onActivated: index => root.controller.chooseDocumentType(root.controller.documentTypes[index].key)
    }
    FormTextField {
        objectName: "materialNameField"
        visible: root.controller.asksForMaterialName
        label: qsTr("please_fill_material_name")
        errorText: root.nameError
        Layout.fillWidth: true
        onTextChanged: root.controller.setText("materialName", text)
    }
}
