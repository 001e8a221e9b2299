import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The kit's time picker: hour and minute wheels, confirmed by OK. OK emits
// `picked` with "HH:mm"; Cancel, Escape or a tap outside emit `dismissed`.
// By keys: Up and Down turn the focused wheel, typed digits set it ("2",
// "0" for 20), Left and Right (or Tab) go between the wheels and the
// actions; Enter confirms, Escape closes.
PickerPopup {
    id: picker
    signal picked(string time)

    function pad(n) { return (n < 10 ? "0" : "") + n }
    /// Opens with the wheels at `time` ("HH:mm"), the hours focused.
    function openAt(time) {
        const parts = time.split(":")
        hours.currentIndex = parseInt(parts[0])
        minutes.currentIndex = parseInt(parts[1])
        open()
        hours.forceActiveFocus(focusReason())
    }
    function accept() {
        _picked = true
        close()
        picked(pad(hours.currentIndex) + ":" + pad(minutes.currentIndex))
    }

    objectName: "timePicker"
    height: layout.implicitHeight + topPadding + bottomPadding

    component Wheel: Tumbler {
        id: wheel
        /// Show the keyboard's ring while focused, whatever brought the focus.
        property bool keysShown: false
        /// The first of two typed digits; the second may follow while the
        /// pause runs.
        property int _firstDigit: 0
        /// A key turned or set the wheel.
        signal keyUsed()
        visibleItemCount: 5
        focusPolicy: Qt.StrongFocus
        Layout.preferredHeight: 5 * Theme.pickerRowHeight
        Layout.preferredWidth: Theme.fabSize
        /// One step up (-1) or down (+1), round the wheel.
        function step(by) {
            secondDigitPause.stop()
            wheel.currentIndex = (wheel.currentIndex + by + wheel.count) % wheel.count
        }
        /// A typed digit: with the one typed just before it, a two-digit
        /// value if the wheel has it; otherwise the digit alone.
        function type(digit) {
            const both = wheel._firstDigit * 10 + digit
            if (secondDigitPause.running && both < wheel.count) {
                wheel.currentIndex = both
                secondDigitPause.stop()
                return
            }
            if (digit < wheel.count)
                wheel.currentIndex = digit
            wheel._firstDigit = digit
            secondDigitPause.restart()
        }
        Timer {
            id: secondDigitPause
            interval: 1000
        }
        // A digit typed before the wheel was left starts nothing on coming back.
        onActiveFocusChanged: secondDigitPause.stop()
        // Its own handling of Up and Down animates, skips repeats and lets
        // the key on; these set the value at once.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                wheel.step(event.key === Qt.Key_Up ? -1 : 1)
            else if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9)
                wheel.type(event.key - Qt.Key_0)
            else
                return
            event.accepted = true
            wheel.keyUsed()
        }
        // On a desktop the wheel turns with the mouse wheel, besides dragging.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => wheel.step(event.angleDelta.y < 0 ? 1 : -1)
        }
        FocusMark { shown: wheel.activeFocus && (wheel.visualFocus || wheel.keysShown) }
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

        Keys.onPressed: (event) => {
            const key = event.key
            const digit = key >= Qt.Key_0 && key <= Qt.Key_9
            if (key !== Qt.Key_Left && key !== Qt.Key_Right && key !== Qt.Key_Return && key !== Qt.Key_Enter
                    && key !== Qt.Key_Escape && !digit)
                return
            event.accepted = true
            picker.byKeys = true
            if (key === Qt.Key_Left || key === Qt.Key_Right) {
                // As Shift+Tab and Tab: hours, minutes, the actions.
                const at = layout.Window.activeFocusItem
                const next = at ? at.nextItemInFocusChain(key === Qt.Key_Right) : hours
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
            } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
                // On a wheel Enter confirms (on an action the window presses it).
                picker.accept()
            } else if (key === Qt.Key_Escape) {
                picker.close()
            }
            // A digit on an action sets nothing, and goes nowhere else.
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.gapS
            Wheel {
                id: hours
                objectName: "hourWheel"
                model: 24
                keysShown: picker.byKeys
                onKeyUsed: picker.byKeys = true
            }
            Label {
                text: ":"
                font.pixelSize: Theme.fontLarge
            }
            Wheel {
                id: minutes
                objectName: "minuteWheel"
                model: 60
                keysShown: picker.byKeys
                onKeyUsed: picker.byKeys = true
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
