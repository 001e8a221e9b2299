import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The organisation lists' search box, drawn in the title bar.
Rectangle {
    id: root
    objectName: "searchBox"
    /// The field's text; `edited` tells each change the user makes.
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    /// The text field itself, for the page that gives it the keyboard (the
    /// bar around it is a focus scope of its own, which `focus` alone does
    /// not reach).
    property alias field: field
    signal edited(string text)
    /// The keyboard's ring goes around the whole box, not the bare field in it.
    readonly property bool ringAround: true

    Layout.fillWidth: true
    Layout.preferredHeight: Theme.fieldHeight
    radius: Theme.radiusSmall
    // A white box would vanish in this white bar: the field's tint.
    color: Theme.surfaceContainer

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapS
        anchors.rightMargin: Theme.gapS
        Icon {
            objectName: "searchIcon"
            name: "search"
            color: Theme.grey
        }
        // The style's paddings leave room for an underline this box has
        // not: the line of text (and its placeholder) sits in the middle.
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.fillHeight: true
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            background: null
            focus: true
            onTextEdited: root.edited(text)
        }
    }
}
