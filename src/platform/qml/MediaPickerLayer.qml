import QtQuick
import Nestvale.Core

// Opens the file dialog that MediaPicker asks for and hands back the files
// chosen (none when cancelled): the desktop's own chooser where the desktop
// offers one, else the app's own. The dialog is built at the first request
// and kept for the next ones.
Item {
    id: layer

    Loader {
        id: dialog
        active: false
        source: MediaPicker.desktopChooser ? "MediaFileDialog.qml" : "FileChooserDialog.qml"
        // Followed, not found once: the layer may join its window late.
        onLoaded: {
            const desktops = dialog.item as MediaFileDialog
            if (desktops)
                desktops.parentWindow = Qt.binding(() => layer.Window.window)
        }
    }

    Connections {
        target: MediaPicker
        function onPickRequested(id, title, nameFilters, multiple) {
            dialog.active = true
            const desktops = dialog.item as MediaFileDialog
            const own = dialog.item as FileChooserDialog
            if (desktops)
                desktops.ask(id, title, nameFilters, multiple)
            else if (own)
                own.ask(id, title, nameFilters, multiple)
        }
        function onPickClosed(id) {
            const desktops = dialog.item as MediaFileDialog
            const own = dialog.item as FileChooserDialog
            if (desktops)
                desktops.closeFor(id)
            else if (own)
                own.closeFor(id)
        }
    }
}
