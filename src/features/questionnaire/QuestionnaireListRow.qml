import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One questionnaire of the user's own lists ("/my-questionnaires"): its
// title, a subtitle the list chooses and the "已提交" chip; an expired one
// is greyed.
TapDelegate {
    id: row
    required property string questionnaireId
    required property string title
    required property string subtitle
    required property bool submitted
    required property bool expired

    objectName: "questionnaireRow_" + questionnaireId
    implicitHeight: Theme.rowHeightTall

    contentItem: RowLayout {
        spacing: Theme.gapM
        Icon {
            name: "assignment"
            color: row.expired ? Theme.greyLight : Theme.primary
        }
        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label {
                objectName: "rowTitle"
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                font.strikeout: row.expired
                color: row.expired ? Theme.grey : Theme.textStrong
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "rowSubtitle"
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontCaption
                color: Theme.grey
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "submittedChip"
            visible: row.submitted
            text: "已提交"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.success
            leftPadding: Theme.gapS
            rightPadding: Theme.gapS
            topPadding: Theme.gapXxs
            bottomPadding: Theme.gapXxs
            background: Rectangle {
                radius: height / 2
                color: Theme.surfaceContainer
            }
        }
    }
}
