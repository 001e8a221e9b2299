pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The partner programmes' entry: what each programme is, the two ways to
// apply, and a button to contact the platform.
Page {
    id: root
    objectName: "partnerSelectionScreen"
    required property PartnerSelectionController controller
    title: qsTr("partner_selection_title")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    // One raised card: icon, bold title over a grey subtitle, chevron.
    component ChoiceCard: TapDelegate {
        id: card
        property string iconName
        property string heading
        property string subtitle
        Layout.fillWidth: true
        padding: Theme.gapL
        background: Rectangle {
            radius: Theme.radiusCard
            color: card.down ? Theme.surfaceHover : Theme.surface
            border.width: Theme.hairline
            border.color: Theme.cardBorder
            Rectangle {
                // Raised: a soft shadow under the card.
                objectName: "cardShadow"
                z: -1
                anchors.fill: parent
                anchors.topMargin: Theme.shadowOffset
                anchors.bottomMargin: -Theme.shadowOffset
                radius: parent.radius
                color: Theme.cardShadow
            }
        }
        contentItem: RowLayout {
            spacing: Theme.gapL
            Icon {
                name: card.iconName
                size: Theme.iconL
                color: Theme.primary
            }
            ColumnLayout {
                spacing: Theme.gapXs
                Layout.fillWidth: true
                Label {
                    text: card.heading
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: Theme.fontSubtitle
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: card.subtitle
                    textFormat: Text.PlainText
                    color: Theme.grey
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Icon {
                name: "chevron_right"
                color: Theme.grey
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: cards.implicitHeight + 2 * Theme.gapL
        clip: true
        ColumnLayout {
            id: cards
            x: Theme.gapL
            y: Theme.gapL
            width: parent.width - 2 * Theme.gapL
            spacing: Theme.gapL
            ChoiceCard {
                objectName: "investmentInfoCard"
                iconName: "info_outline"
                heading: qsTr("what_is_investment_partner")
                subtitle: qsTr("what_is_investment_partner_subtitle")
                onClicked: Router.push(Routes.partnerInvestmentInfo)
            }
            ChoiceCard {
                objectName: "regionalInfoCard"
                iconName: "info_outline"
                heading: qsTr("what_is_regional_partner")
                subtitle: qsTr("what_is_regional_partner_subtitle")
                onClicked: Router.push(Routes.partnerRegionalInfo)
            }
            ChoiceCard {
                objectName: "applyInvestmentCard"
                iconName: "attach_money"
                heading: qsTr("apply_for_investment_partner")
                subtitle: qsTr("apply_for_investment_partner_subtitle")
                onClicked: Router.push(Routes.partnerApplyInvestment)
            }
            ChoiceCard {
                objectName: "applyRegionalCard"
                iconName: "location_city"
                heading: qsTr("apply_for_regional_partner")
                subtitle: qsTr("apply_for_regional_partner_subtitle")
                onClicked: Router.push(Routes.partnerTenantSelection)
            }
        }
    }

    RoundButton {
        objectName: "contactButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        width: Theme.fabSize
        height: Theme.fabSize
        Accessible.name: qsTr("contact_us")
        background: Rectangle {
            radius: width / 2
            color: Theme.primary
        }
        contentItem: Icon {
            name: "support_agent"
            color: Theme.textOnPrimary
        }
        onClicked: root.controller.showContactDialog()
    }
}
