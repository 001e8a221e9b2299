import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One organisation of a list: avatar, name, one line of summary and, where
// the list offers joining, a "加入" button at the end.
TapDelegate {
    id: row
    required property var model
    property bool showJoin: false
    /// The avatar's icon while the organisation has no picture.
    property string avatarIcon: "groups"
    signal joinClicked()

    objectName: "tenant_" + row.model.tenantId
    width: ListView.view ? ListView.view.width : 0
    height: Theme.pickerRowHeight

    contentItem: RowLayout {
        spacing: Theme.gapM
        Avatar {
            Layout.preferredWidth: Theme.avatarSize
            Layout.preferredHeight: Theme.avatarSize
            source: row.model.avatar ?? ""
            iconName: row.avatarIcon
            iconSize: Theme.iconSize
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapXxs
            Label {
                objectName: "name_" + row.model.tenantId
                Layout.fillWidth: true
                text: row.model.name ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontBody
            }
            Label {
                objectName: "summary_" + row.model.tenantId
                Layout.fillWidth: true
                text: row.model.summary ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.grey
                font.pixelSize: Theme.fontCaption
            }
        }
        Button {
            objectName: "join_" + row.model.tenantId
            visible: row.showJoin
            flat: true
            text: "加入"
            onClicked: row.joinClicked()
        }
    }
}
