import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The kit's time picker: hour and minute wheels, confirmed by OK. OK emits
// `picked` with "HH:mm"; Cancel, Escape or a tap outside emit `dismissed`.
Popup {
    id: picker
    property bool _picked: false
    signal picked(string time)
    signal dismissed()

    function pad(n) { return (n < 10 ? "0" : "") + n }
    /// Opens with the wheels at `time` ("HH:mm").
    function openAt(time) {
        const parts = time.split(":")
        hours.currentIndex = parseInt(parts[0])
        minutes.currentIndex = parseInt(parts[1])
        _picked = false
        open()
    }
    function accept() {
        _picked = true
        close()
        picked(pad(hours.currentIndex) + ":" + pad(minutes.currentIndex))
    }

    objectName: "timePicker"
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

    component Wheel: Tumbler {
        id: wheel
        visibleItemCount: 5
        Layout.preferredHeight: 5 * Theme.pickerRowHeight
        Layout.preferredWidth: Theme.fabSize
        /// One step up (-1) or down (+1), round the wheel.
        function step(by) {
            wheel.currentIndex = (wheel.currentIndex + by + wheel.count) % wheel.count
        }
        // On a desktop the wheel turns with the mouse wheel, besides dragging.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => wheel.step(event.angleDelta.y < 0 ? 1 : -1)
        }
        delegate: Component {
            Label {
                id: wheelLabel
                required property int index
                required property int modelData
                text: (wheelLabel.modelData < 10 ? "0" : "") + wheelLabel.modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.fontLarge
                opacity: 1.0 - Math.abs(wheelLabel.Tumbler.displacement) / 3
            }
        }
    }

    ColumnLayout {
        id: layout
        width: picker.availableWidth
        spacing: Theme.gapS
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.gapS
            Wheel {
                id: hours
                objectName: "hourWheel"
                model: 24
            }
            Label {
                text: ":"
                font.pixelSize: Theme.fontLarge
            }
            Wheel {
                id: minutes
                objectName: "minuteWheel"
                model: 60
            }
        }
        DialogActions {
            Layout.fillWidth: true
            cancelText: qsTr("cancel")
            confirmText: qsTr("confirm")
            cancelName: "timeCancel"
            confirmName: "timeOk"
            onCancelClicked: picker.close()
            onConfirmClicked: picker.accept()
        }
    }
}
