import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Shown in place of a page that could not be built (a missing registration,
// a broken page file), so the user sees what went wrong and can go back.
Page {
    id: root
    required property string message
    objectName: "errorView"

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                id: backButton
                contentItem: Icon { name: "arrow_back" }
                FocusMark {
                    radius: height / 2
                    shown: backButton.visualFocus
                }
                onClicked: Router.back()
                visible: Router.depth > 1
            }
            Label {
                text: "Error"
                font.bold: true
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapXl
        spacing: Theme.gapM
        Icon {
            name: "error_outline"
            size: Theme.iconXxl
            color: Theme.error
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "errorMessage"
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
