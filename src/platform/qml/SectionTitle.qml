import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A form's section heading: bold blue-grey text with a small gap below.
Label {
    font.pixelSize: Theme.fontSubtitle
    font.bold: true
    color: Theme.blueGrey
    wrapMode: Text.Wrap
    bottomPadding: Theme.gapXsPlus
    Layout.fillWidth: true
}
