import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A form page's body: its fields in one column no wider than a form grows
// (`maxWidth`), centred, scrolling when the page is shorter than the form.
Flickable {
    id: flick
    /// The fields, laid out by the column.
    default property alias fields: column.data
    /// Room above the column and, twice over, below it.
    property real topRoom: Theme.gapXl
    property real bottomRoom: Theme.gapL
    property alias spacing: column.spacing
    /// The widest the column grows: a form's width, or more for a long
    /// form of cards that takes the page's whole column.
    property real maxWidth: Theme.formMaxWidth

    contentWidth: width
    contentHeight: column.y + column.implicitHeight + 2 * bottomRoom
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    ColumnLayout {
        id: column
        x: (flick.width - width) / 2
        y: flick.topRoom
        width: Math.min(flick.width - 2 * Theme.pageMargin, flick.maxWidth)
        spacing: Theme.formGap
    }
}
