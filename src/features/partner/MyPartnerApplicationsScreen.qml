pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The signed-in user's partner applications, regional ones first. Only an
// application the platform asked materials for offers a button.
Page {
    id: root
    objectName: "myPartnerApplicationsScreen"
    required property MyPartnerApplicationsController controller
    title: "我的合伙人申请"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }

    Label {
        objectName: "listMessage"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        visible: !root.controller.isLoading && root.controller.applications.length === 0
        text: root.controller.errorMessage.length > 0 ? root.controller.errorMessage : "您还没有提交任何合伙人申请。"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.grey
    }

    ListView {
        id: list
        objectName: "applicationList"
        anchors.fill: parent
        clip: true
        visible: !root.controller.isLoading && root.controller.applications.length > 0
        model: root.controller.applications
        delegate: TapDelegate {
            id: row
            required property int index
            required property var modelData
            objectName: "application_" + row.index
            width: list.width
            // A tap on the row itself does nothing.
            hoverEnabled: false
            down: false
            contentItem: RowLayout {
                spacing: Theme.gapM
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapXxs
                    Label {
                        objectName: "applicationTitle_" + row.index
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.fontBody
                    }
                    Label {
                        objectName: "applicationSubtitle_" + row.index
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.grey
                        font.pixelSize: Theme.fontSmall
                    }
                }
                Button {
                    objectName: "materialsButton_" + row.index
                    visible: row.modelData.needsMaterials
                    flat: true
                    text: "提交补充资料"
                    onClicked: root.controller.openSupplementaryMaterials(row.index)
                }
            }
        }
    }
}
