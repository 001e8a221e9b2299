pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The platform operator's entry to the partner programmes: one card per
// programme, each opening its review list.
Page {
    id: root
    objectName: "platformPartnerHubScreen"
    title: qsTr("partner_management_center")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.gapL
        spacing: Theme.gapM

        Repeater {
            model: [
                { key: "investment", icon: "attach_money", title: qsTr("partner_type_investment"),
                  subtitle: qsTr("review_and_manage_investment_partner_applications"),
                  route: Routes.partnerApplications },
                { key: "regional", icon: "location_city", title: qsTr("regional_partner"),
                  subtitle: qsTr("review_and_manage_regional_partner_applications"),
                  route: Routes.platformRegionalPartnerApplications }
            ]
            delegate: TapDelegate {
                id: card
                required property var modelData
                objectName: "hubCard_" + modelData.key
                Layout.fillWidth: true
                padding: Theme.gapL
                onClicked: Router.push(card.modelData.route)
                background: Rectangle {
                    radius: Theme.radiusMedium
                    color: card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
                    border.color: Theme.cardBorder
                    FocusMark { shown: card.visualFocus; radius: Theme.radiusMedium }
                }
                contentItem: RowLayout {
                    spacing: Theme.gapL
                    Icon {
                        name: card.modelData.icon
                        size: Theme.iconXxl
                        color: Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXs
                        Label {
                            objectName: "hubCardTitle"
                            Layout.fillWidth: true
                            // Chinese runs the two parts together; English needs a space.
                            text: card.modelData.title + (I18n.language === "en" ? " " : "")
                                  + qsTr("application_management")
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: Theme.fontLarge
                            color: Theme.textStrong
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "hubCardSubtitle"
                            Layout.fillWidth: true
                            text: card.modelData.subtitle
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.grey
                            wrapMode: Text.Wrap
                        }
                    }
                    Icon {
                        name: "chevron_right"
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
