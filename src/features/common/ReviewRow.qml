import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One request awaiting a decision: its title and subtitle, and while it is
// pending the two decision buttons (a spinner in their place while its
// decision runs), else its status text.
ItemDelegate {
    id: row
    property string title
    property string subtitle
    property bool decidable: false
    property bool deciding: false
    property string statusText
    property string approveText
    property string rejectText
    signal approveClicked()
    signal rejectClicked()

    width: ListView.view ? ListView.view.width : 0
    hoverEnabled: false
    down: false

    contentItem: RowLayout {
        spacing: Theme.gapM
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapXs
            // Both wrap: beside the decision buttons a narrow window leaves
            // them little room.
            Label {
                objectName: "reviewTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                color: Theme.textStrong
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
            Label {
                objectName: "reviewSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }
        BusyIndicator {
            objectName: "decisionSpinner"
            visible: row.decidable && row.deciding
            running: visible
            Layout.preferredWidth: Theme.iconSize * 1.5
            Layout.preferredHeight: Theme.iconSize * 1.5
        }
        Button {
            objectName: "approveButton"
            visible: row.decidable
            enabled: !row.deciding
            flat: true
            // The texts as given ("Approve"), not the style's capitals.
            font.capitalization: Font.MixedCase
            text: row.approveText
            onClicked: row.approveClicked()
        }
        Button {
            objectName: "rejectButton"
            visible: row.decidable
            enabled: !row.deciding
            flat: true
            font.capitalization: Font.MixedCase
            text: row.rejectText
            onClicked: row.rejectClicked()
        }
        Label {
            objectName: "reviewStatus"
            visible: !row.decidable
            text: row.statusText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSmall
            color: Theme.textMuted
        }
    }
}
