import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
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

    // One entry: the channel's icon (a name in the icon font), then its
    // label above the number.
    component ContactInfo: RowLayout {
        id: entry
        property string icon
        property string label
        property string number
        spacing: Theme.gapL
        Icon {
            name: entry.icon
            size: Theme.iconL
            color: Theme.primary
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label {
                text: entry.label
                color: Theme.grey
                font.pixelSize: Theme.fontSmall
                Layout.fillWidth: true
            }
            Label {
                objectName: "contactNumber"
                text: entry.number
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontLarge
                font.bold: true
                Layout.fillWidth: true
            }
        }
    }

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.pageMargin
        spacing: Theme.gapXl

        Label {
            text: "您可以通过以下方式联系我们："
            font.bold: true
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactPhone"
            icon: "phone"
            label: "电话"
            number: root.contactNumber
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactWeChat"
            icon: "sms"
            label: "微信"
            number: root.contactNumber
            Layout.fillWidth: true
        }
        ContactInfo {
            objectName: "contactWhatsApp"
            icon: "phone_android"
            label: "WhatsApp"
            number: root.contactNumber
            Layout.fillWidth: true
        }
    }
}
