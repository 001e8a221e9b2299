import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale.Core

// The operator's contact channels. Every channel shows the same number, and
// nothing here reacts to a tap: the page only tells where to call or write.
Page {
    id: root
    /// The operator's number, a build setting handed in by the route.
    required property string contactNumber
    objectName: "contactUsScreen"
    // Fixed, in every app language.
    title: "联系我们"

    // One entry (icon, label): the channel's icon, then its label above the number.
    component ContactInfo: RowLayout {
        id: entry
        property string icon
        property string label
        spacing: 16
        ContactIcon {
            kind: entry.icon
            color: root.Material.primary
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: entry.label
                color: "#79747e"
                font.pixelSize: 14
                Layout.fillWidth: true
            }
            Label {
                objectName: "contactNumber"
                text: root.contactNumber
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                Layout.fillWidth: true
            }
        }
    }

    header: ToolBar {
        // White on the deep-purple bar.
        Material.foreground: "white"
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                id: backButton
                objectName: "backButton"
                onClicked: Router.back()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    Canvas {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        property color strokeColor: backButton.Material.foreground
                        onStrokeColorChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.strokeStyle = strokeColor
                            ctx.lineWidth = 2
                            ctx.lineCap = "round"
                            ctx.lineJoin = "round"
                            ctx.beginPath()
                            ctx.moveTo(19, 12); ctx.lineTo(5, 12)
                            ctx.moveTo(11, 6); ctx.lineTo(5, 12); ctx.lineTo(11, 18)
                            ctx.stroke()
                        }
                    }
                }
            }
            Label {
                objectName: "pageTitle"
                text: root.title
                font.pixelSize: 20
                font.weight: Font.Medium
                elide: Label.ElideRight
                Layout.fillWidth: true
                Layout.leftMargin: 8
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 24

        Label {
            text: "您可以通过以下方式联系我们："
            font.bold: true
            font.pixelSize: 16
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactPhone"
            icon: "phone"
            label: "电话"
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactWeChat"
            icon: "message"
            label: "微信"
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactWhatsApp"
            icon: "mobile"
            label: "WhatsApp"
            Layout.fillWidth: true
        }
    }
}
