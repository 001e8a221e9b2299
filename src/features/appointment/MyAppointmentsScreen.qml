pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/my-appointments": the user's bookings, upcoming and past; an upcoming
// one can be cancelled after a confirmation.
Page {
    id: root
    objectName: "myAppointmentsScreen"
    required property MyAppointmentsController controller
    title: "我的预约"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            TabButton { objectName: "upcomingTab"; text: "待进行" }
            TabButton { objectName: "historyTab"; text: "历史记录" }
        }
    }

    function statusColour(name: string): color {
        switch (name) {
        case "blue": return Theme.info
        case "green": return Theme.success
        case "grey": return Theme.grey
        default: return Theme.warning
        }
    }

    component AppointmentList: PagedListView {
        refreshable: false
        coversRefresh: true
        inlineErrors: false
        endText: ""
        delegate: Component {
            ListCard {
                id: card
                required property string appointmentId
                required property string tenantName
                required property string staffName
                required property string timeText
                required property string statusLabel
                required property string statusColor
                required property bool cancellable
                cardObjectName: "appointment_" + card.appointmentId

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapXs
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "tenantName"
                            text: card.tenantName
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSubtitle
                            font.weight: Font.Medium
                            color: Theme.textStrong
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "statusLabel"
                            text: card.statusLabel
                            font.bold: true
                            color: root.statusColour(card.statusColor)
                        }
                    }
                    MenuSeparator { Layout.fillWidth: true }
                    Label {
                        objectName: "staffName"
                        text: card.staffName
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textMuted
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "appointmentTime"
                        text: card.timeText
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textMuted
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "cancelButton"
                        visible: card.cancellable
                        Layout.alignment: Qt.AlignRight
                        flat: true
                        text: "取消预约"
                        Material.foreground: Theme.error
                        enabled: !root.controller.isCancelling
                        onClicked: root.controller.cancelAppointment(card.appointmentId)
                    }
                }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        AppointmentList {
            objectName: "upcomingList"
            model: root.controller.upcoming
            emptyText: "暂无待进行的预约"
        }
        AppointmentList {
            objectName: "historyList"
            model: root.controller.history
            emptyText: "暂无历史预约记录"
        }
    }
}
