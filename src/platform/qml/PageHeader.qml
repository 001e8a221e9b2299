import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale

// A page's app bar: a back arrow, an optional title, and optional content
// below them (a tab bar). The page decides what the arrow does; the
// window's back keys and the mouse's back button run the same action.
ToolBar {
    id: bar
    property string title
    property bool showBack: true
    /// The title in the middle of the bar rather than after the arrow.
    property bool centerTitle: false
    /// Placed under the title row (give it Layout.fillWidth).
    property alias bottomContent: bottom.data
    /// An item in the title's place (a search field; give it Layout.fillWidth).
    property alias titleContent: titleSlot.data
    /// Buttons at the right end of the title row.
    property alias actions: trailing.data
    signal backClicked()

    /// The page's back action, as the arrow runs it; answers whether there
    /// was one (a bar without its arrow offers none).
    function goBack(): bool {
        if (!bar.showBack)
            return false
        bar.backClicked()
        return true
    }

    Material.background: Theme.surface
    Material.foreground: Theme.textStrong
    Material.elevation: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerHeight
            ToolButton {
                id: backButton
                objectName: "backButton"
                visible: bar.showBack
                onClicked: bar.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.textStrong
                }
                FocusMark {
                    radius: height / 2
                    shown: backButton.visualFocus
                }
                Layout.leftMargin: Theme.gapXs
            }
            Label {
                objectName: "pageTitle"
                text: bar.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Medium
                elide: Label.ElideRight
                horizontalAlignment: bar.centerTitle ? Text.AlignHCenter : Text.AlignLeft
                visible: !titleSlot.visible
                Layout.fillWidth: true
                Layout.leftMargin: bar.showBack ? Theme.gapXs : Theme.gapL
                Layout.rightMargin: bar.centerTitle ? (bar.showBack ? backButton.width + Theme.gapS : Theme.gapL) : 0
            }
            RowLayout {
                id: titleSlot
                visible: children.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: bar.showBack ? Theme.gapXs : Theme.gapL
                // Clear of the bar's end where no action stands there (a search box).
                Layout.rightMargin: trailing.visible ? 0 : Theme.gapL
            }
            RowLayout {
                id: trailing
                spacing: 0
                visible: children.length > 0
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignVCenter
                Layout.rightMargin: Theme.gapS
            }
        }
        ColumnLayout {
            id: bottom
            spacing: 0
            Layout.fillWidth: true
            visible: children.length > 0
        }
    }
}
