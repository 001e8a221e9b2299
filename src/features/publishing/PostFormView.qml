pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The form of a post or a private case; the case has no public switch.
TypingPage {
    id: root
    firstField: titleField
    required property PostFormController controller
    property string pageTitle

    title: pageTitle

    header: PageHeader {
        title: root.pageTitle
        onBackClicked: Router.back()
        actions: [
            BusyIndicator {
                objectName: "publishSpinner"
                visible: root.controller.isSubmitting
                running: visible
                implicitWidth: Theme.spinnerToolbar
                implicitHeight: Theme.spinnerToolbar
            },
            ToolButton {
                objectName: "publishButton"
                visible: !root.controller.isSubmitting
                contentItem: Label {
                    text: qsTr("publish")
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primary
                    font.pixelSize: Theme.fontBody
                }
                onClicked: root.controller.publish()
            }
        ]
    }

    CategoryPickerDialog {
        id: categoryDialog
        categories: root.controller.categories
        selectedIndex: root.controller.selectedCategoryIndex
        onChosen: index => root.controller.onCategorySelected(index)
    }

    Flickable {
        id: scroller
        objectName: "formScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: scroller.width - 2 * Theme.gapL
            spacing: Theme.gapM

            TextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                text: root.controller.title
                placeholderText: qsTr("enter_title_hint")
                maximumLength: 50
                font.pixelSize: Theme.fontLarge
                background: null
                onTextEdited: root.controller.title = text
            }
            LimitedTextArea {
                objectName: "contentField"
                maximumLength: 1000
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(implicitHeight, Theme.textAreaMinHeight), font.pixelSize * 1.5 * 10 + 2 * Theme.gapS)
                text: root.controller.content
                placeholderText: qsTr("share_something_new_hint")
                wrapMode: TextEdit.Wrap
                font.pixelSize: Theme.fontBody
                background: null
                onTextChanged: if (text !== root.controller.content) root.controller.content = text
            }
            Label {
                objectName: "contentCounter"
                Layout.alignment: Qt.AlignRight
                text: root.controller.content.length + "/1000"
                textFormat: Text.PlainText
                color: Theme.grey
                font.pixelSize: Theme.fontCaption
            }

            PickedMediaGrid {
                objectName: "pictureGrid"
                Layout.fillWidth: true
                visible: root.controller.selectedImages.length > 0
                images: root.controller.selectedImages
                onRemoveClicked: index => root.controller.removeImage(index)
            }
            VideoPreviewBox {
                objectName: "videoPreview"
                Layout.fillWidth: true
                visible: root.controller.selectedImages.length === 0 && root.controller.hasVideo
                thumbnail: root.controller.videoThumbnail
                videoName: root.controller.videoName
                onRemoveClicked: root.controller.removeVideo()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapM
                MediaButton {
                    objectName: "pickImagesButton"
                    Layout.fillWidth: true
                    icon: "photo_library"
                    text: qsTr("select_images")
                    hint: qsTr("image_limit_hint")
                    dimmed: root.controller.hasVideo
                    onClicked: root.controller.pickImages()
                }
                MediaButton {
                    objectName: "pickVideoButton"
                    Layout.fillWidth: true
                    icon: "videocam"
                    text: qsTr("select_video")
                    hint: qsTr("video_duration_hint")
                    dimmed: root.controller.selectedImages.length > 0
                    onClicked: root.controller.pickVideo()
                }
            }

            RowLayout {
                objectName: "categoryRow"
                Layout.fillWidth: true
                spacing: Theme.gapS
                BusyIndicator {
                    visible: root.controller.isLoadingCategories
                    running: visible
                    implicitWidth: Theme.spinnerToolbar
                    implicitHeight: Theme.spinnerToolbar
                }
                Label {
                    visible: !root.controller.isLoadingCategories && root.controller.categories.length > 0
                    text: "分类："
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                }
                Button {
                    objectName: "categoryButton"
                    visible: !root.controller.isLoadingCategories && root.controller.categories.length > 0
                    flat: true
                    text: root.controller.selectedCategoryName
                    font.pixelSize: Theme.fontBody
                    onClicked: categoryDialog.open()
                }
                Icon {
                    visible: !root.controller.isLoadingCategories && root.controller.categories.length > 0
                    name: "arrow_drop_down"
                    color: Theme.grey
                }
                Label {
                    objectName: "categoriesUnavailable"
                    visible: !root.controller.isLoadingCategories && root.controller.categories.length === 0
                    text: qsTr("cannot_load_categories")
                    textFormat: Text.PlainText
                    color: Theme.grey
                    font.pixelSize: Theme.fontBody
                }
                ToolButton {
                    objectName: "reloadCategoriesButton"
                    visible: !root.controller.isLoadingCategories && root.controller.categories.length === 0
                    contentItem: Icon {
                        name: "refresh"
                        color: Theme.primary
                    }
                    onClicked: root.controller.fetchCategories()
                }
                Item { Layout.fillWidth: true }
            }

            RowLayout {
                objectName: "customCategoryRow"
                Layout.fillWidth: true
                visible: root.controller.isLoadingCustomCategories || root.controller.showsCustomCategories
                spacing: Theme.gapS
                BusyIndicator {
                    visible: root.controller.isLoadingCustomCategories
                    running: visible
                    implicitWidth: Theme.spinnerToolbar
                    implicitHeight: Theme.spinnerToolbar
                }
                Label {
                    visible: !root.controller.isLoadingCustomCategories
                    text: "自定义分类："
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                }
                ComboBox {
                    objectName: "customCategoryBox"
                    visible: !root.controller.isLoadingCustomCategories
                    Layout.fillWidth: true
                    model: root.controller.customCategoryNames
                    currentIndex: root.controller.selectedCustomCategoryIndex
                    displayText: currentIndex < 0 ? "请选择自定义分类" : currentText
                    onActivated: index => root.controller.onCustomCategorySelected(index)
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.cardBorder
            }
            Label {
                text: "添加标签"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.fontBody
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    objectName: "tagField"
                    Layout.fillWidth: true
                    text: root.controller.tagText
                    placeholderText: "输入标签后点击右侧添加 (最多9个)"
                    font.pixelSize: Theme.fontSmall
                    onTextEdited: root.controller.tagText = text
                    onAccepted: root.controller.addTag()
                }
                ToolButton {
                    objectName: "addTagButton"
                    contentItem: Icon {
                        name: "add_circle_outline"
                        color: Theme.primary
                    }
                    onClicked: root.controller.addTag()
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.gapS
                Repeater {
                    model: root.controller.tags
                    delegate: Rectangle {
                        id: chip
                        required property int index
                        required property string modelData
                        objectName: "tagChip_" + chip.index
                        width: chipRow.implicitWidth + 2 * Theme.gapSPlus
                        height: Theme.tagChipHeight
                        radius: height / 2
                        color: Theme.primaryTint
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: Theme.gapXs
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                            }
                            // Removes the tag by tap, Enter or Space.
                            TapDelegate {
                                objectName: "removeTag_" + chip.index
                                anchors.verticalCenter: parent.verticalCenter
                                padding: 0
                                background: null
                                onClicked: root.controller.removeTag(chip.modelData)
                                contentItem: Icon {
                                    name: "cancel"
                                    size: Theme.iconXs
                                    color: Theme.grey
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                visible: !root.controller.isCase
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.cardBorder
            }
            RowLayout {
                visible: !root.controller.isCase
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapXxs
                    Label {
                        text: qsTr("publicly_visible")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontBody
                    }
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("publicly_visible_subtitle")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.grey
                        font.pixelSize: Theme.fontCaption
                    }
                }
                Switch {
                    objectName: "publicSwitch"
                    checked: root.controller.publiclyAccessible
                    onToggled: root.controller.togglePubliclyAccessible(checked)
                }
            }
        }
    }
}
