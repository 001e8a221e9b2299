import QtQuick
import Nestvale
import Nestvale.Core

// An icon of the packaged icon font, by its name in the font's codepoints
// ("lock", "arrow_back", "broken_image"). It takes `size` pixels square.
Item {
    id: icon
    property string name
    property alias color: glyph.color
    property real size: Theme.iconSize

    implicitWidth: size
    implicitHeight: size

    Text {
        id: glyph
        objectName: "iconGlyph"
        anchors.centerIn: parent
        text: IconFont.glyph(icon.name)
        textFormat: Text.PlainText
        font.family: IconFont.family
        font.pixelSize: icon.size
        color: Theme.textStrong
    }
}
