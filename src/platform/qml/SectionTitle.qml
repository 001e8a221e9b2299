import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A form's section heading: bold blue-grey text with a small gap below.
Label {
    font.pixelSize: 15
    font.bold: true
    color: "#546e7a"
    wrapMode: Text.Wrap
    bottomPadding: 6
    Layout.fillWidth: true
}
