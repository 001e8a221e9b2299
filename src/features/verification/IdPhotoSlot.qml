import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One side of the identity card: a spinner while it uploads, else the
// picture, else an add-photo icon over the side's name. The pictures are
// never cached.
AbstractButton {
    id: root
    property string label
    /// A local picture (chosen here) or, read-only, the record's address.
    property string picture
    property bool local: true
    property bool uploading: false
    property bool readOnly: false

    enabled: !readOnly && !uploading
    implicitHeight: width / 1.6
    Layout.fillWidth: true
    Accessible.name: label
    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.surfaceWash
        border.width: Theme.hairline
        border.color: Theme.cardBorder
    }
    contentItem: Item {
        NetworkImage {
            objectName: "photo"
            anchors.fill: parent
            visible: root.picture.length > 0
            chosenHere: root.local
            cacheable: false
            source: root.picture
        }
        ColumnLayout {
            anchors.centerIn: parent
            visible: root.picture.length === 0 && !root.uploading
            Icon {
                name: "add_a_photo"
                color: Theme.grey
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: root.label
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.fontSmall
                Layout.alignment: Qt.AlignHCenter
            }
        }
        BusyIndicator {
            objectName: "uploadSpinner"
            anchors.centerIn: parent
            running: root.uploading
            visible: running
        }
    }
}
