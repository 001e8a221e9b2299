pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One activity: cover, description, requirements, sign-up window and
// sessions; the bottom bar signs up for the ticked sessions or, once signed
// up, scans the organiser's code.
Page {
    id: root
    objectName: "activityDetailScreen"
    required property ActivityDetailController controller
    readonly property var activity: controller.activity
    readonly property bool attended: controller.hasActivity && root.activity.attended === true
    title: controller.hasActivity ? root.activity.title : qsTr("activity_details")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    // One requirement or window row: icon, bold label, ": " and the value.
    component InfoRow: RowLayout {
        id: info
        property string icon
        property string label
        property string value
        spacing: Theme.gapS
        Layout.fillWidth: true
        Icon {
            name: info.icon
            size: Theme.iconM
            color: Theme.primary
        }
        Label {
            text: info.label + ": "
            font.pixelSize: Theme.fontSmall
            font.bold: true
            color: Theme.textStrong
        }
        Label {
            objectName: "infoValue"
            text: info.value
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSmall
            color: Theme.textMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading && !root.controller.hasActivity
        visible: running
    }

    Label {
        objectName: "cannotLoadText"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pageMargin
        visible: !root.controller.isLoading && !root.controller.hasActivity
        text: qsTr("cannot_load_activity_info")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.textMuted
        font.pixelSize: Theme.fontBody
    }

    // While another page (the scanner) covers this one, its header and
    // footer are hidden and the taller view clamps the scroll back: the
    // place is kept from while the page shows, and given back when it shows
    // again.
    onVisibleChanged: {
        if (!visible) return
        scroll.contentY = scroll.keptY
        scroll.returnToBounds()
    }

    Flickable {
        id: scroll
        objectName: "activityScroll"
        property real keptY: 0
        onContentYChanged: if (root.visible) keptY = contentY
        anchors.fill: parent
        visible: root.controller.hasActivity
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        focus: true
        ScrollBar.vertical: AppScrollBar {}
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F5) {
                root.controller.reloadAllData()
                event.accepted = true
            }
        }
        KeyScroller {
            flickable: scroll
        }

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: scroll.width - 2 * Theme.gapL
            spacing: Theme.gapM

            // Rounded by the kit's mask (a rounded clip would not round the
            // picture); the software renderer draws no effect, so there the
            // corners stay square.
            Rectangle {
                objectName: "coverFrame"
                visible: root.controller.hasActivity && root.activity.coverUrl.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: width * 9 / 16
                color: Theme.surfaceContainer
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                               && GraphicsInfo.api !== GraphicsInfo.Unknown
                layer.effect: layer.enabled ? Masks.roundedCorners() : null
                NetworkImage {
                    objectName: "activityCover"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: root.controller.hasActivity ? root.activity.coverUrl : ""
                }
            }

            Label {
                objectName: "activityTitle"
                text: root.controller.hasActivity ? root.activity.title : ""
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontHeadline
                font.bold: true
                color: Theme.textStrong
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "activityContent"
                text: root.controller.hasActivity ? root.activity.content : ""
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                color: Theme.textMuted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            MenuSeparator { Layout.fillWidth: true }

            Label {
                text: qsTr("activity_requirements")
                font.pixelSize: Theme.fontLarge
                font.bold: true
                color: Theme.textStrong
            }
            InfoRow {
                objectName: "ageRow"
                icon: "cake"
                label: qsTr("age_range")
                value: !root.controller.hasActivity || !root.activity.hasAge ? qsTr("unlimited")
                       : root.activity.ageLow + " - " + root.activity.ageHigh + " " + qsTr("age_unit")
            }
            InfoRow {
                objectName: "genderRow"
                icon: "wc"
                label: qsTr("gender_limit")
                value: qsTr(root.controller.hasActivity ? root.activity.genderKey : "gender_UNLIMITED")
            }
            InfoRow {
                objectName: "regionRow"
                icon: "place"
                label: qsTr("region_limit")
                value: root.controller.hasActivity && root.activity.regionLimit.length > 0
                       ? root.activity.regionLimit : qsTr("unlimited")
            }
            MenuSeparator { Layout.fillWidth: true }

            InfoRow {
                objectName: "signUpStartRow"
                icon: "event_available"
                label: qsTr("signup_starts")
                value: root.controller.hasActivity && root.activity.signUpStart.length > 0
                       ? root.activity.signUpStart : qsTr("not_specified")
            }
            InfoRow {
                objectName: "signUpEndRow"
                icon: "event_busy"
                label: qsTr("signup_ends")
                value: root.controller.hasActivity && root.activity.signUpEnd.length > 0
                       ? root.activity.signUpEnd : qsTr("not_specified")
            }
            MenuSeparator { Layout.fillWidth: true }

            Label {
                objectName: "sessionsHeading"
                text: root.attended ? qsTr("my_signup") : qsTr("select_session")
                font.pixelSize: Theme.fontLarge
                font.bold: true
                color: Theme.textStrong
            }
            BusyIndicator {
                objectName: "sessionsSpinner"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Theme.spinner
                Layout.preferredHeight: Theme.spinner
                running: root.controller.isLoading && root.controller.sessions.length === 0
                visible: running
            }
            Label {
                objectName: "noSessionsText"
                Layout.fillWidth: true
                visible: !root.controller.isLoading && root.controller.sessions.length === 0
                text: qsTr("no_schedule_for_activity")
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textMuted
                font.pixelSize: Theme.fontBody
            }

            Repeater {
                id: sessionCards
                /// The card the keyboard ticked, which keeps the focus as the
                /// cards are made anew with the changed choice.
                property int refocusIndex: -1
                model: root.controller.sessions
                onItemAdded: (index, item) => {
                    if (index === refocusIndex) {
                        refocusIndex = -1
                        item.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                // A session that can be chosen is a tick-box card: Tab
                // stops on it, Space or Enter ticks it, as a tap does.
                delegate: TapDelegate {
                    id: card
                    required property var modelData
                    required property int index
                    readonly property bool selectable: modelData.form === "select"
                    objectName: "sessionCard_" + modelData.id
                    Layout.fillWidth: true
                    implicitHeight: cardRow.implicitHeight + 2 * Theme.gapM
                    focusPolicy: selectable ? Qt.StrongFocus : Qt.NoFocus
                    hoverEnabled: selectable
                    onClicked: {
                        if (!card.selectable)
                            return
                        if (card.visualFocus)
                            sessionCards.refocusIndex = card.index
                        root.controller.toggleItemSelection(card.modelData.id)
                    }
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: card.modelData.form === "plain" ? Theme.disabledTonal
                             : !card.selectable ? Theme.surface
                             : card.down ? Theme.primaryTint : card.hovered ? Theme.surfaceHover : Theme.surface
                        border.color: Theme.cardBorder
                    }

                    RowLayout {
                        id: cardRow
                        anchors.fill: parent
                        anchors.margins: Theme.gapM
                        spacing: Theme.gapM

                        CheckBox {
                            objectName: "sessionCheck"
                            visible: card.selectable
                            // The card takes the keyboard and the tap for it.
                            focusPolicy: Qt.NoFocus
                            checked: card.modelData.selected
                            onClicked: root.controller.toggleItemSelection(card.modelData.id)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.gapXs
                            Label {
                                objectName: "sessionTime"
                                text: card.modelData.timeText
                                font.pixelSize: Theme.fontBody
                                font.bold: true
                                color: Theme.textStrong
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "sessionPlace"
                                text: card.modelData.location + "\n"
                                      + (card.modelData.participantLimit < 1 ? qsTr("unlimited_people")
                                         : I18n.fill(qsTr("limit_people"), {count: card.modelData.participantLimit}))
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.textMuted
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            objectName: "sessionFee"
                            visible: card.modelData.form !== "stage"
                            text: card.modelData.needFee ? card.modelData.feeText : qsTr("free")
                            font.pixelSize: Theme.fontBody
                            font.bold: true
                            color: card.modelData.needFee ? Theme.error : Theme.success
                        }
                        Rectangle {
                            objectName: "stageChip"
                            visible: card.modelData.form === "stage"
                            implicitWidth: chipText.implicitWidth + 2 * Theme.gapM
                            implicitHeight: chipText.implicitHeight + Theme.gapS
                            radius: height / 2
                            color: Theme.successTint
                            Label {
                                id: chipText
                                objectName: "stageLabel"
                                anchors.centerIn: parent
                                text: qsTr(card.modelData.stageKey)
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.success
                            }
                        }
                    }
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: scroll
        flickable: scroll
        visible: root.controller.hasActivity
        // Without sessions on view (the first load), the sessions' own
        // spinner tells of the load: one spinner at a time.
        refreshing: root.controller.isLoading && root.controller.sessions.length > 0
        onRefresh: root.controller.reloadAllData()
    }

    footer: Pane {
        padding: Theme.gapM
        contentHeight: Theme.actionBarHeight
        Material.elevation: 4

        BusyIndicator {
            objectName: "bottomSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.controller.hasActivity
            running: visible
        }
        PrimaryButton {
            objectName: "scanButton"
            width: parent.width
            visible: root.controller.hasActivity && root.attended
            // One scan at a time: the button waits for the scan and its request.
            enabled: !root.controller.isScanning
            busy: root.controller.isScanning
            text: qsTr("scan_qr_for_checkin")
            onClicked: root.controller.scanAndProcessQr()
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.gapXl
                name: "qr_code_scanner"
                color: Theme.textOnPrimary
                visible: !root.controller.isScanning
            }
        }
        PrimaryButton {
            objectName: "signUpButton"
            width: parent.width
            visible: root.controller.hasActivity && !root.attended
            enabled: root.controller.canSignUp && !root.controller.isSigningUp
            busy: root.controller.isSigningUp
            text: root.controller.canSignUp ? qsTr("signup_now") : qsTr("not_in_signup_period")
            onClicked: root.controller.signUp()
        }
    }
}
