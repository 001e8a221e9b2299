import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale

// The country calling code of a phone account. Shows each code (with "+"
// when `withPlus`) and reports the bare code.
ComboBox {
    id: box
    property var codes: ["852", "853", "86", "886"]
    property bool withPlus: true
    /// The code to start at.
    property string initialCode: "852"
    signal chosen(string code)

    implicitWidth: 104
    flat: true
    textRole: "text"
    valueRole: "value"
    model: codes.map(c => ({ text: (withPlus ? "+" : "") + c, value: c }))
    font.pixelSize: Theme.fontBody
    Component.onCompleted: currentIndex = Math.max(0, indexOfValue(initialCode))
    onActivated: (index) => box.chosen(box.valueAt(index))

    // Underlined like the text field beside it.
    background: Item {
        implicitWidth: 104
        implicitHeight: 48
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            height: box.activeFocus ? 2 : 1
            color: box.activeFocus ? box.Material.accent : Theme.grey
        }
    }
}
