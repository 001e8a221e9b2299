import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Shows what the Feedback service asks for: one snackbar at a time, and
// confirmation dialogs and bottom sheets that answer through Feedback.answer.
Item {
    id: overlay

    // A prompt's field: a growing area, or one line whose Enter confirms.
    component PromptField: Item {
        id: promptBody
        property bool singleLine: false
        property string hint
        readonly property string text: singleLine ? line.text : area.text
        signal accepted()
        implicitWidth: singleLine ? line.implicitWidth : area.implicitWidth
        implicitHeight: singleLine ? line.implicitHeight : area.implicitHeight
        TextArea {
            id: area
            objectName: promptBody.singleLine ? "" : "promptField"
            anchors.fill: parent
            visible: !promptBody.singleLine
            placeholderText: promptBody.hint
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            // Three lines before it grows.
            implicitHeight: Math.max(contentHeight, 3 * font.pixelSize * 1.4) + topPadding + bottomPadding
            focus: !promptBody.singleLine
        }
        TextField {
            id: line
            objectName: promptBody.singleLine ? "promptField" : ""
            anchors.left: parent.left
            anchors.right: parent.right
            visible: promptBody.singleLine
            placeholderText: promptBody.hint
            focus: promptBody.singleLine
            onAccepted: promptBody.accepted()
        }
    }

    // --- snackbar -----------------------------------------------------------
    Rectangle {
        id: snackbar
        objectName: "snackbar"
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
        z: 10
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
        Dialog {
            id: dlg
            property int requestId
            property string bodyText
            property string cancelText
            property string confirmText
            property bool answered: false
            property bool dismissible: true
            property bool destructive: false
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 400)
            modal: true
            closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
            contentItem: Label {
                text: dlg.bodyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            footer: DialogActions {
                cancelText: dlg.cancelText
                confirmText: dlg.confirmText
                destructive: dlg.destructive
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
            onClosed: { finish(null); destroy() }
            Component.onCompleted: open()
        }
    }

    Component {
        id: promptComponent
        Dialog {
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
            property string typed
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 400)
            modal: true
            closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
            contentItem: PromptField {
                singleLine: prompt.singleLine
                hint: prompt.hint
                onTextChanged: prompt.typed = text
                onAccepted: prompt.confirm()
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
            onAccepted: finish(prompt.typed)
            onRejected: finish(null)
            onClosed: { finish(null); destroy() }
            Component.onCompleted: open()
        }
    }

    Component {
        id: listComponent
        Dialog {
            id: list
            objectName: "listDialog"
            property int requestId
            property var entries: []
            property string cancelText
            property bool answered: false
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.gapXl, Theme.dialogMaxWidth)
            modal: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            // The popup's one child: it takes the rows' size.
            ColumnLayout {
                width: parent.width
                spacing: 0
                Repeater {
                    // Each entry carries its request, as a delegate cannot see the dialog.
                    model: list.entries.map(text => ({ text: text, requestId: list.requestId }))
                    ItemDelegate {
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
                        }
                        // Feedback closes the dialog through requestClosed.
                        onClicked: Feedback.answer(modelData.requestId, index)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        FocusMark {
                            anchors.margins: 0
                            shown: listEntry.visualFocus
                        }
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
            width: parent.width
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
                Label {
                    text: sheet.sheetTitle
                    textFormat: Text.PlainText
                    font.bold: true
                    visible: text.length > 0
                    Layout.margins: Theme.gapL
                }
                Repeater {
                    // Each entry carries its request, as a delegate cannot see the sheet.
                    model: sheet.entries.map((text, i) => ({
                        text: text, icon: sheet.icons[i] || "", requestId: sheet.requestId
                    }))
                    ItemDelegate {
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
                        // A sheet lies outside the pages: it takes Enter itself.
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        FocusMark {
                            anchors.margins: 0
                            shown: entry.visualFocus
                        }
                    }
                }
            }
            onClosed: { finish(-1); destroy() }
            Component.onCompleted: open()
        }
    }

    property var openPopups: ({})

    Connections {
        target: Feedback
        function onDialogRequested(id, title, message, cancelText, confirmText, dismissible, destructive) {
            const d = dialogComponent.createObject(overlay, {
                requestId: id, title: title, bodyText: message,
                cancelText: cancelText, confirmText: confirmText, dismissible: dismissible,
                destructive: destructive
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
