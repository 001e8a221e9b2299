import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The report's second question: an optional reason for the chosen type.
Dialog {
    id: dialog
    objectName: "reportReasonDialog"
    required property ReportPrompt prompt
    property bool answered: false

    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 400)
    modal: true
    visible: prompt.title.length > 0
    title: prompt.title
    onAboutToShow: {
        answered = false
        reason.text = ""
    }

    TextArea {
        id: reason
        objectName: "reportReason"
        width: parent.width
        placeholderText: qsTr("report_reason_hint")
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        // Three lines, in a bordered box.
        implicitHeight: Math.max(contentHeight, 3 * font.pixelSize * 1.4) + topPadding + bottomPadding
        background: Rectangle {
            border.color: Theme.cardBorder
            radius: Theme.gapXs
        }
    }
    footer: Item {
        implicitHeight: actions.implicitHeight + 2 * Theme.gapS
        RowLayout {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: Theme.gapS
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.gapS
            Button {
                objectName: "reportCancel"
                text: qsTr("cancel")
                flat: true
                onClicked: dialog.finish(false)
            }
            Button {
                objectName: "reportConfirm"
                text: qsTr("confirm_report")
                flat: true
                Material.foreground: Theme.error
                onClicked: dialog.finish(true)
            }
        }
    }
    function finish(confirmed) {
        if (answered) return
        answered = true
        prompt.answer(confirmed, reason.text)
    }
    onClosed: finish(false)
}
