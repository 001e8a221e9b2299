import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// PLACEHOLDER: stands in for the dashboard until its tabs are built.
Page {
    objectName: "dashboardPlaceholder"
    title: "Dashboard"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Label {
            text: "栖谷"
            font.pixelSize: 28
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Dashboard placeholder page"
            color: "#79747e"
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
