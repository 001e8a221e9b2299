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
    /// The largest size (in logical pixels) the picture is decoded at, as
    /// Image.sourceSize; unset: its own size. Rows of a list set it to the
    /// size they show, so that a large upload costs memory at that size and
    /// not at its own.
    property alias sourceSize: image.sourceSize
    /// False: once nothing shows the picture, its decoded copy is dropped
    /// at once instead of being kept for a later reuse (the disk cache
    /// still has the file). For list rows that each show a picture of their
    /// own, which would only push the shared ones out.
    property bool keptInMemory: true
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
        cache: root.cacheable && root.keptInMemory
        fillMode: root.fillMode
        source: root.chosenHere ? NetworkImages.localFileUrl(root.source)
                                : NetworkImages.requestUrl(root.source, root.cacheable)
        // Masked to the circle where the scene graph runs shader effects
        // (known once the window has its renderer); the software renderer
        // draws no effect at all, so there the square picture stays rather
        // than nothing, and the mask's module is never loaded.
        layer.enabled: root.round && GraphicsInfo.api !== GraphicsInfo.Software
                       && GraphicsInfo.api !== GraphicsInfo.Unknown
        layer.smooth: true
        layer.effect: layer.enabled ? Masks.round() : null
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
