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
// By keyboard the list is one stop with a place of its own: the arrows,
// Home, End and Page Up/Down move it, typed letters jump to a name, Space
// does what a tap does, and Enter opens a folder or opens the file (see
// `activate`). The path field above it goes to a typed folder or file.
Dialog {
    id: chooser
    objectName: "mediaFileDialog"
    property int requestId: 0
    /// Filters as "Label (*.jpg *.png)"; the first one applies at first.
    property var nameFilters: []
    property bool multiple: false
    /// The folder on view; it stays for the next pick.
    property url folder: MediaPicker.startFolder
    /// The folder's path as the field shows it.
    function folderPath(): string {
        return decodeURIComponent(String(folder).replace(/^file:\/\//, ""))
    }
    /// The files ticked, in the order ticked.
    property var chosen: []
    property int filterIndex: 0
    /// The keyboard's place in the list: its row, and the entry on it, by
    /// which the place is found again when the listing changes on disk.
    property int place: 0
    property url placeUrl
    /// The place is drawn while the keyboard works the list, not after a tap.
    property bool placeShown: true
    /// The entry the place goes to once the next folder has been read.
    property url placeAfterLoad
    /// Why the typed path was not followed; empty when it was.
    property string pathError
    /// The name patterns of the chosen filter (all files without one).
    readonly property var globs: {
        const filter = String(nameFilters[filterIndex] ?? "")
        const open = filter.lastIndexOf("("), close = filter.lastIndexOf(")")
        const patterns = open >= 0 && close > open ? filter.slice(open + 1, close).split(" ").filter(p => p.length > 0)
                                                   : []
        return patterns.length > 0 ? patterns : ["*"]
    }

    // A row's picture: a picture file's thumbnail, made off the interface
    // thread and kept for the folder; the kind's icon until it comes, and
    // where the picture cannot be read.
    component FilePreview: Item {
        id: preview
        required property url fileUrl
        required property date modified
        required property bool folder
        readonly property string kind: folder ? "folder" : FileThumbnails.kindOf(fileUrl)
        readonly property bool thumbnailShown: thumbnail.status === Image.Ready && thumbnail.implicitWidth > 0
        Layout.preferredWidth: Theme.iconXxl
        Layout.preferredHeight: Theme.iconXxl
        Icon {
            objectName: "chooserKind"
            anchors.centerIn: parent
            visible: !preview.thumbnailShown
            name: preview.kind === "folder" ? "folder"
                  : preview.kind === "picture" ? "image"
                  : preview.kind === "video" ? "movie" : "insert_drive_file"
            color: preview.kind === "folder" ? Theme.primary : Theme.grey
        }
        Image {
            id: thumbnail
            objectName: "chooserThumbnail"
            anchors.fill: parent
            visible: preview.thumbnailShown
            source: preview.kind === "picture" ? FileThumbnails.source(preview.fileUrl, preview.modified) : ""
            sourceSize.width: Theme.iconXxl
            sourceSize.height: Theme.iconXxl
            asynchronous: true
            // The thumbnails keep their own, per folder.
            cache: false
            fillMode: Image.PreserveAspectCrop
            clip: true
        }
    }

    function ask(id, title, filters, many) {
        requestId = id
        chooser.title = title
        nameFilters = filters
        filterIndex = 0
        multiple = many
        chosen = []
        // The last folder stays for the run, as long as it is still there.
        if (MediaPicker.locatePath("", folder).kind !== "folder")
            folder = MediaPicker.startFolder
        pathError = ""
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
    /// Opens a folder, with the place on `entry` once it is read (on its first entry without one).
    function openFolder(url, entry) {
        if (String(url) === String(folder)) {
            if (entry) {
                placeUrl = entry
                findPlace()
            }
            return
        }
        placeAfterLoad = entry ?? ""
        folder = url
    }
    function goUp() {
        // The place lands on the folder just left, where the user was.
        if (String(files.parentFolder).length > 0)
            openFolder(files.parentFolder, folder)
    }
    onFolderChanged: {
        place = 0
        placeUrl = placeAfterLoad
        placeAfterLoad = ""
        pathError = ""
        pathField.showFolder()
    }
    function entryUrl(index: int): url {
        return files.get(index, "fileUrl")
    }
    function isFolderAt(index: int): bool {
        return files.get(index, "fileIsDir") === true
    }
    /// Moves the keyboard's place to the row, kept in view.
    function moveTo(index: int) {
        if (files.count === 0)
            return
        place = Math.max(0, Math.min(files.count - 1, index))
        placeUrl = entryUrl(place)
        list.positionViewAtIndex(place, ListView.Contain)
    }
    /// After the listing changed: the same entry by its address, else the
    /// row nearest to where it was.
    function findPlace() {
        if (files.count === 0)
            return
        const at = String(placeUrl).length > 0 ? files.indexOf(placeUrl) : -1
        moveTo(at >= 0 ? at : place)
    }
    /// A tap or Space on an entry: a folder opens, a file is ticked or unticked.
    function tap(index: int) {
        if (isFolderAt(index))
            openFolder(entryUrl(index))
        else
            choose(entryUrl(index))
    }
    /// Enter on an entry: a folder opens; a file is opened together with
    /// those ticked before it (it is ticked first if it was not), as Enter
    /// on a file opens it in a desktop's chooser. Space ticks without opening.
    function activate(index: int) {
        if (index < 0 || index >= files.count)
            return
        if (isFolderAt(index))
            openFolder(entryUrl(index))
        else
            openFile(entryUrl(index))
    }
    function openFile(url) {
        if (!isChosen(url))
            choose(url)
        accept()
    }

    // Type-ahead: the letters typed within a second make one prefix; the
    // same letter again goes on to the next name that starts with it.
    property string typed
    Timer {
        id: typedPause
        interval: 1000
        onTriggered: chooser.typed = ""
    }
    function endTypeAhead() {
        typedPause.stop()
        typed = ""
    }
    function typeAhead(text: string) {
        let from = chooser.place
        if (!typedPause.running || chooser.typed === text) {
            chooser.typed = text
            from = chooser.place + 1
        } else {
            chooser.typed += text
        }
        typedPause.restart()
        const prefix = chooser.typed.toLocaleLowerCase()
        for (let step = 0; step < files.count; ++step) {
            const index = (from + step) % files.count
            if (String(files.get(index, "fileName")).toLocaleLowerCase().startsWith(prefix)) {
                moveTo(index)
                return
            }
        }
    }
    /// Whether a file's name passes the chosen filter's patterns.
    function passesFilter(url): bool {
        const name = decodeURIComponent(String(url).replace(/.*\//, "")).toLowerCase()
        return globs.some(glob => {
            const pattern = glob.toLowerCase().replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*").replace(/\?/g, ".")
            return new RegExp("^" + pattern + "$").test(name)
        })
    }
    /// Enter in the path field: a folder opens, a file is opened as Enter
    /// on its entry would; anything else is told and changes nothing.
    function followPath(text: string) {
        const found = MediaPicker.locatePath(text, folder)
        const kind = found.kind, url = found.url
        if (kind === "folder") {
            openFolder(url)
            pathField.showFolder()
            list.forceActiveFocus(Qt.TabFocusReason)
        } else if (kind === "file" && passesFilter(url)) {
            openFolder(MediaPicker.locatePath("..", url).url, url)
            openFile(url)
        } else {
            pathError = kind === "file" ? qsTr("file_chooser_wrong_type") : qsTr("file_chooser_no_such_path")
        }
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

    onOpened: {
        placeShown = true
        list.forceActiveFocus()
    }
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
            // The folder's path, which may be typed over: Enter goes there.
            TextField {
                id: pathField
                objectName: "chooserPath"
                /// Shows the folder on view, its own name in sight when the path is long.
                function showFolder() {
                    text = chooser.folderPath()
                    cursorPosition = text.length
                }
                Component.onCompleted: showFolder()
                placeholderText: qsTr("file_chooser_path")
                Accessible.name: qsTr("file_chooser_path")
                color: Theme.textMuted
                font.pixelSize: Theme.fontSmall
                selectByMouse: true
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: chooser.pathError = ""
                onActiveFocusChanged: if (activeFocus && focusReason !== Qt.MouseFocusReason) selectAll()
                onAccepted: if (text.trim().length > 0) chooser.followPath(text)
                // Escape first puts back the folder's path; a second one closes the dialog.
                Keys.onEscapePressed: (event) => {
                    event.accepted = text !== chooser.folderPath() || chooser.pathError.length > 0
                    if (event.accepted) {
                        chooser.pathError = ""
                        showFolder()
                    }
                }
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "chooserPathError"
            visible: text.length > 0
            text: chooser.pathError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.fontCaption
            Layout.fillWidth: true
            Layout.leftMargin: Theme.gapXl
            Layout.rightMargin: Theme.gapXl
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
        // One Tab stop; the keys below move the place inside it. No row is
        // current, so the focus stays on the list rather than passing to a
        // row, which would take Space and Enter as a tap.
        activeFocusOnTab: true
        keyNavigationEnabled: false
        currentIndex: -1
        ScrollBar.vertical: AppScrollBar {}
        /// Rows of one screenful, for Page Up and Page Down.
        readonly property int pageRows: Math.max(1, Math.floor(height / Theme.rowHeight) - 1)
        onActiveFocusChanged: if (activeFocus) chooser.placeShown = true
        Keys.onPressed: (event) => {
            chooser.placeShown = true
            const plain = (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) === 0
            // Letters go on with the name typed so far; any other key ends it.
            const letters = plain && /^[^\x00-\x20\x7f]+$/.test(event.text) && event.text !== "/" && event.text !== "~"
            if (!letters)
                chooser.endTypeAhead()
            event.accepted = true
            if (event.key === Qt.Key_Backspace || (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)))
                chooser.goUp()
            else if (!plain)
                event.accepted = false
            else if (event.key === Qt.Key_Down)
                chooser.moveTo(chooser.place + 1)
            else if (event.key === Qt.Key_Up)
                chooser.moveTo(chooser.place - 1)
            else if (event.key === Qt.Key_Home)
                chooser.moveTo(0)
            else if (event.key === Qt.Key_End)
                chooser.moveTo(files.count - 1)
            else if (event.key === Qt.Key_PageDown)
                chooser.moveTo(chooser.place + pageRows)
            else if (event.key === Qt.Key_PageUp)
                chooser.moveTo(chooser.place - pageRows)
            else if (event.key === Qt.Key_Space && files.count > 0)
                chooser.tap(chooser.place)
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                chooser.activate(chooser.place)
            else if (event.text === "/" || event.text === "~") {
                // A path starts: it goes on in the path field.
                pathField.forceActiveFocus(Qt.ShortcutFocusReason)
                pathField.text = event.text
            } else if (letters)
                chooser.typeAhead(event.text)
            else
                event.accepted = false
        }
        model: FolderListModel {
            id: files
            folder: chooser.folder
            nameFilters: chooser.globs
            caseSensitive: false
            sortCaseSensitive: false
            showDirsFirst: true
            showHidden: false
            showDotAndDotDot: false
        }
        // The listing is read again whenever the folder changes on disk: the
        // place stays on its entry.
        Connections {
            target: files
            function onCountChanged() { listingChanged.restart() }
            function onDataChanged() { listingChanged.restart() }
        }
        Timer {
            id: listingChanged
            interval: 0
            onTriggered: chooser.findPlace()
        }
        delegate: TapDelegate {
            id: entry
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            required property var fileSize
            required property date fileModified
            readonly property bool ticked: !entry.fileIsDir && chooser.isChosen(entry.fileUrl)
            required property int index
            objectName: "chooserEntry_" + entry.fileName
            width: ListView.view ? ListView.view.width : 0
            highlighted: ticked
            leftPadding: Theme.gapL
            rightPadding: Theme.gapL
            // The list takes the keyboard for its rows.
            focusPolicy: Qt.NoFocus
            onClicked: {
                chooser.moveTo(entry.index)
                list.forceActiveFocus(Qt.MouseFocusReason)
                chooser.placeShown = false
                chooser.tap(entry.index)
            }
            // The keyboard's place, drawn inside the row: the list clips what lies outside.
            FocusMark {
                objectName: "chooserPlace"
                shown: list.activeFocus && chooser.placeShown && chooser.place === entry.index
                anchors.margins: Theme.hairline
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
                FilePreview {
                    fileUrl: entry.fileUrl
                    modified: entry.fileModified
                    folder: entry.fileIsDir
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
