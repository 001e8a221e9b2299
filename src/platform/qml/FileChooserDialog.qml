pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Nestvale
import Nestvale.Core

// The app's own file chooser, for a session whose desktop offers none (a
// bare X server, CI): it fits a phone-wide window, speaks the app's
// language, and in a pick of several files every file ticked comes back, in
// the order ticked. A tap opens a folder or ticks a file; Backspace goes up.
Dialog {
    id: chooser
    objectName: "mediaFileDialog"
    property int requestId: 0
    /// Filters as "Label (*.jpg *.png)"; the first one applies at first.
    property var nameFilters: []
    property bool multiple: false
    /// The folder on view; it stays for the next pick.
    property url folder: MediaPicker.startFolder
    /// The files ticked, in the order ticked.
    property var chosen: []
    property int filterIndex: 0
    /// The name patterns of the chosen filter (all files without one).
    readonly property var globs: {
        const filter = String(nameFilters[filterIndex] ?? "")
        const open = filter.lastIndexOf("("), close = filter.lastIndexOf(")")
        const patterns = open >= 0 && close > open ? filter.slice(open + 1, close).split(" ").filter(p => p.length > 0)
                                                   : []
        return patterns.length > 0 ? patterns : ["*"]
    }

    function ask(id, title, filters, many) {
        requestId = id
        chooser.title = title
        nameFilters = filters
        filterIndex = 0
        multiple = many
        chosen = []
        open()
    }
    function closeFor(id) {
        if (id === requestId && visible)
            close()
    }
    function isChosen(url): bool {
        return chosen.some(u => String(u) === String(url))
    }
    /// Ticks or unticks a file in a pick of several; picks it alone otherwise.
    function choose(url) {
        if (!multiple)
            chosen = [url]
        else if (isChosen(url))
            chosen = chosen.filter(u => String(u) !== String(url))
        else
            chosen = chosen.concat([url])
    }
    function goUp() {
        if (String(files.parentFolder).length > 0)
            folder = files.parentFolder
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 0) - 2 * Theme.gapL, Theme.fileChooserMaxWidth)
    height: (parent ? parent.height : 0) - 2 * Theme.gapXl
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // Gone at once when answered, so that the page takes the next tap.
    exit: Transition {}
    padding: 0
    topPadding: 0
    bottomPadding: 0

    onAccepted: MediaPicker.answer(chooser.requestId, chooser.chosen)
    onRejected: MediaPicker.answer(chooser.requestId, [])

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusMedium
    }

    header: ColumnLayout {
        spacing: Theme.gapXs
        Label {
            objectName: "chooserTitle"
            text: chooser.title
            visible: text.length > 0
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.fontBody
            font.bold: true
            color: Theme.textStrong
            Layout.fillWidth: true
            Layout.leftMargin: Theme.gapXl
            Layout.rightMargin: Theme.gapXl
            Layout.topMargin: Theme.gapL
        }
        RowLayout {
            spacing: Theme.gapXs
            Layout.fillWidth: true
            Layout.leftMargin: Theme.gapS
            Layout.rightMargin: Theme.gapL
            ToolButton {
                objectName: "chooserUp"
                enabled: String(files.parentFolder).length > 0
                onClicked: chooser.goUp()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("file_chooser_up")
                Accessible.name: qsTr("file_chooser_up")
                contentItem: Icon {
                    name: "arrow_upward"
                    color: parent.enabled ? Theme.textStrong : Theme.greyLight
                }
            }
            Label {
                objectName: "chooserFolder"
                // The folder's path, its own name kept when it must be cut.
                text: decodeURIComponent(String(chooser.folder).replace(/^file:\/\//, ""))
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                color: Theme.textMuted
                font.pixelSize: Theme.fontSmall
                Layout.fillWidth: true
            }
        }
        Rectangle {
            color: Theme.cardBorder
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.hairline
        }
    }

    ListView {
        id: list
        objectName: "chooserList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Backspace || (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier))) {
                chooser.goUp()
                event.accepted = true
            }
        }
        model: FolderListModel {
            id: files
            folder: chooser.folder
            nameFilters: chooser.globs
            caseSensitive: false
            showDirsFirst: true
            showHidden: false
            showDotAndDotDot: false
        }
        delegate: TapDelegate {
            id: entry
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            required property var fileSize
            required property date fileModified
            readonly property bool ticked: !entry.fileIsDir && chooser.isChosen(entry.fileUrl)
            objectName: "chooserEntry_" + entry.fileName
            width: ListView.view ? ListView.view.width : 0
            highlighted: ticked
            leftPadding: Theme.gapL
            rightPadding: Theme.gapL
            onClicked: {
                if (entry.fileIsDir)
                    chooser.folder = entry.fileUrl
                else
                    chooser.choose(entry.fileUrl)
            }
            onDoubleClicked: if (!entry.fileIsDir && !chooser.multiple) chooser.accept()
            contentItem: RowLayout {
                spacing: Theme.gapM
                CheckBox {
                    objectName: "chooserTick"
                    visible: chooser.multiple && !entry.fileIsDir
                    // The row takes the tap and the keyboard for it.
                    focusPolicy: Qt.NoFocus
                    checked: entry.ticked
                    onClicked: chooser.choose(entry.fileUrl)
                    padding: 0
                }
                Icon {
                    name: entry.fileIsDir ? "folder" : "insert_drive_file"
                    color: entry.fileIsDir ? Theme.primary : Theme.grey
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        text: entry.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: Theme.textStrong
                        font.pixelSize: Theme.fontBody
                        Layout.fillWidth: true
                    }
                    // Size and date on one line of their own, in the app's language.
                    Label {
                        objectName: "chooserDetails"
                        visible: !entry.fileIsDir
                        text: {
                            const locale = Qt.locale(I18n.locale)
                            return locale.formattedDataSize(entry.fileSize) + "  ·  "
                                    + entry.fileModified.toLocaleString(locale, Locale.ShortFormat)
                        }
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.grey
                        font.pixelSize: Theme.fontCaption
                        Layout.fillWidth: true
                    }
                }
                Icon {
                    visible: entry.fileIsDir
                    name: "chevron_right"
                    color: Theme.grey
                }
            }
        }

        Label {
            objectName: "chooserEmpty"
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.gapXl
            visible: files.status === FolderListModel.Ready && files.count === 0
            text: qsTr("file_chooser_empty")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.grey
            font.pixelSize: Theme.fontSmall
        }
    }

    footer: ColumnLayout {
        spacing: 0
        Rectangle {
            color: Theme.cardBorder
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.hairline
        }
        // A choice of filters only where there is one to make.
        RowLayout {
            visible: chooser.nameFilters.length > 1
            spacing: Theme.gapS
            Layout.fillWidth: true
            Layout.leftMargin: Theme.gapXl
            Layout.rightMargin: Theme.gapL
            Layout.topMargin: Theme.gapS
            Label {
                text: qsTr("file_chooser_file_type")
                textFormat: Text.PlainText
                color: Theme.textMuted
            }
            ComboBox {
                objectName: "chooserFilter"
                model: chooser.nameFilters
                currentIndex: chooser.filterIndex
                onActivated: (index) => chooser.filterIndex = index
                Layout.fillWidth: true
            }
        }
        DialogActions {
            cancelText: qsTr("cancel")
            confirmText: chooser.multiple && chooser.chosen.length > 0
                         ? I18n.fill(qsTr("file_chooser_open_count"), { count: chooser.chosen.length })
                         : qsTr("file_chooser_open")
            confirmEnabled: chooser.chosen.length > 0
            cancelName: "chooserCancel"
            confirmName: "chooserOpen"
            onCancelClicked: chooser.reject()
            onConfirmClicked: chooser.accept()
            Layout.fillWidth: true
        }
    }
}
