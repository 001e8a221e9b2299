import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The profile's "关于" tab: the organisation's record.
Item {
    id: root
    required property TenantProfileController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var tenant: controller.tenant

    function orNone(value, none) {
        return value !== undefined && value.length > 0 ? value : none
    }

    ColumnLayout {
        objectName: "aboutMissing"
        anchors.centerIn: parent
        visible: !root.controller.hasTenant
        spacing: Theme.gapM
        Label {
            objectName: "aboutMissingText"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width - 2 * Theme.gapL
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            // A failed load says why; "no data" would be untrue.
            text: root.controller.loadError.length > 0 && !root.controller.isLoading
                  ? root.controller.loadError : "暂无服务号信息"
            textFormat: Text.PlainText
            color: root.controller.loadError.length > 0 ? Theme.error : Theme.grey
        }
        Button {
            objectName: "aboutRetry"
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.loadError.length > 0 && !root.controller.isLoading
            text: "重试"
            onClicked: root.controller.fetchData()
        }
    }

    Flickable {
        anchors.fill: parent
        visible: root.controller.hasTenant
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: parent.width - 2 * Theme.gapL
            spacing: Theme.gapM

            Avatar {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Theme.avatarLarge
                Layout.preferredHeight: Theme.avatarLarge
                source: root.tenant.avatar !== undefined ? root.tenant.avatar : ""
                iconName: "business"
            }
            Label {
                objectName: "aboutName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.orNone(root.tenant.tenantName, "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontTitle
            }
            MenuSeparator { Layout.fillWidth: true }
            Repeater {
                model: [
                    { key: "summary", icon: "info_outline", label: "简介",
                      value: root.orNone(root.tenant.summary, "暂无简介") },
                    { key: "contact", icon: "phone", label: "联系方式",
                      value: root.orNone(root.tenant.contactMobile, "暂无") },
                    { key: "type", icon: "category", label: "类型",
                      value: root.orNone(root.tenant.type, "") + " / " + root.orNone(root.tenant.subtype, "") },
                    { key: "region", icon: "place", label: "地区",
                      value: root.orNone(root.tenant.adName, "暂无") },
                ]
                delegate: RowLayout {
                    id: aboutRow
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.gapM
                    Icon {
                        name: aboutRow.modelData.icon
                        color: Theme.grey
                    }
                    Label {
                        text: aboutRow.modelData.label
                        textFormat: Text.PlainText
                        color: Theme.grey
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "about_" + aboutRow.modelData.key
                        Layout.fillWidth: true
                        text: aboutRow.modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
