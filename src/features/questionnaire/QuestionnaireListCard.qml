import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One questionnaire as a card: icon, title, subtitle and the answered or
// closed chip. It is a list's row and holds no state: the row takes the
// roles of questionnairecard::cardRoles and answers `tapped`, which works in
// every state (an answered or closed questionnaire opens read-only).
ListCard {
    id: card
    cardObjectName: "questionnaireCard_" + questionnaireId

    required property string questionnaireId
    required property string title
    required property string subtitle
    required property bool expired
    required property bool submitted
    required property bool dimmed
    required property string chipText

    Icon {
        objectName: "questionnaireIcon"
        name: "poll"
        size: Theme.iconXl
        color: card.dimmed ? Theme.grey : Theme.primary
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.gapXs
        Label {
            objectName: "questionnaireTitle"
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            font.bold: true
            font.strikeout: card.expired
            color: Theme.textStrong
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            objectName: "questionnaireSubtitle"
            Layout.fillWidth: true
            text: card.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.grey
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Rectangle {
        objectName: "questionnaireChip"
        visible: card.chipText.length > 0
        implicitWidth: chip.implicitWidth + 2 * Theme.gapS
        implicitHeight: chip.implicitHeight + Theme.gapXs
        radius: Theme.radiusSmall
        color: card.submitted ? Theme.successTint : Theme.disabledTonal
        Label {
            id: chip
            anchors.centerIn: parent
            text: card.chipText
            font.pixelSize: Theme.fontCaption
            color: card.submitted ? Theme.success : Theme.grey
        }
    }
}
