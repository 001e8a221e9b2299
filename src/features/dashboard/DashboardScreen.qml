import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// PLACEHOLDER: stands in for the dashboard until its tabs are built. It shows
// the tab labels from the translation tables, so the current locale is visible.
Page {
    objectName: "dashboardPlaceholder"
    title: qsTr("home")

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Label {
            text: "栖谷"
            font.pixelSize: Theme.fontHeadline
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "localeLabel"
            text: I18n.locale + " · " + qsTr("terms_and_conditions")
            color: Theme.grey
            Layout.alignment: Qt.AlignHCenter
        }
    }

    footer: TabBar {
        objectName: "dashboardTabs"
        Repeater {
            // Keys, looked up when each label is bound.
            model: ["home", "messages", "publish", "work", "profile"]
            TabButton {
                required property string modelData
                objectName: "tab_" + modelData
                text: qsTr(modelData)
                // As the table writes it (Material would set it in capitals).
                font.capitalization: Font.MixedCase
                leftPadding: 4
                rightPadding: 4
            }
        }
    }
}
