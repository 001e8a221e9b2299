import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The domain: only letters, digits and "_" stay (the controller drops the
// rest and the field shows what it kept), with a shuffle button.
ColumnLayout {
    id: root
    required property RegistrationController controller
    property string errorText
    spacing: Theme.gapXxs

    FormTextField {
        id: input
        objectName: "domainField"
        label: "域名"
        errorText: root.errorText
        Layout.fillWidth: true
        onTextChanged: {
            if (input.text !== root.controller.domain)
                root.controller.setText("domain", input.text)
        }
        trailing: ToolButton {
            objectName: "shuffleDomain"
            icon.name: ""
            contentItem: Icon {
                name: "shuffle"
                color: Theme.textMuted
            }
            ToolTip.visible: hovered
            ToolTip.text: "随机生成"
            onClicked: root.controller.generateRandomDomain()
        }
    }
    Label {
        text: qsTr("domain_helper_text")
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontCaption
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Connections {
        target: root.controller
        function onDomainChanged() {
            if (input.text !== root.controller.domain)
                input.text = root.controller.domain
        }
    }
}
