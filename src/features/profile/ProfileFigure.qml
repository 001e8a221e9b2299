import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One figure of the profile's metrics card: the number above its label.
ColumnLayout {
    id: figure
    property var value: 0
    property string label
    spacing: Theme.gapXs
    Label {
        objectName: "figureValue"
        text: String(figure.value)
        font.pixelSize: Theme.fontTitle
        font.bold: true
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        text: figure.label
        color: Theme.grey
        font.pixelSize: Theme.fontLabel
        Layout.alignment: Qt.AlignHCenter
    }
}
