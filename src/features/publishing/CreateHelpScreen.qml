pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/create-help": a help request with its pictures, category, contact,
// region and service providers; the publish button sits at the bottom.
TypingPage {
    id: root
    firstField: contentField
    required property HelpController controller
    objectName: "createHelpScreen"
    title: qsTr("publish_help")

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    component Heading: Label {
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: Theme.fontLarge
        Layout.topMargin: Theme.gapS
    }
    component ErrorLine: Label {
        textFormat: Text.PlainText
        color: Theme.error
        font.pixelSize: Theme.fontCaption
        visible: text !== ""
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "formScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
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

                Heading { text: qsTr("help_details") }
                LimitedTextArea {
                    id: contentField
                    objectName: "contentField"
                    maximumLength: 1000
                    Layout.fillWidth: true
                    Layout.preferredHeight: font.pixelSize * 1.5 * 8 + 2 * Theme.gapS
                    text: root.controller.content
                    placeholderText: qsTr("describe_your_difficulty_hint")
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontBody
                    onTextChanged: if (text !== root.controller.content) root.controller.content = text
                }
                RowLayout {
                    Layout.fillWidth: true
                    ErrorLine {
                        objectName: "contentError"
                        text: root.controller.contentError
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        text: root.controller.content.length + "/1000"
                        textFormat: Text.PlainText
                        color: Theme.grey
                        font.pixelSize: Theme.fontCaption
                    }
                }

                PickedMediaGrid {
                    objectName: "pictureGrid"
                    Layout.fillWidth: true
                    images: root.controller.selectedImages
                    showAddTile: root.controller.selectedImages.length < 9
                    onRemoveClicked: index => root.controller.removeImage(index)
                    onAddClicked: root.controller.pickImages()
                }

                Heading { text: qsTr("select_help_category") }
                BusyIndicator {
                    visible: root.controller.isLoadingCategories
                    running: visible
                }
                Flow {
                    Layout.fillWidth: true
                    visible: !root.controller.isLoadingCategories && root.controller.helpCategories.length > 0
                    spacing: Theme.gapS
                    Repeater {
                        model: root.controller.helpCategories
                        delegate: ChoiceChip {
                            id: chip
                            required property int index
                            required property var modelData
                            objectName: "helpCategory_" + chip.index
                            text: chip.modelData.name
                            selected: chip.modelData.code === root.controller.selectedCategoryCode
                            onClicked: if (!selected) root.controller.selectHelpCategory(chip.index)
                        }
                    }
                }
                Label {
                    objectName: "noCategories"
                    visible: !root.controller.isLoadingCategories && root.controller.helpCategories.length === 0
                    text: qsTr("no_categories_available")
                    textFormat: Text.PlainText
                    color: Theme.grey
                }

                // Labels stay above their fields; the hints are the placeholders.
                FormTextField {
                    objectName: "tagsField"
                    Layout.fillWidth: true
                    label: qsTr("tags_optional")
                    placeholderText: qsTr("tags_hint")
                    text: root.controller.tagsText
                    onTextChanged: if (text !== root.controller.tagsText) root.controller.tagsText = text
                }

                Heading { text: qsTr("contact_and_address") }
                FormTextField {
                    objectName: "phoneField"
                    Layout.fillWidth: true
                    label: qsTr("contact_phone")
                    leading: Icon {
                        name: "phone"
                        color: Theme.grey
                        Layout.alignment: Qt.AlignVCenter
                    }
                    text: root.controller.phone
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    onTextChanged: if (text !== root.controller.phone) root.controller.phone = text
                }
                ErrorLine {
                    objectName: "phoneError"
                    text: root.controller.phoneError
                }
                TapDelegate {
                    objectName: "regionRow"
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.gapXxs
                            Label {
                                text: qsTr("region")
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontBody
                            }
                            Label {
                                objectName: "regionName"
                                Layout.fillWidth: true
                                text: root.controller.regionName !== "" ? root.controller.regionName
                                                                         : qsTr("select_region_required")
                                textFormat: Text.PlainText
                                color: Theme.grey
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                        Icon {
                            name: "chevron_right"
                            color: Theme.grey
                        }
                    }
                    onClicked: root.controller.selectHelpRegion()
                }
                FormTextField {
                    objectName: "addressField"
                    Layout.fillWidth: true
                    label: qsTr("supplementary_address")
                    placeholderText: qsTr("address_example")
                    text: root.controller.address
                    onTextChanged: if (text !== root.controller.address) root.controller.address = text
                }

                Heading { text: qsTr("publish_settings") }
                TapDelegate {
                    objectName: "providerRow"
                    Layout.fillWidth: true
                    // The publication holds the providers it checked.
                    enabled: !root.controller.isSubmitting
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.gapXxs
                            Label {
                                text: qsTr("designate_service_provider_required")
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontBody
                            }
                            Label {
                                objectName: "providerNames"
                                Layout.fillWidth: true
                                text: root.controller.designatedTenantNames !== ""
                                      ? root.controller.designatedTenantNames
                                      : qsTr("please_select_one_service_provider")
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Theme.grey
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                        Icon {
                            name: "chevron_right"
                            color: Theme.grey
                        }
                    }
                    onClicked: root.controller.selectDesignatedTenants()
                }
                RowLayout {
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
                            text: qsTr("publicly_visible_help_subtitle")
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

        PrimaryButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.margins: Theme.gapL
            text: qsTr("confirm_publish")
            busy: root.controller.isSubmitting
            onClicked: root.controller.submitHelp()
        }
    }
}
