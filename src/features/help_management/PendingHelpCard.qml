import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One help request in the help management lists. The whole card opens the
// request; a pending request also carries the accept action.
ListCard {
    id: card
    required property string helpId
    required property string categoryCode
    required property string createTime
    required property string helpContent
    required property string contact
    required property string address
    /// The accept action is shown (pending tab only).
    property bool acceptable: false
    /// An acceptance is on its way: the accept button waits for it.
    property bool accepting: false
    signal acceptClicked()


    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.gapXs
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "categoryChip"
                text: card.categoryCode
                textFormat: Text.PlainText
                color: Theme.primary
                font.bold: true
                font.pixelSize: Theme.fontSmall
                leftPadding: Theme.gapS
                rightPadding: Theme.gapS
                topPadding: Theme.gapXxs
                bottomPadding: Theme.gapXxs
                visible: text.length > 0
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: Theme.primaryTint
                }
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "helpTime"
                text: card.createTime
                color: Theme.grey
                font.pixelSize: Theme.fontCaption
            }
        }
        Label {
            objectName: "helpContent"
            Layout.fillWidth: true
            text: card.helpContent
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Medium
            color: Theme.textStrong
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            spacing: Theme.gapXs
            Layout.fillWidth: true
            Icon { name: "phone"; size: Theme.iconS; color: Theme.grey }
            Label {
                objectName: "helpContact"
                text: card.contact
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                Layout.fillWidth: true
            }
        }
        RowLayout {
            spacing: Theme.gapXs
            Layout.fillWidth: true
            Icon { name: "place"; size: Theme.iconS; color: Theme.grey }
            Label {
                objectName: "helpAddress"
                text: card.address
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        MenuSeparator {
            visible: card.acceptable
            Layout.fillWidth: true
        }
        RowLayout {
            visible: card.acceptable
            spacing: Theme.gapS
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "ignoreButton"
                text: "忽略"
                flat: true
                // What ignoring would do is not settled: shown, never active.
                enabled: false
            }
            Button {
                objectName: "acceptButton"
                text: "接受"
                highlighted: true
                enabled: !card.accepting
                onClicked: card.acceptClicked()
            }
        }
    }
}
