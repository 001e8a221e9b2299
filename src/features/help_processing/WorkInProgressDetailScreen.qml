pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The handling of one help request: the request, the items of its process
// as cards, the buttons that add items, and the dialogs that add a record
// and choose a processor.
Page {
    id: root
    objectName: "workInProgressDetailScreen"
    required property WorkInProgressDetailController controller
    readonly property var help: controller.helpItem
    readonly property bool showFab: !controller.isLoading && controller.errorMessage.length === 0
                                    && (controller.itemCount === 0 || controller.lastItemStatus === "COMPLETED")
    title: qsTr("help_process_detail_title")

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "refreshButton"
            Layout.alignment: Qt.AlignVCenter
            contentItem: Icon { name: "refresh"; color: Theme.textStrong }
            onClicked: root.controller.refreshDetails()
        }
    }

    component InfoSection: RowLayout {
        id: section
        property string icon
        property string heading
        property string text
        spacing: Theme.gapM
        Layout.fillWidth: true
        Icon { name: section.icon; color: Theme.primary; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label { text: section.heading; font.bold: true; font.pixelSize: Theme.fontBody; color: Theme.textStrong }
            Label {
                objectName: "sectionText"
                text: section.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontBody
                color: Theme.textMuted
                Layout.fillWidth: true
            }
        }
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: root.controller.isLoading
        running: visible
    }

    ColumnLayout {
        objectName: "errorState"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        visible: !root.controller.isLoading && root.controller.errorMessage.length > 0
                 && root.controller.itemCount === 0
        spacing: Theme.gapM
        Label {
            objectName: "errorText"
            text: root.controller.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Button {
            objectName: "retryButton"
            text: qsTr("retry")
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.controller.refreshDetails()
        }
    }

    Flickable {
        id: flick
        objectName: "processContent"
        anchors.fill: parent
        visible: !root.controller.isLoading && !(root.controller.errorMessage.length > 0
                                                 && root.controller.itemCount === 0)
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: flick.width - 2 * Theme.gapL
            spacing: Theme.gapS

            Label {
                objectName: "helpIdLine"
                text: qsTr("help_id") + ": " + root.help.helpId
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }
            Label {
                objectName: "publisherLine"
                text: qsTr("publisher_id") + root.help.publisher
                font.pixelSize: Theme.fontSubtitle
            }
            Label {
                objectName: "publishedLine"
                text: qsTr("published_at") + root.help.publishedAt
                font.pixelSize: Theme.fontSmall
                color: Theme.grey
            }
            MenuSeparator { Layout.fillWidth: true }
            InfoSection { icon: "description"; heading: qsTr("help_content"); text: root.help.content }
            InfoSection { icon: "phone"; heading: qsTr("contact_phone"); text: root.help.contact }
            InfoSection { icon: "place"; heading: qsTr("help_address"); text: root.help.address }
            MenuSeparator { Layout.fillWidth: true }
            Label {
                text: qsTr("process_records")
                font.bold: true
                font.pixelSize: Theme.fontSubtitle
            }
            Label {
                objectName: "noRecordsText"
                visible: root.controller.itemCount === 0
                text: qsTr("no_process_records")
                color: Theme.grey
                Layout.alignment: Qt.AlignHCenter
            }
            Repeater {
                model: root.controller.processItems
                delegate: ProcessItemCard {
                    id: itemCard
                    controller: root.controller
                    Layout.fillWidth: true
                    onAssignRequested: assignDialog.openFor(itemCard.itemId)
                }
            }

            Label {
                objectName: "completedText"
                visible: !root.controller.canAddNormalItem && !root.controller.canCreateFinishItem
                         && root.controller.lastItemType === "FINISH"
                text: qsTr("help_process_completed")
                color: Theme.success
                font.bold: true
                Layout.alignment: Qt.AlignHCenter
            }
            RowLayout {
                visible: root.controller.canAddNormalItem || root.controller.canCreateFinishItem
                spacing: Theme.gapS
                Layout.fillWidth: true
                Button {
                    objectName: "addNormalButton"
                    visible: root.controller.canAddNormalItem
                    enabled: !root.controller.isAddingNormalItem
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: recordDialog.openFor(false)
                    contentItem: RowLayout {
                        spacing: Theme.gapXs
                        Item { Layout.fillWidth: true }
                        Icon { name: "add_task"; size: Theme.iconS; color: Theme.primary }
                        Label { text: qsTr("add_normal_item"); color: Theme.primary }
                        Item { Layout.fillWidth: true }
                    }
                }
                Button {
                    objectName: "createFinishButton"
                    visible: root.controller.canCreateFinishItem
                    enabled: !root.controller.isCreatingFinishItem
                    highlighted: true
                    Material.background: Theme.error
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: recordDialog.openFor(true)
                    contentItem: RowLayout {
                        spacing: Theme.gapXs
                        Item { Layout.fillWidth: true }
                        Icon { name: "flag"; size: Theme.iconS; color: Theme.textOnPrimary }
                        Label { text: qsTr("create_finish_item"); color: Theme.textOnPrimary }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
            // Room so the floating button never covers the last buttons.
            Item { Layout.preferredHeight: Theme.fabSize + Theme.gapL }
        }
    }

    Button {
        objectName: "addRecordFab"
        visible: root.showFab
        enabled: !root.controller.isAddingNormalItem
        highlighted: true
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        height: Theme.fabSize
        onClicked: recordDialog.openFor(false)
        contentItem: RowLayout {
            spacing: Theme.gapXs
            Icon { name: "add"; color: Theme.textOnPrimary }
            Label { text: qsTr("add_process_record"); color: Theme.textOnPrimary; font.pixelSize: Theme.fontBody }
        }
    }

    AppDialog {
        id: recordDialog
        objectName: "recordDialog"
        property bool finish: false
        function openFor(isFinish) {
            finish = isFinish
            recordText.text = ""
            root.controller.startDraft()
            open()
            recordText.forceActiveFocus()
        }
        parent: Overlay.overlay
        closePolicy: Popup.NoAutoClose
        title: finish ? qsTr("dialog_create_finish_item") : qsTr("dialog_add_normal_item")

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            LimitedTextArea {
                id: recordText
                objectName: "recordDialogText"
                placeholderText: qsTr("enter_process_content_hint")
                wrapMode: TextEdit.Wrap
                Layout.fillWidth: true
                Layout.maximumHeight: font.pixelSize * 4.5 + topPadding + bottomPadding
                background: Rectangle {
                    radius: Theme.radiusXs
                    color: Theme.surface
                    border.color: recordText.activeFocus ? Theme.primary : Theme.cardBorder
                }
            }
            RowLayout {
                Button {
                    objectName: "pickPicturesButton"
                    flat: true
                    onClicked: root.controller.pickDraftPictures()
                    contentItem: RowLayout {
                        Icon { name: "photo_library"; size: Theme.iconS; color: Theme.primary }
                        Label { text: qsTr("image"); color: Theme.primary }
                    }
                }
                Button {
                    objectName: "pickVideoButton"
                    flat: true
                    onClicked: root.controller.pickDraftVideo()
                    contentItem: RowLayout {
                        Icon { name: "videocam"; size: Theme.iconS; color: Theme.primary }
                        Label { text: qsTr("video"); color: Theme.primary }
                    }
                }
            }
            Flow {
                objectName: "draftFiles"
                visible: root.controller.draftFiles.length > 0
                spacing: Theme.gapS
                Layout.fillWidth: true
                Repeater {
                    model: root.controller.draftFiles
                    delegate: Rectangle {
                        id: draft
                        required property var modelData
                        required property int index
                        objectName: "draftFile_" + (index + 1)
                        width: Theme.thumbnailSize
                        height: Theme.thumbnailSize
                        radius: Theme.radiusSmall
                        clip: true
                        color: Theme.surfaceContainer
                        Image {
                            anchors.fill: parent
                            visible: !draft.modelData.isVideo
                            source: draft.modelData.isVideo ? "" : draft.modelData.url
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            sourceSize.width: Theme.thumbnailSize * 2
                        }
                        Icon {
                            objectName: "draftVideoIcon"
                            anchors.centerIn: parent
                            visible: draft.modelData.isVideo
                            name: "videocam"
                            color: Theme.grey
                        }
                        ToolButton {
                            objectName: "removeDraftButton"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            width: Theme.removeButtonSize
                            height: Theme.removeButtonSize
                            padding: 0
                            contentItem: Icon { name: "close"; size: Theme.iconXs; color: Theme.textStrong }
                            onClicked: root.controller.removeDraftFile(draft.index)
                        }
                    }
                }
            }
        }
        // Submitting is checked here, so a blank text keeps the dialog open.
        footer: DialogActions {
            cancelText: qsTr("cancel")
            confirmText: qsTr("submit")
            cancelName: "recordCancelButton"
            confirmName: "recordSubmitButton"
            onCancelClicked: recordDialog.close()
            onConfirmClicked: if (root.controller.submitDraft(recordText.text, recordDialog.finish)) recordDialog.close()
        }
    }

    AppDialog {
        id: assignDialog
        objectName: "assignDialog"
        property string itemId
        function openFor(id) {
            itemId = id
            root.controller.staffSearchText = ""
            root.controller.fetchStaffList()
            open()
        }
        parent: Overlay.overlay
        closePolicy: Popup.NoAutoClose
        title: qsTr("assign_processor")

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            TextField {
                objectName: "staffSearchField"
                placeholderText: qsTr("search_staff_nickname_hint")
                text: root.controller.staffSearchText
                onTextEdited: root.controller.staffSearchText = text
                leftPadding: Theme.iconSize + Theme.gapM
                Layout.fillWidth: true
                Icon {
                    name: "search"
                    size: Theme.iconS
                    color: Theme.grey
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.gapS
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // A layout works out its own implicit height, so the list's
            // share of the page is asked for here.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: root.height * 0.4
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: root.controller.isLoadingStaff
                    running: visible
                }
                Label {
                    objectName: "noStaffText"
                    anchors.centerIn: parent
                    visible: !root.controller.isLoadingStaff && staffList.count === 0
                    text: qsTr("no_staff_found")
                    color: Theme.grey
                }
                ListView {
                    id: staffList
                    objectName: "staffList"
                    anchors.fill: parent
                    clip: true
                    visible: !root.controller.isLoadingStaff
                    model: root.controller.filteredStaffList
                    delegate: TapDelegate {
                        id: staffRow
                        required property string userId
                        required property string nickname
                        required property string avatarUrl
                        objectName: "staff_" + userId
                        width: ListView.view.width
                        onClicked: {
                            assignDialog.close()
                            root.controller.assignProcessor(assignDialog.itemId, staffRow.userId)
                        }
                        contentItem: RowLayout {
                            spacing: Theme.gapM
                            Avatar {
                                implicitWidth: Theme.avatarSmall
                                source: staffRow.avatarUrl
                                iconName: "person"
                                iconWhenBroken: true
                            }
                            ColumnLayout {
                                spacing: 0
                                Layout.fillWidth: true
                                Label {
                                    text: staffRow.nickname
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontBody
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                // The id stays whole: a narrow row puts it under its label.
                                Label {
                                    objectName: "staffUserId"
                                    text: qsTr("user_id") + staffRow.userId
                                    color: Theme.grey
                                    font.pixelSize: Theme.fontCaption
                                    wrapMode: Text.WordWrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }
        footer: DialogActions {
            cancelText: qsTr("cancel")
            cancelName: "assignCancelButton"
            confirmVisible: false
            onCancelClicked: assignDialog.close()
        }
    }
}
