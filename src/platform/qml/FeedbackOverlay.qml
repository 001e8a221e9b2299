import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Shows what the Feedback service asks for: one snackbar at a time, and
// confirmation dialogs and bottom sheets that answer through Feedback.answer.
Item {
    id: overlay

    // --- snackbar -----------------------------------------------------------
    // In the window's overlay, above any dialog or sheet and its dim.
    Rectangle {
        id: snackbar
        objectName: "snackbar"
        parent: Overlay.overlay
        readonly property bool atBottom: Feedback.snackbarPlace === Feedback.Bottom
        readonly property bool error: Feedback.snackbarStyle === Feedback.Error
        anchors.horizontalCenter: parent.horizontalCenter
        y: atBottom ? parent.height - height - Theme.gapXl : Theme.gapXl
        width: Math.min(parent.width - 2 * Theme.gapL, Theme.snackbarMaxWidth)
        height: snackColumn.implicitHeight + 2 * Theme.gapM
        radius: Theme.radiusSmall
        color: error ? Theme.error : Theme.inverseSurface
        opacity: Feedback.snackbarVisible ? 1 : 0
        visible: opacity > 0
        z: 1000
        Behavior on opacity { NumberAnimation { duration: 150 } }
        // It takes no input: a tap on it reaches what lies below, such as
        // the back arrow of the app bar it covers for a moment.

        ColumnLayout {
            id: snackColumn
            anchors.fill: parent
            anchors.margins: Theme.gapM
            spacing: Theme.gapXxs
            Label {
                text: Feedback.snackbarTitle
                textFormat: Text.PlainText
                color: Theme.inverseTitle
                font.bold: true
                visible: text.length > 0
                Layout.fillWidth: true
            }
            Label {
                text: Feedback.snackbarMessage
                textFormat: Text.PlainText
                color: snackbar.error ? Theme.inverseTitle : Theme.inverseText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    // --- dialogs and sheets ---------------------------------------------------
    Component {
        id: dialogComponent
        AppDialog {
            id: dlg
            property int requestId
            property string bodyText
            property string cancelText
            property string confirmText
            property bool answered: false
            property bool dismissible: true
            property int tone: Feedback.Neutral
            property bool raisedConfirm: false
            property bool irreversible: false
            closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
            Label {
                objectName: "dialogText"
                text: dlg.bodyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            footer: DialogActions {
                id: dlgActions
                cancelText: dlg.cancelText
                confirmText: dlg.confirmText
                destructive: dlg.tone === Feedback.Destructive
                caution: dlg.tone === Feedback.Caution
                raisedConfirm: dlg.raisedConfirm
                irreversible: dlg.irreversible
                confirmName: "dialogConfirm"
                cancelName: "dialogCancel"
                // The cancel action answers false; Escape and a tap beside
                // the dialog reject it too, but answer nothing.
                onCancelClicked: { dlg.finish(false); dlg.reject() }
                onConfirmClicked: dlg.accept()
            }
            function finish(value) {
                if (answered) return
                answered = true
                Feedback.answer(requestId, value)
            }
            onAccepted: finish(true)
            onRejected: finish(null)
            // Enter answers at once; a body long enough to scroll keeps the
            // keys for its scrolling until Tab moves on to the actions.
            onOpened: {
                if (dlg.bodyView.contentHeight <= dlg.bodyView.height + 1)
                    dlgActions.takeFocus()
            }
            onClosed: { finish(null); destroy() }
            Component.onCompleted: open()
        }
    }

    Component {
        id: promptComponent
        AppDialog {
            id: prompt
            objectName: "promptDialog"
            property int requestId
            property string hint
            property string cancelText
            property string confirmText
            property bool destructive: false
            property bool answered: false
            property bool dismissible: true
            /// One line, whose Enter confirms, instead of a growing area.
            property bool singleLine: false
            /// Set: confirming an empty text shows this snackbar and stays open.
            property string emptyTitle
            property string emptyText
            /// The field's text, as typed.
            readonly property string typed: singleLine ? promptLine.text : promptArea.text
            closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
            LimitedTextArea {
                id: promptArea
                objectName: prompt.singleLine ? "" : "promptField"
                visible: !prompt.singleLine
                placeholderText: prompt.hint
                wrapMode: TextEdit.Wrap
                // Three lines before it grows.
                implicitHeight: Math.max(contentHeight, 3 * font.pixelSize * 1.4) + topPadding + bottomPadding
                focus: !prompt.singleLine
                Layout.fillWidth: true
                // The caret stays on view as the text grows past the dialog.
                onCursorRectangleChanged: if (activeFocus) prompt.showCaret()
            }
            FormTextField {
                id: promptLine
                field.objectName: prompt.singleLine ? "promptField" : ""
                visible: prompt.singleLine
                placeholderText: prompt.hint
                field.focus: prompt.singleLine
                Layout.fillWidth: true
                onAccepted: prompt.confirm()
            }
            function showCaret() {
                const view = prompt.bodyView
                const caret = promptArea.mapToItem(view.contentItem, promptArea.cursorRectangle)
                if (caret.y < view.contentY)
                    view.contentY = caret.y
                else if (caret.y + caret.height > view.contentY + view.height)
                    view.contentY = caret.y + caret.height - view.height
            }
            footer: DialogActions {
                cancelText: prompt.cancelText
                confirmText: prompt.confirmText
                destructive: prompt.destructive
                confirmName: "promptConfirm"
                onCancelClicked: prompt.reject()
                onConfirmClicked: prompt.confirm()
            }
            function confirm() {
                if (prompt.emptyText.length > 0 && prompt.typed.length === 0) {
                    Feedback.showSnackbar(prompt.emptyTitle, prompt.emptyText)
                    return
                }
                prompt.accept()
            }
            function finish(value) {
                if (answered) return
                answered = true
                Feedback.answer(requestId, value)
            }
            onOpened: (prompt.singleLine ? promptLine.field : promptArea).forceActiveFocus()
            onAccepted: finish(prompt.typed)
            onRejected: finish(null)
            onClosed: { finish(null); destroy() }
            Component.onCompleted: open()
        }
    }

    Component {
        id: listComponent
        AppDialog {
            id: list
            objectName: "listDialog"
            property int requestId
            property var entries: []
            property string cancelText
            property bool answered: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            bodySpacing: 0
            Repeater {
                id: listEntries
                // Each entry carries its request, as a delegate cannot see the dialog.
                model: list.entries.map(text => ({ text: text, requestId: list.requestId }))
                TapDelegate {
                    id: listEntry
                    required property int index
                    required property var modelData
                    objectName: "listEntry" + index
                    text: modelData.text
                    Layout.fillWidth: true
                    contentItem: Label {
                        text: listEntry.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        // In the middle of the row, not at the top of its padded box.
                        verticalAlignment: Text.AlignVCenter
                    }
                    // Feedback closes the dialog through requestClosed.
                    onClicked: Feedback.answer(modelData.requestId, index)
                    // The arrows step through the entries, as Tab does.
                    Keys.onUpPressed: KeyboardFocus.stepAmong(listEntry, "listEntry", listEntry.index - 1)
                    Keys.onDownPressed: KeyboardFocus.stepAmong(listEntry, "listEntry", listEntry.index + 1)
                    FocusMark {
                        anchors.margins: 0
                        shown: listEntry.visualFocus
                    }
                }
            }
            footer: DialogActions {
                cancelText: list.cancelText
                cancelName: "listCancel"
                // Only the cancel action: the entries are the choices.
                confirmVisible: false
                onCancelClicked: list.reject()
            }
            function finish(value) {
                if (answered) return
                answered = true
                Feedback.answer(requestId, value)
            }
            // The keyboard starts on the first entry.
            onOpened: listEntries.itemAt(0)?.forceActiveFocus()
            onRejected: finish(-1)
            onClosed: { finish(-1); destroy() }
            Component.onCompleted: open()
        }
    }

    Component {
        id: sheetComponent
        Drawer {
            id: sheet
            property int requestId
            property string sheetTitle
            property var entries: []
            property var icons: []
            property bool onCanvas: false
            property bool answered: false
            edge: Qt.BottomEdge
            // On a wide window, as wide as the page's column under it.
            width: Math.min(parent.width, Theme.contentMaxWidth)
            x: (parent.width - width) / 2
            // The dim covers the whole window, as a dialog's does: a bottom
            // drawer's own is only as wide as the drawer, which left the
            // sides of a wide window and its bottom bar bright.
            Overlay.modal: Item {
                Rectangle {
                    objectName: "sheetDim"
                    x: -parent.x
                    y: -parent.y
                    width: Overlay.overlay ? Overlay.overlay.width : 0
                    height: Overlay.overlay ? Overlay.overlay.height : 0
                    color: Material.backgroundDimColor
                }
            }
            // It takes the keyboard while open; closing hands it back to the page.
            focus: true
            height: sheetColumn.implicitHeight + 2 * Theme.gapM
            // Rounded top corners on the canvas colour; the lower corners
            // are hidden below the window's edge.
            background: Rectangle {
                color: sheet.onCanvas ? Theme.canvas : Theme.surface
                radius: Theme.radiusSheet
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Theme.radiusSheet
                    color: parent.color
                }
            }
            function finish(value) {
                if (answered) return
                answered = true
                Feedback.answer(requestId, value)
            }
            ColumnLayout {
                id: sheetColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: Theme.gapM
                spacing: 0
                // The title, centred over a divider, in the medium title style.
                Label {
                    objectName: "sheetTitle"
                    text: sheet.sheetTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontTitleMedium
                    font.weight: Font.Medium
                    color: Theme.textStrong
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.gapL
                    Layout.rightMargin: Theme.gapL
                    Layout.topMargin: Theme.gapXs
                    Layout.bottomMargin: Theme.gapM
                }
                Rectangle {
                    objectName: "sheetDivider"
                    visible: sheet.sheetTitle.length > 0
                    color: Theme.cardBorder
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.hairline
                    Layout.bottomMargin: Theme.gapXs
                }
                Repeater {
                    id: sheetEntries
                    // Each entry carries its request, as a delegate cannot see the sheet.
                    model: sheet.entries.map((text, i) => ({
                        text: text, icon: sheet.icons[i] || "", requestId: sheet.requestId
                    }))
                    TapDelegate {
                        id: entry
                        required property int index
                        required property var modelData
                        objectName: "sheetEntry" + index
                        text: modelData.text
                        Layout.fillWidth: true
                        leftPadding: Theme.gapL
                        contentItem: RowLayout {
                            spacing: Theme.gapL
                            Icon {
                                name: entry.modelData.icon
                                visible: name.length > 0
                                color: Theme.textMuted
                            }
                            Label {
                                text: entry.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        // Feedback closes the sheet through requestClosed.
                        onClicked: Feedback.answer(modelData.requestId, index)
                        // The arrows step through the entries, as Tab does.
                        Keys.onUpPressed: KeyboardFocus.stepAmong(entry, "sheetEntry", entry.index - 1)
                        Keys.onDownPressed: KeyboardFocus.stepAmong(entry, "sheetEntry", entry.index + 1)
                        FocusMark {
                            anchors.margins: 0
                            shown: entry.visualFocus
                        }
                    }
                }
            }
            // The keyboard starts on the first entry.
            onOpened: sheetEntries.itemAt(0)?.forceActiveFocus()
            onClosed: { finish(-1); destroy() }
            Component.onCompleted: open()
        }
    }

    property var openPopups: ({})

    Connections {
        target: Feedback
        function onDialogRequested(id, title, message, cancelText, confirmText, dismissible, tone, raisedConfirm,
                                   irreversible) {
            const d = dialogComponent.createObject(overlay, {
                requestId: id, title: title, bodyText: message,
                cancelText: cancelText, confirmText: confirmText, dismissible: dismissible, tone: tone,
                raisedConfirm: raisedConfirm, irreversible: irreversible
            })
            overlay.openPopups[id] = d
        }
        function onSheetRequested(id, title, entries, icons, onCanvas) {
            const s = sheetComponent.createObject(overlay, {
                requestId: id, sheetTitle: title, entries: entries, icons: icons, onCanvas: onCanvas
            })
            overlay.openPopups[id] = s
        }
        function onListRequested(id, title, entries, cancelText) {
            overlay.openPopups[id] = listComponent.createObject(overlay, {
                requestId: id, title: title, entries: entries, cancelText: cancelText
            })
        }
        function onPromptRequested(id, title, hint, cancelText, confirmText, destructive, dismissible, singleLine,
                                   emptyTitle, emptyText) {
            const p = promptComponent.createObject(overlay, {
                requestId: id, title: title, hint: hint, cancelText: cancelText,
                confirmText: confirmText, destructive: destructive, dismissible: dismissible,
                singleLine: singleLine, emptyTitle: emptyTitle, emptyText: emptyText
            })
            overlay.openPopups[id] = p
        }
        function onRequestClosed(id) {
            const p = overlay.openPopups[id]
            delete overlay.openPopups[id]
            if (p) { p.answered = true; p.close() }
        }
    }
}
