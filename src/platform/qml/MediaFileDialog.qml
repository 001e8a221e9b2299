import QtQuick
import QtQuick.Dialogs
import Nestvale.Core

// The file dialog of MediaPickerLayer, in a file of its own so that the
// dialog module loads only when something first asks for files.
FileDialog {
    id: dialog
    objectName: "mediaFileDialog"
    property int requestId: 0

    onAccepted: MediaPicker.answer(dialog.requestId, dialog.selectedFiles)
    onRejected: MediaPicker.answer(dialog.requestId, [])

    function ask(id, title, nameFilters, multiple) {
        requestId = id
        dialog.title = title
        dialog.nameFilters = nameFilters
        fileMode = multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
        open()
    }
    function closeFor(id) {
        if (id === requestId && visible)
            close()
    }
}
