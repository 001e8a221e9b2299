import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// The country calling code of a phone account, placed as the `leading`
// control of the phone number's FormTextField. Shows each code (with "+"
// when `withPlus`) and reports the bare code.
ComboBox {
    id: box
    property var codes: ["852", "853", "86", "886"]
    property bool withPlus: true
    /// The code to start at.
    property string initialCode: "852"
    signal chosen(string code)

    implicitWidth: Theme.countryCodeWidth
    // The field beside it sets the line's height; the box fills it.
    implicitHeight: Theme.fieldHeight
    Layout.fillHeight: true
    // Centred 4 px above the middle, as the text field centres its text
    // (paddings 8 and 16); the box's own text item pads 6 more on each side.
    topInset: 0
    bottomInset: 0
    topPadding: Theme.gapXxs
    bottomPadding: Theme.gapSPlus
    flat: true
    textRole: "text"
    valueRole: "value"
    model: codes.map(c => ({ text: (withPlus ? "+" : "") + c, value: c }))
    font.pixelSize: Theme.fontBody
    Component.onCompleted: currentIndex = Math.max(0, indexOfValue(initialCode))
    onActivated: (index) => box.chosen(box.valueAt(index))

    // Underlined like the text field beside it: 8 px above the bottom.
    background: Item {
        implicitWidth: Theme.countryCodeWidth
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.gapS
            height: box.activeFocus ? Theme.focusMarkWidth : Theme.hairline
            color: box.activeFocus ? box.Material.accent : box.Material.hintTextColor
        }
        FocusMark { shown: box.visualFocus }
    }
}
