pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The info categories as chips, three a row; choosing another one reports
// its position and closes the dialog.
AppDialog {
    id: dialog
    /// Maps with id and name.
    property var categories: []
    property int selectedIndex: -1
    signal chosen(int index)

    objectName: "categoryDialog"
    title: qsTr("please_select_category")
    parent: Overlay.overlay

    GridLayout {
        Layout.fillWidth: true
        columns: 3
        rowSpacing: Theme.gapS
        columnSpacing: Theme.gapS
        Repeater {
            model: dialog.categories
            delegate: ChoiceChip {
                id: chip
                required property int index
                required property var modelData
                objectName: "categoryChip_" + chip.index
                text: chip.modelData.name
                selected: chip.index === dialog.selectedIndex
                // Three equal columns, whatever the names' lengths: the
                // room is shared out in proportion to equal preferred widths.
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: width / 2.5
                onClicked: {
                    if (chip.selected)
                        return
                    dialog.chosen(chip.index)
                    dialog.close()
                }
            }
        }
    }
    footer: DialogActions {
        confirmText: qsTr("close")
        confirmName: "categoryDialogClose"
        onConfirmClicked: dialog.close()
    }
}
