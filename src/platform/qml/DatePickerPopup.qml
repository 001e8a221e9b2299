pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The kit's date picker: a month at a time; only the days from `earliest`
// to `latest` (both "yyyy-MM-dd") can be picked. Picking a day closes it
// and emits `picked`; closing it otherwise emits `dismissed`.
Popup {
    id: picker
    property string earliest
    property string latest
    property int year: 2000
    property int month: 0
    property bool _picked: false
    signal picked(string isoDate)
    signal dismissed()

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function isoOf(y, m, d) { return y + "-" + pad(m + 1) + "-" + pad(d) }
    /// Opens on the month of `isoDate` ("yyyy-MM-dd").
    function openAt(isoDate) {
        const parts = isoDate.split("-")
        year = parseInt(parts[0])
        month = parseInt(parts[1]) - 1
        _picked = false
        open()
    }
    function step(by) {
        const m = month + by
        year += Math.floor(m / 12)
        month = ((m % 12) + 12) % 12
    }
    function pick(isoDate) {
        _picked = true
        close()
        picked(isoDate)
    }

    objectName: "datePicker"
    modal: true
    anchors.centerIn: Overlay.overlay
    padding: Theme.gapM
    width: Theme.pickerDialogWidth
    height: layout.implicitHeight + topPadding + bottomPadding
    onClosed: if (!_picked) dismissed()
    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.surface
    }

    ColumnLayout {
        id: layout
        width: picker.availableWidth
        spacing: Theme.gapS
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonth"
                enabled: picker.isoOf(picker.year, picker.month, 1) > picker.earliest
                contentItem: Icon { name: "chevron_left" }
                onClicked: picker.step(-1)
            }
            Label {
                objectName: "monthTitle"
                text: picker.year + "-" + picker.pad(picker.month + 1)
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.fontBody
                font.weight: Font.Medium
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: picker.isoOf(picker.year, picker.month, 31) < picker.latest
                contentItem: Icon { name: "chevron_right" }
                onClicked: picker.step(1)
            }
        }
        // The app's language, not the system's, names the days and starts the
        // week. Bound through Binding: the lint of this Qt has no type for `locale`.
        DayOfWeekRow {
            id: weekdays
            objectName: "weekdays"
            Layout.fillWidth: true
        }
        Binding { target: weekdays; property: "locale"; value: Qt.locale(I18n.locale) }
        Binding { target: grid; property: "locale"; value: Qt.locale(I18n.locale) }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            year: picker.year
            month: picker.month
            Layout.fillWidth: true
            delegate: Label {
                id: day
                required property var model
                readonly property string iso: picker.isoOf(model.year, model.month, model.day)
                readonly property bool pickable: model.month === grid.month && iso >= picker.earliest
                                                 && iso <= picker.latest
                objectName: "day_" + iso
                text: model.day
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: model.month === grid.month ? 1 : 0
                color: pickable ? Theme.textStrong : Theme.disabledFill
                font.pixelSize: Theme.fontSmall
                MouseArea {
                    anchors.fill: parent
                    enabled: day.pickable
                    onClicked: picker.pick(day.iso)
                }
            }
        }
    }
}
