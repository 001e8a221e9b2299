import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One local account on the switcher: avatar, name with the holder's role,
// summary, and a check on the current account (an arrow on the others).
AbstractButton {
    id: card
    /// accountId, name, avatarUrl, type, summary, position, isCurrent,
    /// hasPosition, badgeHighlighted.
    required property var account
    /// Handed over by the page (the lint of this Qt cannot follow the page's id into a delegate).
    property AccountSelectionController controller

    onClicked: if (controller) controller.switchAccount(account.accountId, account.type)

    objectName: "accountCard_" + account.type + "_" + account.accountId
    text: account.name
    hoverEnabled: true
    implicitHeight: Theme.cardRowHeight
    Accessible.name: text

    background: Rectangle {
        radius: Theme.radiusCard
        color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
        // Only the current card is outlined.
        border.color: card.account.isCurrent ? card.Material.accent : Theme.transparent
        border.width: card.account.isCurrent ? Theme.currentCardOutline : 0
    }

    contentItem: RowLayout {
        spacing: Theme.gapM

        // The icon stands in for the default picture.
        Avatar {
            objectName: "accountAvatar"
            Layout.leftMargin: Theme.gapL
            implicitWidth: Theme.avatarCard
            source: card.account.avatarUrl
            pictureObjectName: "accountAvatarPicture"
            iconObjectName: "accountAvatarDefault"
        }

        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            RowLayout {
                spacing: Theme.gapS
                Layout.fillWidth: true
                Label {
                    objectName: "accountName"
                    text: card.account.name
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                    color: Theme.textStrong
                    elide: Label.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                }
                Rectangle {
                    objectName: "positionBadge"
                    readonly property bool highlighted: card.account.badgeHighlighted
                    visible: card.account.hasPosition
                    implicitWidth: children[0].implicitWidth + 2 * Theme.gapXsPlus
                    implicitHeight: children[0].implicitHeight + 2 * Theme.gapXxs
                    radius: Theme.radiusXs
                    color: highlighted ? Theme.highlightTint : Theme.infoTint
                    border.color: highlighted ? Theme.highlightBorder : Theme.infoBorder
                    border.width: Theme.hairline
                    Label {
                        anchors.centerIn: parent
                        text: card.account.position || ""
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontCaption
                        color: parent.highlighted ? Theme.highlightText : Theme.info
                    }
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "accountSummary"
                text: card.account.summary
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                elide: Label.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        Icon {
            objectName: card.account.isCurrent ? "currentMark" : "switchArrow"
            Layout.rightMargin: Theme.gapL
            name: card.account.isCurrent ? "check_circle" : "arrow_forward_ios"
            size: card.account.isCurrent ? Theme.iconSize : Theme.iconXs
            color: card.account.isCurrent ? card.Material.accent : Theme.grey
        }
    }
}
