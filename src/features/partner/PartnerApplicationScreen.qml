pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The application to a partner programme. The body is the first that
// applies: a spinner while submitting, the success view, the failure view,
// or the form, whose fields write straight into the controller.
TypingPage {
    id: root
    firstField: tenureField.field
    objectName: "partnerApplicationScreen"
    required property PartnerApplicationController controller
    readonly property bool investment: controller.applicationType === "INVESTMENT"
    readonly property string view: controller.isLoading ? "loading"
                                   : controller.isSuccess ? "success"
                                   : controller.errorMessage.length > 0 ? "failure" : "form"
    title: controller.applicationType === "REGIONAL" ? "区域合伙人申请" : "投资合伙人申请"
    onViewChanged: if (view === "form") submitButton.forceActiveFocus()

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "submittingSpinner"
        anchors.centerIn: parent
        running: root.view === "loading"
        visible: running
    }

    // The success and the failure view: an icon, a text, one button.
    component Outcome: ColumnLayout {
        id: outcome
        property string iconName
        property color tone
        property string text
        property string buttonText
        property string buttonName
        signal pressed()
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        spacing: Theme.gapL
        Icon {
            name: outcome.iconName
            size: Theme.iconHuge
            color: outcome.tone
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: outcome.text
            textFormat: Text.PlainText
            color: outcome.tone === Theme.error ? Theme.error : Theme.textStrong
            font.pixelSize: Theme.fontSubtitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Button {
            id: outcomeButton
            objectName: outcome.buttonName
            text: outcome.buttonText
            Layout.alignment: Qt.AlignHCenter
            onClicked: outcome.pressed()
        }
        // Its one button has the keyboard as soon as it shows.
        onVisibleChanged: if (visible) outcomeButton.forceActiveFocus()
    }

    Outcome {
        objectName: "successView"
        visible: root.view === "success"
        iconName: "check_circle"
        tone: Theme.success
        text: "申请已提交成功！"
        buttonText: "返回"
        buttonName: "backButton"
        onPressed: Router.back()
    }

    Outcome {
        objectName: "failureView"
        visible: root.view === "failure"
        iconName: "error"
        tone: Theme.error
        text: "申请失败: " + root.controller.errorMessage
        buttonText: "重新尝试"
        buttonName: "retryButton"
        onPressed: root.controller.retry()
    }

    // Its fields follow the controller's values, so after a failure the
    // form shows again as it was left.
    FormScroll {
            anchors.fill: parent
            visible: root.view === "form"
            spacing: Theme.gapM

            FormTextField {
                id: tenureField
                objectName: "tenureField"
                Layout.fillWidth: true
                label: "合作年限"
                inputMethodHints: Qt.ImhDigitsOnly
                placeholderText: root.investment ? "请输入5的倍数，例如: 5, 10, 15" : "请填写数字"
                text: root.controller.tenure
                onTextChanged: {
                    root.controller.tenure = text
                    errorText = ""
                }
            }
            Label {
                text: "自我简介"
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
            }
            LimitedTextArea {
                objectName: "descriptionField"
                Layout.fillWidth: true
                Layout.preferredHeight: font.pixelSize * 7.5 + topPadding + bottomPadding
                wrapMode: TextEdit.Wrap
                text: root.controller.description
                onTextChanged: root.controller.description = text
            }
            SectionTitle {
                text: "获得投资合伙人的信息来源 (必选)"
            }
            Repeater {
                model: root.controller.sourceOptions
                delegate: RadioButton {
                    required property int index
                    required property string modelData
                    objectName: "source_" + index
                    text: modelData
                    checked: root.controller.selectedSource === modelData
                    onClicked: root.controller.selectedSource = modelData
                }
            }
            FormTextField {
                objectName: "otherSourceField"
                Layout.fillWidth: true
                visible: root.controller.selectedSource === "其他"
                label: "请填写具体来源"
                placeholderText: "请填写具体的信息来源"
                text: root.controller.otherSource
                onTextChanged: root.controller.otherSource = text
            }
            FormTextField {
                objectName: "referenceField"
                Layout.fillWidth: true
                label: "推荐人 (可选)"
                placeholderText: "推荐人姓名或ID"
                text: root.controller.reference
                onTextChanged: root.controller.reference = text
            }
            SectionTitle {
                text: "上传相关文件 (可选):"
            }
            PartnerAttachmentGrid {
                objectName: "attachmentGrid"
                Layout.fillWidth: true
                model: root.controller.selectedFiles
                onRemoveClicked: index => root.controller.removeFile(index)
            }
            RowLayout {
                spacing: Theme.gapM
                Button {
                    objectName: "pickPictureButton"
                    text: "选择图片"
                    onClicked: root.controller.pickPicture()
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        x: Theme.gapS
                        name: "image"
                        size: Theme.iconS
                        color: Theme.primary
                    }
                    leftPadding: Theme.gapS + Theme.iconS + Theme.gapXs
                }
                Button {
                    objectName: "pickVideoButton"
                    text: "选择视频"
                    onClicked: root.controller.pickVideo()
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        x: Theme.gapS
                        name: "videocam"
                        size: Theme.iconS
                        color: Theme.primary
                    }
                    leftPadding: Theme.gapS + Theme.iconS + Theme.gapXs
                }
            }
            PrimaryButton {
                id: submitButton
                objectName: "submitButton"
                Layout.fillWidth: true
                text: "提交申请"
                enabled: !root.controller.isLoading
                onClicked: {
                    const problem = root.controller.tenureError(tenureField.text)
                    tenureField.errorText = problem
                    if (problem.length === 0)
                        root.controller.applyForPartner()
                }
            }
        }
}
