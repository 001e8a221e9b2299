import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale.Core

// The platform's terms as one scrolling plain text; the user leaves by the
// back action, there is nothing to accept here.
Page {
    id: root
    required property TermsController controller
    objectName: "termsScreen"
    title: qsTr("terms_and_conditions")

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

    // A Flickable rather than a ScrollView: the text's width follows the
    // page, and a ScrollView would feed it back into the page's implicit width.
    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Label {
            id: body
            objectName: "termsText"
            width: scroll.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 16
            bottomPadding: 24
            text: root.controller.termsText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
        }
    }
}
