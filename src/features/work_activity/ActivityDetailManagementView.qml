pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organiser's page of one activity: the sign-ups with their decisions,
// and the details with each session's check-in and verification codes.
Page {
    id: root
    objectName: "activityDetailManagementScreen"
    required property ActivityDetailManagementController controller
    readonly property var activity: controller.activity
    readonly property var qrShown: controller.qrDialog
    title: controller.hasActivity ? root.activity.title : qsTr("activity_management_title")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            currentIndex: root.controller.currentTab
            onCurrentIndexChanged: root.controller.currentTab = currentIndex
            TabButton {
                objectName: "signUpsTab"
                text: qsTr("signup_management_tab")
            }
            TabButton {
                objectName: "detailsTab"
                text: qsTr("activity_details_tab")
            }
        }
    }

    // A grey label above its value.
    // A session's code button: its icon before its text.
    component CodeButton: Button {
        id: codeButton
        property string iconName
        font.pixelSize: Theme.fontSmall
        contentItem: RowLayout {
            spacing: Theme.gapXs
            Icon {
                objectName: "buttonIcon"
                name: codeButton.iconName
                size: Theme.iconS
                color: Theme.textStrong
            }
            Label {
                text: codeButton.text
                font: codeButton.font
                color: Theme.textStrong
            }
        }
    }
    component Field: ColumnLayout {
        id: field
        property string label
        property string value
        spacing: Theme.gapXxs
        Layout.fillWidth: true
        Label {
            text: field.label
            color: Theme.textMuted
            font.pixelSize: Theme.fontSmall
        }
        Label {
            objectName: "fieldValue"
            text: field.value
            textFormat: Text.PlainText
            color: Theme.textStrong
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    // A bold label, ":" and the value.
    component SessionRow: RowLayout {
        id: sessionRow
        property string label
        property string value
        spacing: Theme.gapXs
        Layout.fillWidth: true
        Label {
            text: sessionRow.label + ":"
            font.bold: true
            font.pixelSize: Theme.fontSmall
            color: Theme.textStrong
        }
        Label {
            objectName: "rowValue"
            text: sessionRow.value
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSmall
            color: Theme.textMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: root.controller.currentTab

        // --- sign-ups ---
        Item {
            objectName: "signUpsPane"
            PagedListView {
                objectName: "signUpList"
                anchors.fill: parent
                visible: root.controller.loadError.length === 0
                model: root.controller.signUps
                coversRefresh: true
                refreshable: false
                inlineErrors: false
                emptyText: qsTr("no_signups_yet")
                endText: ""
                delegate: ListCard {
                    id: row
                    required property var model
                    readonly property ActivityDetailManagementController controller: root.controller
                    readonly property bool running:
                        controller ? controller.runningRows[row.model.signUpId] === true : false
                    cardObjectName: "signUp_" + row.model.signUpId

                    Avatar {
                        Layout.preferredWidth: Theme.avatarSmall
                        Layout.preferredHeight: Theme.avatarSmall
                        source: row.model.avatarUrl
                        pictureObjectName: "attendeeAvatar"
                        iconObjectName: "personIcon"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXxs
                        Label {
                            objectName: "attendeeName"
                            Layout.fillWidth: true
                            text: row.model.nickname.length > 0 ? row.model.nickname : qsTr("unknown_user")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            color: Theme.textStrong
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "signUpTime"
                            Layout.fillWidth: true
                            text: qsTr("signup_time_label") + row.model.timeText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                            color: Theme.textMuted
                            // Beside the row's button a narrow window leaves it little room.
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        }
                    }
                    BusyIndicator {
                        objectName: "rowSpinner"
                        visible: row.running
                        running: visible
                        Layout.preferredWidth: Theme.spinnerSmall
                        Layout.preferredHeight: Theme.spinnerSmall
                    }
                    Button {
                        objectName: "confirmSignUpButton"
                        visible: !row.running && row.model.decision === "confirmSignUp"
                        enabled: !row.running
                        text: qsTr("confirm_signup_button")
                        font.pixelSize: Theme.fontSmall
                        onClicked: row.controller.confirmSignUp(row.model.signUpId)
                    }
                    Button {
                        objectName: "confirmPaymentButton"
                        visible: !row.running && row.model.decision === "confirmPayment"
                        enabled: !row.running
                        text: qsTr("confirm_payment_button")
                        font.pixelSize: Theme.fontSmall
                        Material.background: Theme.warning
                        Material.foreground: Theme.textOnPrimary
                        onClicked: row.controller.confirmPayment(row.model.signUpId)
                    }
                    Label {
                        objectName: "statusText"
                        visible: !row.running && row.model.decision !== "confirmSignUp"
                                 && row.model.decision !== "confirmPayment"
                        text: row.model.decision === "confirmed" ? qsTr("status_confirmed")
                              : row.model.decision === "paid" ? qsTr("status_paid") : row.model.status
                        textFormat: Text.PlainText
                        font.bold: row.model.decision === "confirmed" || row.model.decision === "paid"
                        font.pixelSize: Theme.fontSmall
                        color: row.model.decision === "confirmed" ? Theme.success
                               : row.model.decision === "paid" ? Theme.info : Theme.textMuted
                    }
                }
            }
            Label {
                objectName: "signUpsError"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.pageMargin
                visible: root.controller.loadError.length > 0
                text: root.controller.loadError
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textMuted
                font.pixelSize: Theme.fontBody
            }
        }

        // --- details ---
        Item {
            objectName: "detailsPane"
            Label {
                objectName: "detailsFailed"
                anchors.centerIn: parent
                visible: !root.controller.hasActivity
                text: qsTr("activity_info_load_failed")
                color: Theme.textMuted
                font.pixelSize: Theme.fontBody
            }
            Flickable {
                id: details
                objectName: "detailsScroll"
                anchors.fill: parent
                visible: root.controller.hasActivity
                contentWidth: width
                contentHeight: column.implicitHeight + 2 * Theme.gapL
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: AppScrollBar {}

                ColumnLayout {
                    id: column
                    x: Theme.gapL
                    y: Theme.gapL
                    width: details.width - 2 * Theme.gapL
                    spacing: Theme.gapM

                    Field {
                        objectName: "titleField"
                        label: qsTr("activity_title_label")
                        value: root.activity.title
                    }
                    Field {
                        objectName: "contentField"
                        label: qsTr("activity_content_label")
                        value: root.activity.content
                    }
                    Field {
                        objectName: "signUpStartField"
                        label: qsTr("signup_start_time")
                        value: root.activity.signUpStart.length > 0 ? root.activity.signUpStart
                                                                    : qsTr("not_specified")
                    }
                    Field {
                        objectName: "signUpEndField"
                        label: qsTr("signup_end_time")
                        value: root.activity.signUpEnd.length > 0 ? root.activity.signUpEnd : qsTr("not_specified")
                    }
                    MenuSeparator { Layout.fillWidth: true }
                    Label {
                        text: qsTr("session_label")
                        font.bold: true
                        font.pixelSize: Theme.fontLarge
                        color: Theme.textStrong
                    }
                    Label {
                        objectName: "noSessions"
                        visible: root.controller.sessions.length === 0
                        text: qsTr("no_sessions_setup")
                        color: Theme.textMuted
                        font.pixelSize: Theme.fontBody
                    }
                    Repeater {
                        model: root.controller.sessions
                        delegate: Rectangle {
                            id: card
                            required property var modelData
                            objectName: "session_" + modelData.id
                            Layout.fillWidth: true
                            implicitHeight: cardColumn.implicitHeight + 2 * Theme.gapM
                            radius: Theme.radiusSmall
                            color: Theme.surface
                            border.color: Theme.cardBorder
                            ColumnLayout {
                                id: cardColumn
                                x: Theme.gapM
                                y: Theme.gapM
                                width: card.width - 2 * Theme.gapM
                                spacing: Theme.gapXs
                                SessionRow {
                                    objectName: "timeRow"
                                    label: qsTr("time_label")
                                    value: card.modelData.timeText
                                }
                                SessionRow {
                                    objectName: "locationRow"
                                    label: qsTr("location_label")
                                    value: card.modelData.location
                                }
                                SessionRow {
                                    objectName: "limitRow"
                                    label: qsTr("limit_label")
                                    value: card.modelData.limitText
                                }
                                SessionRow {
                                    objectName: "feeRow"
                                    label: qsTr("fee_label")
                                    value: card.modelData.fee.length > 0 ? card.modelData.fee : qsTr("free_label")
                                }
                                // At the card's end, check-in first: side by side
                                // where both fit, else one above the other. In
                                // the order they are read, which Tab follows.
                                GridLayout {
                                    id: codes
                                    readonly property bool oneRow: checkInButton.implicitWidth + columnSpacing
                                                                   + writeOffButton.implicitWidth <= width
                                    Layout.fillWidth: true
                                    columnSpacing: Theme.gapS
                                    rowSpacing: Theme.gapS
                                    Item {
                                        Layout.row: 0
                                        Layout.column: 0
                                        Layout.fillWidth: true
                                    }
                                    CodeButton {
                                        id: checkInButton
                                        objectName: "checkInQrButton"
                                        Layout.row: 0
                                        Layout.column: 1
                                        Layout.alignment: Qt.AlignRight
                                        text: qsTr("show_checkin_qr_button")
                                        iconName: "camera_front"
                                        Material.background: Theme.infoTint
                                        onClicked: root.controller.showCheckInQrCode(card.modelData.id)
                                    }
                                    CodeButton {
                                        id: writeOffButton
                                        objectName: "writeOffQrButton"
                                        Layout.row: codes.oneRow ? 0 : 1
                                        Layout.column: codes.oneRow ? 2 : 1
                                        Layout.alignment: Qt.AlignRight
                                        text: qsTr("show_writeoff_qr_button")
                                        iconName: "qr_code"
                                        onClicked: root.controller.showWriteOffQrCode(card.modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onQrDialogChanged() {
            if (root.controller.qrDialogShown)
                qr.open()
            else
                qr.close()
        }
    }

    AppDialog {
        id: qr
        objectName: "qrDialog"
        parent: Overlay.overlay
        // A tap outside closes it too; the controller hears of every close.
        onClosed: root.controller.closeQrDialog()
        bodySpacing: 0
        Label {
            objectName: "qrInstruction"
            text: root.qrShown.instruction || ""
            font.pixelSize: Theme.fontBody
            color: Theme.textStrong
            Layout.alignment: Qt.AlignHCenter
        }
        Item { Layout.preferredHeight: Theme.gapLPlus }
        QrCode {
            objectName: "qrCode"
            text: root.qrShown.text || ""
            Layout.preferredWidth: 200
            Layout.preferredHeight: 200
            Layout.alignment: Qt.AlignHCenter
        }
        Item { Layout.preferredHeight: Theme.gapSPlus }
        Label {
            objectName: "qrSessionId"
            text: "场次ID: " + (root.qrShown.sessionId || "")
            font.pixelSize: Theme.fontSmall
            color: Theme.textMuted
            Layout.alignment: Qt.AlignHCenter
        }
        footer: DialogActions {
            confirmText: "关闭"
            confirmName: "qrClose"
            onConfirmClicked: root.controller.closeQrDialog()
        }
    }
}
