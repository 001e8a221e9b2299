import QtQuick
import QtQuick.Dialogs
import Nestvale.Core

// Opens the file dialog that MediaPicker asks for and hands back the files
// chosen (none when cancelled).
Item {
    id: layer
    property int requestId: 0

    FileDialog {
        id: dialog
        objectName: "mediaFileDialog"
        // Followed, not found once: the layer may join its window late.
        parentWindow: layer.Window.window
        onAccepted: MediaPicker.answer(layer.requestId, dialog.selectedFiles)
        onRejected: MediaPicker.answer(layer.requestId, [])
    }

    Connections {
        target: MediaPicker
        function onPickRequested(id, title, nameFilters, multiple) {
            layer.requestId = id
            dialog.title = title
            dialog.nameFilters = nameFilters
            dialog.fileMode = multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
            dialog.open()
        }
        function onPickClosed(id) {
            if (id === layer.requestId && dialog.visible)
                dialog.close()
        }
    }
}
