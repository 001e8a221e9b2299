import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// Picks a date between `earliest` and `latest` ("yyyy-MM-dd" texts).
AppDialog {
    id: root
    property string earliest
    property string latest
    signal chosen(string isoDate)

    function openAt(isoDate) {
        const parts = isoDate.split("-")
        year.value = Number(parts[0])
        month.value = Number(parts[1])
        day.value = Number(parts[2])
        open()
    }
    function pad(n) {
        return (n < 10 ? "0" : "") + n
    }
    readonly property string picked: year.value + "-" + pad(month.value) + "-" + pad(day.value)

    parent: Overlay.overlay
    title: qsTr("date_of_birth")
    onAccepted: {
        if (picked >= earliest && picked <= latest)
            chosen(picked)
    }

    // Year, month and day one under another: three fields side by side
    // are wider than a dialog grows.
    ColumnLayout {
        spacing: Theme.gapS
        Layout.alignment: Qt.AlignHCenter
        SpinBox {
            id: year
            objectName: "birthYear"
            from: Number(root.earliest.substring(0, 4))
            to: Number(root.latest.substring(0, 4))
            editable: true
            textFromValue: value => String(value)
        }
        SpinBox {
            id: month
            objectName: "birthMonth"
            from: 1
            to: 12
        }
        SpinBox {
            id: day
            objectName: "birthDay"
            from: 1
            to: new Date(year.value, month.value, 0).getDate()
        }
    }
    footer: DialogActions {
        cancelText: qsTr("cancel")
        confirmText: qsTr("confirm")
        cancelName: "birthCancel"
        confirmName: "birthConfirm"
        onCancelClicked: root.reject()
        onConfirmClicked: root.accept()
    }
}
