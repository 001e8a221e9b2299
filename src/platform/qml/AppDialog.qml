import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A centred modal dialog of the kit: no wider than a dialog grows, never
// taller than the window leaves it, its body scrolling once it is longer.
// On a window too short for its usual margins (a landscape phone, a small
// split) they tighten, so that the body keeps the height there is.
// The face is one rounded card: its title and actions draw no corners of
// their own that could stand out past the rounding.
Dialog {
    id: dialog
    /// The body's items, one under another, as wide as the dialog's content.
    default property alias body: column.data
    /// The space between the body's items.
    property alias bodySpacing: column.spacing
    /// The body's scrolling view.
    readonly property alias bodyView: scroll
    /// The window is too short for the usual margins: with them the body
    /// would have less than two rows' height, or less than it needs.
    readonly property bool tight: {
        const window = parent ? parent.height : 0
        const title = titleLabel.visible ? titleLabel.contentHeight + Theme.gapXl : 0
        const actions = footer ? footer.implicitHeight : 0
        const bodyRoom = window - 2 * Theme.gapXl - title - actions - 20 - 24
        return bodyRoom < Math.min(scroll.implicitHeight, 2 * Theme.rowHeight)
    }
    /// The room kept free around the dialog.
    readonly property int room: tight ? Theme.gapS : Theme.gapXl

    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 0) - 2 * room, Theme.dialogMaxWidth)
    height: Math.min(implicitHeight, (parent ? parent.height : 0) - 2 * room)
    modal: true
    // It takes the keyboard while open; closing hands it back to the page.
    focus: true
    // The style's paddings (20 above the body, 24 below), less on a short window.
    topPadding: tight ? Theme.gapS : 20
    bottomPadding: tight ? 0 : 24

    background: Rectangle {
        objectName: "dialogFace"
        color: Theme.surface
        radius: Theme.radiusMedium
    }

    header: Label {
        id: titleLabel
        objectName: "dialogTitle"
        text: dialog.title
        visible: text.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Label.ElideRight
        padding: Theme.gapXl
        topPadding: dialog.tight ? Theme.gapM : Theme.gapXl
        bottomPadding: 0
        font.pixelSize: Theme.fontBody
        font.bold: true
        color: Theme.textStrong
    }

    // The dialog's one child: it gives the dialog its content size.
    Flickable {
        id: scroll
        objectName: "dialogBody"
        anchors.fill: parent
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        // The keys scroll the body until Tab moves on to the actions.
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {
            // Shown for as long as there is more to see (a pixel of rounding is not).
            policy: scroll.contentHeight > scroll.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        // Arrows and Page Up/Down scroll a long body.
        Keys.onPressed: (event) => { event.accepted = scroller.handle(event.key) }
        KeyScroller {
            id: scroller
            flickable: scroll
        }

        ColumnLayout {
            id: column
            width: scroll.width
            spacing: Theme.gapS
        }
    }
}
