pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organisation's qualification for verification: a description and
// pictures of its documents, three to a row with the add cell last. While
// the submission runs the whole body is a spinner.
TypingPage {
    id: root
    firstField: descriptionField
    objectName: "tenantVerificationScreen"
    required property TenantVerificationController controller
    title: "服务号资格认证"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "submittingSpinner"
        anchors.centerIn: parent
        running: root.controller.isSubmitting
        visible: running
    }

    Label {
        objectName: "guardText"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        visible: root.controller.guardText.length > 0
        text: root.controller.guardText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.textMuted
    }

    FormScroll {
        id: form
        anchors.fill: parent
        visible: !root.controller.isSubmitting && root.controller.guardText.length === 0
        spacing: Theme.gapM

        Label {
            text: "认证描述"
            font.pixelSize: Theme.fontSmall
            color: Theme.textMuted
        }
        // At most five lines on view; past them the field scrolls.
        ScrollView {
            id: descriptionScroll
            // The field wraps at the view's width rather than widening it.
            contentWidth: availableWidth
            objectName: "descriptionScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(descriptionField.implicitHeight,
                                             5 * descriptionLines.lineSpacing + descriptionField.topPadding
                                             + descriptionField.bottomPadding)
            TextArea {
                id: descriptionField
                objectName: "descriptionField"
                placeholderText: "请简要描述您的认证目的或机构背景"
                wrapMode: TextEdit.Wrap
                // Inside its box, clear of the border.
                leftPadding: Theme.gapS
                rightPadding: Theme.gapS
                topPadding: Theme.gapXs
                bottomPadding: Theme.gapXs
                text: root.controller.description
                onTextChanged: root.controller.description = text
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: Theme.surface
                    border.color: descriptionField.activeFocus ? Theme.primary : Theme.cardBorder
                }
            }
        }
        FontMetrics {
            id: descriptionLines
            font: descriptionField.font
        }
        Label {
            text: "资质证明 (图片)"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
            color: Theme.textStrong
        }
        Flow {
            id: grid
            objectName: "imageGrid"
            Layout.fillWidth: true
            spacing: Theme.gapS
            readonly property real cell: Math.floor((width - 2 * spacing) / 3)
            Repeater {
                model: root.controller.selectedImages
                delegate: Item {
                    id: cell
                    required property int index
                    required property string modelData
                    objectName: "image_" + index
                    width: grid.cell
                    height: grid.cell
                    NetworkImage {
                        objectName: "picture_" + cell.index
                        anchors.fill: parent
                        chosenHere: true
                        source: NetworkImages.chosenFileUrl(cell.modelData)
                    }
                    ToolButton {
                        objectName: "removeImageButton"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        width: Theme.removeButtonSize
                        height: Theme.removeButtonSize
                        padding: 0
                        Accessible.name: "删除"
                        background: Rectangle { radius: width / 2; color: Theme.error }
                        contentItem: Icon { name: "close"; size: Theme.iconXs; color: Theme.textOnPrimary }
                        onClicked: root.controller.removeImage(cell.index)
                    }
                }
            }
            AbstractButton {
                objectName: "addImageCell"
                width: grid.cell
                height: grid.cell
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Theme.surface
                    border.width: Theme.hairline
                    border.color: Theme.greyLight
                }
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "add_a_photo"
                        color: Theme.grey
                    }
                }
                onClicked: root.controller.pickImages()
            }
        }
        PrimaryButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapL
            text: "提交审核"
            onClicked: root.controller.submitVerification()
        }
    }
}
