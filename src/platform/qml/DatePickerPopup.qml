pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The kit's date picker: a month at a time; only the days from `earliest`
// to `latest` (both "yyyy-MM-dd") can be picked. Picking a day closes it
// and emits `picked`; closing it otherwise emits `dismissed`.
// By keys: the arrows move the day (a week up and down), Page Up and Down
// the month, Home and End to the month's first and last day; Enter or
// Space picks it, Escape closes.
PickerPopup {
    id: picker
    property string earliest
    property string latest
    property int year: 2000
    property int month: 0
    /// The day the keyboard is on ("yyyy-MM-dd"), always a pickable one.
    property string current
    signal picked(string isoDate)

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function isoOf(y, m, d) { return y + "-" + pad(m + 1) + "-" + pad(d) }
    function dateOf(iso) {
        const parts = iso.split("-")
        return new Date(parseInt(parts[0]), parseInt(parts[1]) - 1, parseInt(parts[2]))
    }
    function isoOfDate(d) { return isoOf(d.getFullYear(), d.getMonth(), d.getDate()) }
    function daysIn(y, m) { return new Date(y, m + 1, 0).getDate() }
    function clamp(iso) {
        if (earliest && iso < earliest) return earliest
        if (latest && iso > latest) return latest
        return iso
    }
    function daysAfter(iso, days) {
        const d = dateOf(iso)
        return isoOfDate(new Date(d.getFullYear(), d.getMonth(), d.getDate() + days))
    }
    /// The same day `by` months on, or the month's last if it is shorter.
    function monthsAfter(iso, by) {
        const d = dateOf(iso)
        const first = new Date(d.getFullYear(), d.getMonth() + by, 1)
        return isoOf(first.getFullYear(), first.getMonth(),
                     Math.min(d.getDate(), daysIn(first.getFullYear(), first.getMonth())))
    }

    /// Opens on the month of `isoDate` ("yyyy-MM-dd"), on that day, or on
    /// the nearest one that can be picked.
    function openAt(isoDate) {
        current = clamp(isoDate)
        showMonthOf(current)
        open()
        focusCurrent()
    }
    function showMonthOf(iso) {
        const d = dateOf(iso)
        year = d.getFullYear()
        month = d.getMonth()
    }
    /// The month before (-1) or after (+1), on the same day of it.
    function step(by) {
        const button = layout.Window.activeFocusItem
        current = clamp(monthsAfter(current || isoOf(year, month, 1), by))
        showMonthOf(current)
        // A month button that has just run out of months drops the focus.
        if (button && !button.enabled)
            focusCurrent()
    }
    /// The keyboard's day to `iso` (kept within the range), turning the month.
    function moveTo(iso) {
        const to = clamp(iso)
        showMonthOf(to)
        // Focused before it is current: the day left must not hold the focus
        // when it stops being a Tab stop.
        focusDay(to)
        current = to
    }
    function focusCurrent() { focusDay(current) }
    function focusDay(iso) {
        const cells = grid.children
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].objectName === "day_" + iso && cells[i].enabled) {
                cells[i].forceActiveFocus(focusReason())
                return
            }
        }
    }
    function pick(isoDate) {
        _picked = true
        close()
        picked(isoDate)
    }

    objectName: "datePicker"
    height: layout.implicitHeight + topPadding + bottomPadding

    ColumnLayout {
        id: layout
        width: picker.availableWidth
        spacing: Theme.gapS

        Keys.onPressed: (event) => {
            const at = picker.current || picker.isoOf(picker.year, picker.month, 1)
            let to = ""
            switch (event.key) {
            case Qt.Key_Left: to = picker.daysAfter(at, -1); break
            case Qt.Key_Right: to = picker.daysAfter(at, 1); break
            case Qt.Key_Up: to = picker.daysAfter(at, -7); break
            case Qt.Key_Down: to = picker.daysAfter(at, 7); break
            case Qt.Key_PageUp: to = picker.monthsAfter(at, -1); break
            case Qt.Key_PageDown: to = picker.monthsAfter(at, 1); break
            case Qt.Key_Home: to = picker.isoOf(picker.year, picker.month, 1); break
            case Qt.Key_End: to = picker.isoOf(picker.year, picker.month, picker.daysIn(picker.year, picker.month)); break
            // Enter on a day or a month button is the window's: it presses
            // the focused button as Space does.
            case Qt.Key_Escape:
                picker.byKeys = true
                event.accepted = true
                picker.close()
                return
            default:
                return
            }
            picker.byKeys = true
            picker.moveTo(to)
            event.accepted = true
        }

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
                // A day is a button: the mouse and Space press it; only the
                // keyboard's day is a Tab stop, the arrows move it.
                delegate: AbstractButton {
                    id: day
                    required property var modelData
                    readonly property string iso: picker.isoOf(modelData.year, modelData.month, modelData.day)
                    readonly property bool pickable: modelData.month === grid.month && iso >= picker.earliest
                                                     && iso <= picker.latest
                    readonly property bool isCurrent: iso === picker.current
                    objectName: "day_" + iso
                    width: grid.width / 7
                    height: implicitContentHeight + Theme.gapM
                    enabled: pickable
                    focusPolicy: isCurrent ? Qt.StrongFocus : Qt.NoFocus
                    text: modelData.day
                    opacity: modelData.month === grid.month ? 1 : 0
                    onClicked: picker.pick(day.iso)
                    // Picked by Space: the keyboard's place shows from here on.
                    Keys.onSpacePressed: (event) => {
                        picker.byKeys = true
                        event.accepted = false
                    }
                    contentItem: Label {
                        text: day.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: day.pickable ? Theme.textStrong : Theme.disabledFill
                        font.pixelSize: Theme.fontSmall
                        font.weight: day.isCurrent ? Font.Medium : Font.Normal
                    }
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: day.down ? Theme.primaryTintPressed
                                        : day.isCurrent && day.pickable ? Theme.primaryTint
                                                                        : day.hovered ? Theme.surfaceHover : Theme.transparent
                        FocusMark { shown: day.activeFocus && (day.visualFocus || picker.byKeys) }
                    }
                }
            }
        }
    }
}
