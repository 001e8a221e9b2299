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
        // The month's weeks as days, from the week's first day in the app's
        // language. Not the controls' MonthGrid: it writes into each day's
        // context, which a day with required properties does not have, and
        // Qt then warns for every day on every build and press.
        Grid {
            id: grid
            objectName: "monthGrid"
            readonly property int month: picker.month
            readonly property var days: {
                const first = new Date(picker.year, picker.month, 1)
                const weekStart = Qt.locale(I18n.locale).firstDayOfWeek % 7
                const from = new Date(picker.year, picker.month, 1 - (first.getDay() - weekStart + 7) % 7)
                const out = []
                for (let i = 0; i < 42; ++i) {
                    const d = new Date(from.getFullYear(), from.getMonth(), from.getDate() + i)
                    out.push({year: d.getFullYear(), month: d.getMonth(), day: d.getDate()})
                }
                return out
            }
            columns: 7
            Layout.fillWidth: true
            Repeater {
                model: grid.days
                delegate: Label {
                    id: day
                    required property var modelData
                    readonly property string iso: picker.isoOf(modelData.year, modelData.month, modelData.day)
                    readonly property bool pickable: modelData.month === grid.month && iso >= picker.earliest
                                                     && iso <= picker.latest
                    objectName: "day_" + iso
                    width: grid.width / 7
                    height: implicitHeight + Theme.gapM
                    text: modelData.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: modelData.month === grid.month ? 1 : 0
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
}
