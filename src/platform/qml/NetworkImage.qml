import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// A picture from the network, the one way pages show one: a spinner while it
// loads and a grey broken-picture icon when it cannot be shown. Only http and
// https addresses load; any other source (a file, qrc, data) shows the
// placeholder and loads nothing.
Item {
    id: root
    property url source
    /// False for personal documents (identity-card photos): the picture is
    /// neither read from nor written to the disk cache, nor kept in memory.
    property bool cacheable: true
    property int fillMode: Image.PreserveAspectCrop
    /// The source is a file the user just chose on this machine (before it
    /// is uploaded); only a local file loads then, and nothing is cached.
    property bool chosenHere: false
    /// Shows the picture inside the largest circle that fits (avatars).
    property bool round: false
    /// The broken-picture icon's size (smaller when the item is).
    property real placeholderSize: 50
    /// The Image status of the picture (Image.Null when the source may not load).
    readonly property int status: image.status
    readonly property bool loading: image.status === Image.Loading
    /// Nothing is shown: the source may not load, or it failed.
    readonly property bool broken: image.status === Image.Null || image.status === Image.Error

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    clip: true

    Image {
        id: image
        objectName: "networkImagePicture"
        anchors.fill: parent
        asynchronous: true
        cache: root.cacheable
        fillMode: root.fillMode
        source: root.chosenHere ? NetworkImages.localFileUrl(root.source)
                                : NetworkImages.requestUrl(root.source, root.cacheable)
        // A round picture is drawn by the canvas below from this one.
        visible: !root.round
    }
    // Drawn rather than masked: Qt Quick 6.4 has no mask effect of its own.
    // The canvas loads the same address through the same network access
    // manager, so the picture comes from the cache the Image just filled.
    Canvas {
        id: roundPicture
        objectName: "networkImageRound"
        readonly property string picture: image.status === Image.Ready ? String(image.source) : ""
        anchors.fill: parent
        visible: root.round && picture.length > 0
        onPictureChanged: if (root.round && picture.length > 0) loadImage(picture)
        onImageLoaded: requestPaint()
        onVisibleChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (!visible || !isImageLoaded(picture))
                return
            const d = Math.min(width, height)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, d / 2, 0, 2 * Math.PI)
            ctx.clip()
            // The centre square of the picture, as PreserveAspectCrop shows it.
            const sw = image.sourceSize.width, sh = image.sourceSize.height
            const side = Math.min(sw, sh)
            ctx.drawImage(picture, (sw - side) / 2, (sh - side) / 2, side, side,
                          (width - d) / 2, (height - d) / 2, d, d)
        }
    }
    BusyIndicator {
        objectName: "networkImageSpinner"
        anchors.centerIn: parent
        width: Math.min(36, root.width, root.height)
        height: width
        running: root.loading
        visible: running
    }
    Icon {
        objectName: "networkImagePlaceholder"
        anchors.centerIn: parent
        name: "broken_image"
        size: Math.min(root.placeholderSize, root.width, root.height)
        color: Theme.grey
        visible: root.broken
    }
}
