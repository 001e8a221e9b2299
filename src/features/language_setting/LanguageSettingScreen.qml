import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The app's language: one choice per translation table. A choice applies at
// once, this page's own title included; the page stays open.
Page {
    id: root
    required property LanguageSettingController controller
    objectName: "languageSettingScreen"
    title: qsTr("language_setting")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        Repeater {
            model: root.controller.languageOptions
            delegate: RadioDelegate {
                required property var modelData
                // A delegate takes no Tab by itself.
                focusPolicy: Qt.StrongFocus
                objectName: "language_" + modelData.locale
                text: modelData.label
                // The selection follows the controller, not the tap.
                checkable: false
                checked: controller !== null && modelData.locale === controller.currentLocale
                font.pixelSize: Theme.fontBody
                Layout.fillWidth: true
                property LanguageSettingController controller
                onClicked: if (controller) controller.changeLocale(modelData.locale)
            }
            onItemAdded: (index, item) => { item.controller = root.controller }
        }
    }
}
