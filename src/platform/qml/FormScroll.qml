import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A form page's body: its fields in one column no wider than a form grows,
// centred, scrolling when the page is shorter than the form.
Flickable {
    id: flick
    /// The fields, laid out by the column.
    default property alias fields: column.data
    /// Room above the column and, twice over, below it.
    property real topRoom: Theme.gapXl
    property real bottomRoom: Theme.gapL
    property alias spacing: column.spacing

    contentWidth: width
    contentHeight: column.y + column.implicitHeight + 2 * bottomRoom
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    ColumnLayout {
        id: column
        x: (flick.width - width) / 2
        y: flick.topRoom
        width: Math.min(flick.width - 2 * Theme.pageMargin, Theme.formMaxWidth)
        spacing: Theme.formGap
    }
}
