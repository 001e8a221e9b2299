import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One entry of the dashboard's bottom bar: icon, label and, on the messages
// tab, the unread dot (no number). Tab moves the focus here; Enter or Space
// selects the tab.
AbstractButton {
    id: button
    property DashboardController controller
    required property var modelData
    required property int index
    readonly property bool current: controller !== null && index === controller.shownIndex

    objectName: "tab_" + modelData.key
    text: qsTr(modelData.key)
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    onClicked: if (controller) controller.changeIndex(index)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        color: button.down ? Theme.primaryTint : Theme.transparent
        radius: Theme.radiusSmall
        FocusMark {
            anchors.margins: 0
            shown: button.visualFocus
        }
    }
    contentItem: ColumnLayout {
        spacing: Theme.gapXxs
        Item {
            implicitWidth: Theme.iconSize
            implicitHeight: Theme.iconSize
            Layout.alignment: Qt.AlignHCenter
            Icon {
                anchors.fill: parent
                name: button.current ? button.modelData.selectedIcon : button.modelData.icon
                color: button.current ? Theme.primary : Theme.grey
            }
            Rectangle {
                objectName: "unreadDot"
                visible: button.modelData.key === "messages" && button.controller !== null && button.controller.hasUnread
                width: Theme.unreadDot
                height: Theme.unreadDot
                radius: width / 2
                color: Theme.error
                // Its right edge 4 px beyond the icon's, its top 2 px above.
                x: parent.width - width + Theme.gapXs
                y: -Theme.gapXxs
            }
        }
        Label {
            text: button.text
            font.pixelSize: Theme.fontCaption
            color: button.current ? Theme.primary : Theme.grey
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
