import QtQuick
import Nestvale.Core

// Opens the file dialog that MediaPicker asks for and hands back the files
// chosen (none when cancelled). The dialog is built at the first request
// and kept for the next ones.
Item {
    id: layer

    Loader {
        id: dialog
        active: false
        source: "MediaFileDialog.qml"
        // Followed, not found once: the layer may join its window late.
        onLoaded: item.parentWindow = Qt.binding(() => layer.Window.window)
    }

    Connections {
        target: MediaPicker
        function onPickRequested(id, title, nameFilters, multiple) {
            dialog.active = true
            const picker = dialog.item as MediaFileDialog
            picker.ask(id, title, nameFilters, multiple)
        }
        function onPickClosed(id) {
            const picker = dialog.item as MediaFileDialog
            if (picker)
                picker.closeFor(id)
        }
    }
}
