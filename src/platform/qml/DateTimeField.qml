import QtQuick
import Nestvale

// A read-only date-time field of a form: a tap (or Enter, Space) opens the
// kit's date picker and then its time picker; both chosen writes
// "yyyy-MM-ddTHH:mm" (local, to the minute) through `picked`. Dismissing
// either picker leaves the field as it was. Either gives the focus back to
// the field when it closes, with the ring when it was used by keys.
FormTextField {
    id: root
    /// The first and last day that can be picked ("yyyy-MM-dd").
    property string earliest
    property string latest
    /// Where the date picker opens ("yyyy-MM-dd") and the time picker
    /// starts ("HH:mm").
    property string initialDate: earliest
    property string initialTime: "00:00"
    property string _date
    signal picked(string dateTime)

    function openPicker() {
        datePicker.openAt(root.initialDate)
    }

    field.readOnly: true
    field.Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            datePicker.byKeys = true
            root.openPicker()
            event.accepted = true
        }
    }
    // The icon is where many look to tap: it lies in the field, whose tap
    // (and Enter, Space) opens the picker.
    field.rightPadding: Theme.fieldPadding + Theme.iconM + Theme.gapS
    Icon {
        objectName: "dateTimeIcon"
        parent: root.field
        anchors.right: parent.right
        anchors.rightMargin: Theme.fieldPadding
        anchors.verticalCenter: parent.verticalCenter
        name: "calendar_today"
        size: Theme.iconM
        color: Theme.textMuted
    }

    MouseArea {
        objectName: "dateTimeTapArea"
        parent: root.field
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.field.forceActiveFocus()
            root.openPicker()
        }
    }

    DatePickerPopup {
        id: datePicker
        earliest: root.earliest
        latest: root.latest
        opener: root.field
        onPicked: (isoDate) => {
            root._date = isoDate
            timePicker.byKeys = datePicker.byKeys
            timePicker.openAt(root.initialTime)
        }
    }
    TimePickerPopup {
        id: timePicker
        opener: root.field
        onPicked: (time) => root.picked(root._date + "T" + time)
    }
}
