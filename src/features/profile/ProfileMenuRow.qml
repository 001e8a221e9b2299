import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One row of the profile menu: icon, title, an optional trailing text and a
// chevron; a thin divider above every row but the first.
TapDelegate {
    id: row
    property ProfileController controller
    required property var modelData
    required property int index

    objectName: "menuRow_" + modelData.key
    text: modelData.translated ? qsTr(modelData.title) : modelData.title
    readonly property string trailingText: modelData.trailingTranslated ? qsTr(modelData.trailing) : modelData.trailing
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    onClicked: if (controller && modelData.tappable) controller.openMenuRow(modelData.key)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    implicitHeight: Theme.rowHeight

    function toneColor(tone) {
        switch (tone) {
        case "success": return Theme.success
        case "warning": return Theme.warning
        case "error": return Theme.error
        case "grey": return Theme.grey
        }
        return Theme.textMuted
    }

    background: Rectangle {
        color: row.down ? Theme.surfaceHover : Theme.transparent
        radius: Theme.radiusSmall
        Rectangle {
            visible: row.index > 0
            width: parent.width - 2 * Theme.gapL
            x: Theme.gapL
            height: Theme.hairline
            color: Theme.cardBorder
        }
    }
    contentItem: RowLayout {
        spacing: Theme.gapM
        Icon {
            name: row.modelData.icon
            color: Theme.primary
            Layout.preferredWidth: Theme.iconSize
            Layout.preferredHeight: Theme.iconSize
        }
        Label {
            text: row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            objectName: "menuTrailing"
            visible: text.length > 0
            text: row.trailingText
            textFormat: Text.PlainText
            color: row.toneColor(row.modelData.tone)
            font.bold: row.modelData.tone.length > 0
            elide: Text.ElideRight
            Layout.maximumWidth: row.width / 2
        }
        Icon {
            name: "chevron_right"
            color: Theme.greyLight
            Layout.preferredWidth: Theme.iconSize
            Layout.preferredHeight: Theme.iconSize
        }
    }
}
