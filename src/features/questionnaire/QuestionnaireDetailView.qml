pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One questionnaire: answered here once, read-only once submitted or past
// its deadline. Its publisher also gets the statistics button.
Page {
    id: root
    required property QuestionnaireDetailController controller
    readonly property bool readOnly: controller.submitted || controller.isExpired
    objectName: "questionnaireDetailView"
    title: controller.loaded ? controller.title : "加载中..."

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "statisticsButton"
            visible: root.controller.isPublisher
            Layout.alignment: Qt.AlignVCenter
            ToolTip.visible: hovered
            ToolTip.text: "查看统计"
            contentItem: Icon {
                name: "bar_chart"
                color: Theme.textStrong
            }
            onClicked: root.controller.goToStatisticsPage()
        }
    }

    footer: Pane {
        objectName: "bottomBar"
        visible: root.controller.loaded && !root.readOnly
        padding: Theme.gapL
        PrimaryButton {
            objectName: "submitButton"
            anchors.left: parent.left
            anchors.right: parent.right
            text: "提交问卷"
            busy: root.controller.isSubmitting
            onClicked: root.controller.submitQuestionnaire()
        }
    }

    DetailPageBody {
        id: detail
        anchors.fill: parent
        loading: root.controller.busy
        loaded: root.controller.loaded
        emptyText: "问卷加载失败"
        emptyObjectName: "failedText"
        bodyObjectName: "questionnaireBody"

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            Label {
                objectName: "questionnaireTitle"
                text: root.controller.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
                color: Theme.textStrong
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "expiredChip"
                visible: root.controller.isExpired
                text: "已截止"
                textFormat: Text.PlainText
                color: Theme.textOnPrimary
                font.pixelSize: Theme.fontCaption
                leftPadding: Theme.gapS
                rightPadding: Theme.gapS
                topPadding: Theme.gapXxs
                bottomPadding: Theme.gapXxs
                background: Rectangle {
                    radius: height / 2
                    color: Theme.grey
                }
            }
        }
        Label {
            objectName: "questionnaireContent"
            text: root.controller.content
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.textMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Repeater {
            model: root.controller.questions
            delegate: ColumnLayout {
                id: question
                required property var modelData
                readonly property string questionId: modelData.id
                readonly property var answer: root.controller.answers[questionId]
                objectName: "question_" + modelData.number
                spacing: Theme.gapXs
                Layout.fillWidth: true
                Layout.topMargin: Theme.gapM

                Label {
                    objectName: "questionText"
                    text: question.modelData.number + ". " + question.modelData.content
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                    color: Theme.textStrong
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                Repeater {
                    model: question.modelData.selectType === "SINGLE_CHOICE" ? question.modelData.options : []
                    delegate: RadioButton {
                        id: radio
                        required property var modelData
                        required property int index
                        objectName: "option_" + (index + 1)
                        text: modelData.content
                        enabled: !root.readOnly
                        // The controller holds the choice; a tap only reports it.
                        checkable: false
                        autoExclusive: false
                        checked: root.readOnly
                                 ? question.modelData.storedChoice.length > 0
                                   && question.modelData.storedChoice[0] === modelData.id
                                 : question.answer !== undefined && question.answer[0] === modelData.id
                        onClicked: root.controller.onSingleChoiceChanged(question.questionId, modelData.id)
                        Layout.fillWidth: true
                    }
                }
                Repeater {
                    model: question.modelData.selectType === "MULTIPLE_CHOICE" ? question.modelData.options : []
                    delegate: CheckBox {
                        required property var modelData
                        required property int index
                        objectName: "option_" + (index + 1)
                        text: modelData.content
                        enabled: !root.readOnly
                        checkable: false
                        checked: root.readOnly
                                 ? question.modelData.storedChoice.indexOf(modelData.id) >= 0
                                 : question.answer !== undefined && question.answer.indexOf(modelData.id) >= 0
                        onClicked: root.controller.onMultiChoiceChanged(question.questionId, modelData.id,
                                                                        !checked)
                        Layout.fillWidth: true
                    }
                }
                TextField {
                    objectName: "textAnswer"
                    visible: question.modelData.selectType === "TEXT" && !root.readOnly
                    placeholderText: "请输入您的答案"
                    onTextChanged: root.controller.onTextChanged(question.questionId, text)
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "storedTextAnswer"
                    visible: question.modelData.selectType === "TEXT" && root.readOnly
                    text: question.modelData.storedText ?? "未作答"
                    textFormat: Text.PlainText
                    font.italic: true
                    font.pixelSize: Theme.fontBody
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }
}
