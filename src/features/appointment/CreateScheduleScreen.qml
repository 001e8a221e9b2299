pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/create-schedule": a new slot's position, start, end and capacity; the
// checks run when "确认创建" is tapped.
Page {
    id: root
    objectName: "createScheduleScreen"
    required property CreateScheduleController controller
    title: "创建新排班"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "busySpinner"
        anchors.centerIn: parent
        running: visible
        visible: root.controller.busy
    }

    FormScroll {
        id: form
        objectName: "scheduleForm"
        anchors.fill: parent
        visible: !root.controller.busy
        clip: true
        topRoom: Theme.gapL

        BusyIndicator {
            objectName: "positionsSpinner"
            Layout.alignment: Qt.AlignHCenter
            running: visible
            visible: root.controller.positionsLoading
        }
        Label {
            objectName: "noPositions"
            visible: !root.controller.positionsLoading && root.controller.positionNames.length === 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "没有可用的岗位。\n请先在\"岗位管理\"中创建岗位。"
            color: Theme.textMuted
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            visible: !root.controller.positionsLoading && root.controller.positionNames.length > 0
            Layout.fillWidth: true
            spacing: Theme.gapXxs
            Label {
                text: "关联岗位"
                color: Theme.textMuted
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Medium
            }
            ComboBox {
                objectName: "positionBox"
                Layout.fillWidth: true
                font.pixelSize: Theme.fontBody
                model: root.controller.positionNames
                currentIndex: root.controller.selectedPosition
                displayText: currentIndex < 0 ? "" : currentText
                onActivated: (index) => root.controller.onPositionSelected(index)
            }
            Label {
                objectName: "positionError"
                visible: text.length > 0
                text: root.controller.positionError
                color: Theme.error
                font.pixelSize: Theme.fontCaption
            }
        }
        DateTimeField {
            objectName: "startField"
            Layout.fillWidth: true
            label: "开始时间"
            text: root.controller.startText
            errorText: root.controller.startError
            earliest: root.controller.firstDay
            latest: root.controller.lastDay
            initialDate: root.controller.startInitialDate
            initialTime: root.controller.startInitialTime
            onPicked: (dateTime) => root.controller.selectDateTime(true, dateTime)
        }
        DateTimeField {
            objectName: "endField"
            Layout.fillWidth: true
            label: "结束时间"
            text: root.controller.endText
            errorText: root.controller.endError
            earliest: root.controller.firstDay
            latest: root.controller.lastDay
            initialDate: root.controller.endInitialDate
            initialTime: root.controller.endInitialTime
            onPicked: (dateTime) => root.controller.selectDateTime(false, dateTime)
        }
        FormTextField {
            objectName: "capacityField"
            Layout.fillWidth: true
            label: "可预约人数"
            inputMethodHints: Qt.ImhDigitsOnly
            field.validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            text: root.controller.capacity
            onTextChanged: root.controller.capacity = text
            errorText: root.controller.capacityError
        }
        PrimaryButton {
            objectName: "createButton"
            Layout.fillWidth: true
            text: "确认创建"
            // Off from the press until the page has closed.
            busy: root.controller.busy
            onClicked: root.controller.createSchedule()
        }
    }
}
