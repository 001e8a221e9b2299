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
    // Each figure centred in its half, whatever the widths of the numbers.
    Label {
        objectName: "figureValue"
        text: String(figure.value)
        font.pixelSize: Theme.fontTitle
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    Label {
        text: figure.label
        color: Theme.grey
        font.pixelSize: Theme.fontLabel
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
}
