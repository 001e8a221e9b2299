pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The signatures given on one step of a help's handling: a heading, then
// per signature its signer line over its picture; a tap on a picture shows
// it whole, zoomable, over the page. Handwritten signatures are personal:
// neither the pictures nor the whole view keep them in any cache.
ColumnLayout {
    id: block
    /// Per signature: label (the signer line) and url (empty: no picture).
    property var signatures: []
    property string heading
    property int headingSize: Theme.fontBody
    /// Shown in a box whose signature has no picture.
    property string noPictureText

    visible: signatures.length > 0
    spacing: Theme.gapXxs
    // A page that goes (to sign, say) takes the whole view with it.
    onVisibleChanged: if (!visible && viewer.item) (viewer.item as FullScreenImageView).close()

    Label {
        objectName: "completedHeading"
        text: block.heading
        color: Theme.success
        font.bold: true
        font.pixelSize: block.headingSize
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    Repeater {
        model: block.signatures
        delegate: ColumnLayout {
            id: signature
            required property var modelData
            required property int index
            readonly property string url: modelData.url
            objectName: "signature_" + (index + 1)
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label {
                objectName: "signerLine"
                text: signature.modelData.label
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontCaption
                color: Theme.textMuted
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            // A picture opens whole by tap, Enter or Space.
            TapDelegate {
                objectName: "signatureBox"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.signatureBoxHeight
                padding: 0
                focusPolicy: signature.url.length > 0 ? Qt.StrongFocus : Qt.NoFocus
                hoverEnabled: false
                onClicked: if (signature.url.length > 0) block.showWhole(signature.url)
                background: Rectangle {
                    border.color: Theme.cardBorder
                    color: Theme.surface
                }
                NetworkImage {
                    id: picture
                    objectName: "signaturePicture"
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: signature.url.length > 0
                    source: signature.url
                    cacheable: false
                    // A failure shows the error mark below instead.
                    placeholderSize: 0
                }
                Icon {
                    objectName: "signatureError"
                    anchors.centerIn: parent
                    visible: signature.url.length > 0 && picture.broken
                    name: "error"
                    size: Theme.iconSize
                    color: Theme.error
                }
                Label {
                    anchors.centerIn: parent
                    visible: signature.url.length === 0
                    text: block.noPictureText
                    color: Theme.grey
                    font.pixelSize: Theme.fontCaption
                }
            }
        }
    }

    function showWhole(url) {
        if (!viewer.item)
            viewer.setSource("qrc:/Nestvale/platform/qml/FullScreenImageView.qml", {
                objectName: "signatureViewer",
                cacheable: false,
                minimumScale: 0.8,
                maximumScale: 4,
                backdrop: Qt.rgba(Theme.mediaBackdrop.r, Theme.mediaBackdrop.g, Theme.mediaBackdrop.b, 220 / 255)
            })
        const view = viewer.item as FullScreenImageView
        view.show(url)
    }

    // Made on the first tap: most pages with signatures never open it.
    Loader {
        id: viewer
        objectName: "signatureViewerLoader"
        // Out of the column's flow; the view lies over the whole window.
        visible: false
    }
}
