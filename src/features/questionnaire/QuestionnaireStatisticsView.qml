pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// How often each option of a questionnaire was chosen.
Page {
    id: root
    required property QuestionnaireStatisticsController controller
    objectName: "questionnaireStatisticsView"
    title: "问卷统计"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    DetailPageBody {
        id: detail
        anchors.fill: parent
        loading: root.controller.busy
        loaded: root.controller.loaded
        emptyText: "无法加载统计数据"
        emptyObjectName: "failedText"
        bodyObjectName: "statisticsBody"

        Label {
            objectName: "statisticsTitle"
            text: root.controller.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            color: Theme.textStrong
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "totalAttendee"
            text: "总参与人数: " + root.controller.totalAttendee
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.textMuted
        }

        Repeater {
            model: root.controller.items
            delegate: ColumnLayout {
                id: block
                required property var modelData
                required property int index
                objectName: "itemStatistics_" + modelData.number
                spacing: Theme.gapS
                Layout.fillWidth: true

                MenuSeparator {
                    visible: block.index > 0
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "itemTitle"
                    text: block.modelData.number + ". " + block.modelData.content
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                    color: Theme.textStrong
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: block.modelData.options
                    delegate: ColumnLayout {
                        id: option
                        required property var modelData
                        required property int index
                        objectName: "option_" + (index + 1)
                        spacing: Theme.gapXxs
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "optionContent"
                                text: option.modelData.content
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.textStrong
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "optionFigures"
                                text: option.modelData.figures
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.textMuted
                            }
                        }
                        ProgressBar {
                            objectName: "optionBar"
                            from: 0
                            to: 1
                            value: option.modelData.ratio
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
