pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The form of a new questionnaire. The fields hand every change to the
// controller; the question cards are rebuilt only when questions or options
// come or go, or when the form is checked, and then take their texts back
// from the controller.
TypingPage {
    id: root
    firstField: titleField.field
    required property QuestionnaireCreationController controller
    objectName: "questionnaireCreationView"
    title: qsTr("publish_new_questionnaire")

    // A page that leaves takes its picker with it.
    onVisibleChanged: if (!visible) deadlinePicker.close()

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "publishButton"
            enabled: !root.controller.isSubmitting
            Layout.alignment: Qt.AlignVCenter
            // The label keeps its place while busy, drawn clear under the spinner.
            contentItem: Label {
                text: qsTr("publish")
                textFormat: Text.PlainText
                color: root.controller.isSubmitting ? Theme.transparent : Theme.info
                font.pixelSize: Theme.fontBody
                verticalAlignment: Text.AlignVCenter
                BusyIndicator {
                    objectName: "publishSpinner"
                    anchors.centerIn: parent
                    width: Theme.spinnerSmall
                    height: Theme.spinnerSmall
                    running: root.controller.isSubmitting
                    visible: running
                }
            }
            onClicked: root.controller.createQuestionnaire()
        }
    }

    Flickable {
        id: body
        objectName: "formBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * Theme.gapL
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: form
            x: Theme.gapL
            y: Theme.gapL
            width: body.width - 2 * Theme.gapL
            spacing: Theme.formGap

            FormTextField {
                id: titleField
                objectName: "titleField"
                label: qsTr("questionnaire_title")
                placeholderText: qsTr("questionnaire_title_hint")
                errorText: root.controller.titleError
                onTextChanged: root.controller.setTitle(text)
                Layout.fillWidth: true
            }

            ColumnLayout {
                spacing: Theme.gapXxs
                Layout.fillWidth: true
                Label {
                    text: qsTr("questionnaire_description")
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Medium
                }
                LimitedTextArea {
                    objectName: "descriptionField"
                    placeholderText: qsTr("questionnaire_description_hint")
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontBody
                    onTextChanged: root.controller.setDescription(text)
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(implicitHeight, 4 * font.pixelSize * 1.5 + 2 * Theme.gapS)
                }
                Label {
                    objectName: "descriptionError"
                    visible: text.length > 0
                    text: root.controller.descriptionError
                    textFormat: Text.PlainText
                    color: Theme.error
                    font.pixelSize: Theme.fontCaption
                }
            }

            TapDelegate {
                objectName: "deadlineRow"
                Layout.fillWidth: true
                onClicked: deadlinePicker.openAt(root.controller.pickerDate)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Icon {
                        name: "calendar_today"
                        color: Theme.primary
                    }
                    ColumnLayout {
                        spacing: Theme.gapXxs
                        Layout.fillWidth: true
                        Label {
                            text: qsTr("deadline")
                            font.pixelSize: Theme.fontBody
                            color: Theme.textStrong
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "deadlineText"
                            text: root.controller.deadlineText.length > 0 ? root.controller.deadlineText
                                                                          : qsTr("please_select")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.grey
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            SectionTitle {
                text: qsTr("topics")
                Layout.fillWidth: true
            }

            Repeater {
                model: root.controller.questions
                delegate: Frame {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "questionCard_" + (index + 1)
                    Layout.fillWidth: true
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: Theme.surface
                        border.color: Theme.cardBorder
                    }

                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: Theme.gapXs

                        FormTextField {
                            objectName: "questionField"
                            label: I18n.fill(qsTr("topic_number"), {number: card.index + 1})
                            errorText: card.modelData.contentError
                            Component.onCompleted: text = card.modelData.content
                            onTextChanged: root.controller.setQuestionContent(card.index, text)
                            Layout.fillWidth: true
                            trailing: ToolButton {
                                objectName: "removeQuestionButton"
                                contentItem: Icon {
                                    name: "delete"
                                    color: Theme.error
                                }
                                onClicked: root.controller.removeQuestion(card.index)
                            }
                        }

                        Repeater {
                            model: card.modelData.options
                            delegate: FormTextField {
                                id: optionField
                                required property var modelData
                                required property int index
                                objectName: "optionField_" + (index + 1)
                                label: I18n.fill(qsTr("option_number"), {number: index + 1})
                                errorText: modelData.error
                                Component.onCompleted: text = modelData.content
                                onTextChanged: root.controller.setOptionContent(card.index, optionField.index, text)
                                Layout.fillWidth: true
                                Layout.leftMargin: Theme.gapL
                                trailing: ToolButton {
                                    objectName: "removeOptionButton"
                                    contentItem: Icon {
                                        name: "remove_circle_outline"
                                        color: Theme.grey
                                    }
                                    onClicked: root.controller.removeOptionFromQuestion(card.index, optionField.index)
                                }
                            }
                        }
                        Label {
                            objectName: "optionsError"
                            visible: text.length > 0
                            text: card.modelData.optionsError
                            textFormat: Text.PlainText
                            color: Theme.error
                            font.pixelSize: Theme.fontCaption
                            Layout.leftMargin: Theme.gapL
                        }
                        Button {
                            objectName: "addOptionButton"
                            visible: card.modelData.choice
                            flat: true
                            onClicked: root.controller.addOptionToQuestion(card.index)
                            Layout.leftMargin: Theme.gapS
                            contentItem: RowLayout {
                                spacing: Theme.gapXs
                                Icon {
                                    name: "add"
                                    size: Theme.iconS
                                    color: Theme.primary
                                }
                                Label {
                                    text: qsTr("add_option")
                                    font.pixelSize: Theme.fontSmall
                                    color: Theme.primary
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                spacing: Theme.gapS
                Layout.fillWidth: true
                Repeater {
                    model: [
                        {type: "SINGLE_CHOICE", label: qsTr("add_single_choice"), icon: "radio_button_checked"},
                        {type: "MULTIPLE_CHOICE", label: qsTr("add_multiple_choice"), icon: "check_box"},
                        {type: "TEXT", label: qsTr("add_text_question"), icon: "short_text"}
                    ]
                    delegate: Button {
                        id: addButton
                        required property var modelData
                        objectName: "add_" + modelData.type
                        Layout.fillWidth: true
                        onClicked: root.controller.addQuestion(modelData.type)
                        contentItem: RowLayout {
                            spacing: Theme.gapXs
                            Item { Layout.fillWidth: true }
                            Icon {
                                name: addButton.modelData.icon
                                size: Theme.iconS
                                color: Theme.primary
                            }
                            Label {
                                text: addButton.modelData.label
                                font.pixelSize: Theme.fontSmall
                                color: Theme.primary
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }
        }
    }

    DatePickerPopup {
        id: deadlinePicker
        objectName: "deadlinePicker"
        earliest: root.controller.earliestDate
        latest: root.controller.latestDate
        onPicked: (isoDate) => root.controller.pickDeadline(isoDate)
    }
}
