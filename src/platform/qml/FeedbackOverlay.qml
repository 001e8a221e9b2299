import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Shows what the Feedback service asks for: one snackbar at a time, and
// confirmation dialogs and bottom sheets that answer through Feedback.answer.
Item {
    id: overlay

    // --- snackbar -----------------------------------------------------------
    Rectangle {
        id: snackbar
        objectName: "snackbar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560)
        height: snackColumn.implicitHeight + 24
        radius: Theme.radiusSmall
        color: Theme.inverseSurface
        opacity: Feedback.snackbarVisible ? 1 : 0
        visible: opacity > 0
        z: 10
        Behavior on opacity { NumberAnimation { duration: 150 } }

        ColumnLayout {
            id: snackColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 2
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
                color: Theme.inverseText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: Feedback.hideSnackbar()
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
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 400)
            modal: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            contentItem: TextArea {
                objectName: "promptField"
                placeholderText: prompt.hint
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                // Three lines before it grows.
                implicitHeight: Math.max(contentHeight, 3 * font.pixelSize * 1.4) + topPadding + bottomPadding
                focus: true
            }
            footer: DialogActions {
                cancelText: prompt.cancelText
                confirmText: prompt.confirmText
                destructive: prompt.destructive
                confirmName: "promptConfirm"
                onCancelClicked: prompt.reject()
                onConfirmClicked: prompt.accept()
            }
            function finish(value) {
                if (answered) return
                answered = true
                Feedback.answer(requestId, value)
            }
            onAccepted: finish((prompt.contentItem as TextArea).text)
            onRejected: finish(null)
            onClosed: { finish(null); destroy() }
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
            property bool answered: false
            edge: Qt.BottomEdge
            width: parent.width
            height: sheetColumn.implicitHeight + 24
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
                anchors.topMargin: 12
                spacing: 0
                Label {
                    text: sheet.sheetTitle
                    textFormat: Text.PlainText
                    font.bold: true
                    visible: text.length > 0
                    Layout.margins: 16
                }
                Repeater {
                    // Each entry carries its request, as a delegate cannot see the sheet.
                    model: sheet.entries.map(text => ({ text: text, requestId: sheet.requestId }))
                    ItemDelegate {
                        id: entry
                        required property int index
                        required property var modelData
                        text: modelData.text
                        Layout.fillWidth: true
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
        function onSheetRequested(id, title, entries) {
            const s = sheetComponent.createObject(overlay, { requestId: id, sheetTitle: title, entries: entries })
            overlay.openPopups[id] = s
        }
        function onPromptRequested(id, title, hint, cancelText, confirmText, destructive) {
            const p = promptComponent.createObject(overlay, {
                requestId: id, title: title, hint: hint, cancelText: cancelText,
                confirmText: confirmText, destructive: destructive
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
