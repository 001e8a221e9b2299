pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The organiser's form for a new activity, checked when "publish" is
// pressed; a busy dialog covers the page while the cover uploads and the
// activity is created.
TypingPage {
    id: root
    firstField: titleField.field
    objectName: "activityCreationScreen"
    required property ActivityCreationController controller
    title: qsTr("create_new_activity")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    component Toggle: SwitchDelegate {
        id: toggle
        property string subtitle
        // A delegate takes no Tab by itself.
        focusPolicy: Qt.StrongFocus
        Layout.fillWidth: true
        leftPadding: 0
        rightPadding: 0
        font.pixelSize: Theme.fontBody
        contentItem: ColumnLayout {
            spacing: 0
            Label {
                text: toggle.text
                font.pixelSize: Theme.fontBody
                color: Theme.textStrong
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            Label {
                visible: text.length > 0
                text: toggle.subtitle
                font.pixelSize: Theme.fontSmall
                color: Theme.textMuted
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
        }
    }
    component Choice: ColumnLayout {
        id: choice
        property string label
        property alias model: box.model
        property alias currentIndex: box.currentIndex
        property alias box: box
        signal chosen(int index)
        spacing: Theme.gapXxs
        Layout.fillWidth: true
        Label {
            text: choice.label
            color: Theme.textMuted
            font.pixelSize: Theme.fontLabel
            font.weight: Font.Medium
        }
        ComboBox {
            id: box
            objectName: "comboBox"
            Layout.fillWidth: true
            font.pixelSize: Theme.fontBody
            onActivated: (index) => choice.chosen(index)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        FormScroll {
            id: form
            objectName: "creationForm"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            topRoom: Theme.gapL
            // Sessions are cards of several fields each: the form takes the
            // page's column, as its header and footer do.
            maxWidth: width

            SectionTitle { text: qsTr("basic_information") }
            FormTextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                label: qsTr("activity_title")
                placeholderText: qsTr("activity_title_hint")
                text: root.controller.title
                onTextChanged: root.controller.title = text
                errorText: root.controller.titleError
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXxs
                Label {
                    text: qsTr("activity_details_label")
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Medium
                }
                LimitedTextArea {
                    objectName: "detailsField"
                    Layout.fillWidth: true
                    Layout.minimumHeight: Theme.textAreaMinHeight
                    placeholderText: qsTr("activity_details_hint")
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontBody
                    text: root.controller.content
                    onTextChanged: root.controller.content = text
                }
                Label {
                    objectName: "detailsError"
                    visible: text.length > 0
                    text: root.controller.contentError
                    color: Theme.error
                    font.pixelSize: Theme.fontCaption
                }
            }
            // The cover's tile picks a picture by tap, Enter or Space.
            TapDelegate {
                objectName: "coverTapArea"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.coverHeight
                padding: 0
                onClicked: root.controller.pickCoverImage()
                background: Rectangle {
                    objectName: "coverBox"
                    radius: Theme.radiusCard
                    color: Theme.surfaceContainer
                    border.color: Theme.cardBorder
                }
                // The picture takes the box's rounded corners from the kit's
                // mask where the scene graph runs shaders. The software
                // renderer draws no effect: there it stands back from the
                // edges just far enough that its square corners stay inside
                // the rounding (and the ring around it).
                Item {
                    objectName: "coverPreview"
                    readonly property bool masked: GraphicsInfo.api !== GraphicsInfo.Software
                                                   && GraphicsInfo.api !== GraphicsInfo.Unknown
                    /// The mask's corners: the box's.
                    readonly property real maskRadius: Theme.radiusCard
                    anchors.fill: parent
                    anchors.margins: masked ? 0 : Math.ceil(maskRadius * (1 - Math.SQRT1_2))
                    visible: root.controller.coverUrl.length > 0
                    layer.enabled: masked && visible
                    layer.smooth: true
                    layer.effect: layer.enabled ? Masks.roundedCorners() : null
                    Image {
                        objectName: "coverPicture"
                        anchors.fill: parent
                        clip: true
                        source: root.controller.coverUrl
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    visible: root.controller.coverUrl.length === 0
                    spacing: Theme.gapXs
                    Icon {
                        name: "add_photo_alternate"
                        size: Theme.iconXl
                        color: Theme.textMuted
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: qsTr("upload_cover_image")
                        color: Theme.textMuted
                        font.pixelSize: Theme.fontSmall
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            SectionTitle { text: qsTr("participant_restrictions") }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXxs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.gapM
                    FormTextField {
                        objectName: "ageLowField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: qsTr("age_low_optional")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: root.controller.ageLow
                        onTextChanged: root.controller.ageLow = text
                    }
                    FormTextField {
                        objectName: "ageHighField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: qsTr("age_high_optional")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: root.controller.ageHigh
                        onTextChanged: root.controller.ageHigh = text
                    }
                }
                Label {
                    objectName: "ageError"
                    visible: text.length > 0
                    text: root.controller.ageError
                    color: Theme.error
                    font.pixelSize: Theme.fontCaption
                }
            }
            Choice {
                objectName: "genderChoice"
                readonly property var values: ["", "MALE", "FEMALE"]
                label: qsTr("gender_limit_optional")
                model: [qsTr("no_limit"), qsTr("male_only"), qsTr("female_only")]
                currentIndex: values.indexOf(root.controller.genderLimit)
                onChosen: (index) => root.controller.genderLimit = values[index]
            }

            SectionTitle { text: qsTr("signup_and_process") }
            Toggle {
                objectName: "signUpSwitch"
                text: qsTr("requires_signup")
                checked: root.controller.needSignUp
                onToggled: root.controller.needSignUp = checked
            }
            DateTimeField {
                objectName: "signUpStartField"
                visible: root.controller.needSignUp
                Layout.fillWidth: true
                label: qsTr("signup_start_time")
                text: root.controller.signUpStart
                earliest: root.controller.firstDay
                latest: root.controller.lastDay
                initialTime: root.controller.timeNow
                onPicked: (dateTime) => root.controller.signUpStart = dateTime
            }
            DateTimeField {
                objectName: "signUpEndField"
                visible: root.controller.needSignUp
                Layout.fillWidth: true
                label: qsTr("signup_end_time")
                text: root.controller.signUpEnd
                errorText: root.controller.signUpEndError
                earliest: root.controller.firstDay
                latest: root.controller.lastDay
                initialTime: root.controller.timeNow
                onPicked: (dateTime) => root.controller.signUpEnd = dateTime
            }
            Label {
                objectName: "hiddenWindowError"
                visible: !root.controller.needSignUp && text.length > 0
                text: root.controller.signUpEndError
                color: Theme.error
                font.pixelSize: Theme.fontCaption
            }
            Toggle {
                objectName: "checkInSwitch"
                text: qsTr("requires_check_in")
                checked: root.controller.needCheckIn
                onToggled: root.controller.needCheckIn = checked
            }
            Toggle {
                objectName: "writeOffSwitch"
                text: qsTr("requires_write_off")
                checked: root.controller.needWriteOff
                onToggled: root.controller.needWriteOff = checked
            }

            SectionTitle { text: qsTr("sessions_and_fees") }
            Repeater {
                model: root.controller.sessions
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    required property int index
                    readonly property ActivityItemForm form: modelData as ActivityItemForm
                    objectName: "sessionCard_" + (index + 1)
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 2 * Theme.gapM
                    radius: Theme.radiusSmall
                    color: Theme.surface
                    border.color: Theme.cardBorder

                    ColumnLayout {
                        id: cardColumn
                        x: Theme.gapM
                        y: Theme.gapM
                        width: card.width - 2 * Theme.gapM
                        spacing: Theme.gapS
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "sessionNumber"
                                text: I18n.fill(qsTr("session_number"), {number: card.index + 1})
                                font.pixelSize: Theme.fontBody
                                font.bold: true
                                color: Theme.textStrong
                                Layout.fillWidth: true
                            }
                            ToolButton {
                                objectName: "removeSession"
                                visible: card.index > 0
                                contentItem: Icon {
                                    name: "delete"
                                    color: Theme.error
                                }
                                onClicked: root.controller.removeActivityItem(card.index)
                            }
                        }
                        DateTimeField {
                            objectName: "sessionStart"
                            Layout.fillWidth: true
                            label: qsTr("start_time")
                            text: card.form ? card.form.startText : ""
                            earliest: root.controller.firstDay
                            latest: root.controller.lastDay
                            initialTime: root.controller.timeNow
                            onPicked: (dateTime) => card.form.startText = dateTime
                        }
                        DateTimeField {
                            objectName: "sessionEnd"
                            Layout.fillWidth: true
                            label: qsTr("end_time")
                            text: card.form ? card.form.endText : ""
                            errorText: card.form ? card.form.endError : ""
                            earliest: root.controller.firstDay
                            latest: root.controller.lastDay
                            initialTime: root.controller.timeNow
                            onPicked: (dateTime) => card.form.endText = dateTime
                        }
                        FormTextField {
                            objectName: "sessionAddress"
                            Layout.fillWidth: true
                            label: qsTr("detailed_address")
                            text: card.form ? card.form.address : ""
                            onTextChanged: if (card.form) card.form.address = text
                        }
                        FormTextField {
                            objectName: "sessionCapacity"
                            Layout.fillWidth: true
                            label: qsTr("participant_limit")
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: card.form ? card.form.capacity : ""
                            onTextChanged: if (card.form) card.form.capacity = text
                        }
                        Toggle {
                            objectName: "feeSwitch"
                            text: qsTr("requires_fee")
                            checked: card.form ? card.form.needFee : false
                            onToggled: card.form.needFee = checked
                        }
                        RowLayout {
                            visible: card.form ? card.form.needFee : false
                            Layout.fillWidth: true
                            spacing: Theme.gapM
                            FormTextField {
                                objectName: "sessionFee"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 2
                                Layout.alignment: Qt.AlignTop
                                label: qsTr("fee")
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                text: card.form ? card.form.fee : ""
                                errorText: card.form ? card.form.feeError : ""
                                onTextChanged: if (card.form) card.form.fee = text
                            }
                            Choice {
                                objectName: "currencyChoice"
                                readonly property var values: ["HKD", "CNY"]
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                label: qsTr("currency")
                                model: [qsTr("currency_hkd"), qsTr("currency_cny")]
                                currentIndex: card.form ? values.indexOf(card.form.currency) : 0
                                onChosen: (index) => card.form.currency = values[index]
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "addSessionButton"
                flat: true
                Layout.fillWidth: true
                icon.name: ""
                contentItem: RowLayout {
                    spacing: Theme.gapS
                    Item { Layout.fillWidth: true }
                    Icon {
                        name: "add"
                        size: Theme.iconM
                        color: Theme.primary
                    }
                    Label {
                        text: qsTr("add_a_session")
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Theme.transparent
                    border.color: Theme.primaryBorder
                }
                onClicked: root.controller.addActivityItem()
            }

            SectionTitle { text: qsTr("visibility_and_tags") }
            Toggle {
                objectName: "publicSwitch"
                text: qsTr("visible_to_all")
                subtitle: qsTr("visible_to_all_subtitle")
                checked: root.controller.publiclyAccessible
                onToggled: root.controller.publiclyAccessible = checked
            }
            Toggle {
                objectName: "targetedSwitch"
                text: qsTr("targeted_release")
                checked: root.controller.targeted
                onToggled: root.controller.targeted = checked
            }
            Choice {
                objectName: "audienceChoice"
                readonly property var values: ["STAFF", "VOLUNTEER", "MEMBER"]
                visible: root.controller.targeted
                label: qsTr("target_audience_optional")
                model: [qsTr("target_staff"), qsTr("target_volunteer"), qsTr("target_member")]
                currentIndex: values.indexOf(root.controller.targetGroup)
                onChosen: (index) => root.controller.targetGroup = values[index]
            }
            FormTextField {
                objectName: "tagsField"
                Layout.fillWidth: true
                label: qsTr("tags_optional_label")
                placeholderText: qsTr("tags_hint_csv")
                text: root.controller.tags
                onTextChanged: root.controller.tags = text
            }
        }
    }

    // The page's footer: on a wide window its panel spans the window as the
    // header's bar does, and its button stands in the page's column.
    footer: Pane {
        padding: Theme.gapM
        Material.background: Theme.surface
        PrimaryButton {
            objectName: "publishButton"
            width: parent.width
            text: qsTr("publish_activity")
            font.pixelSize: Theme.fontAction
            font.bold: true
            onClicked: root.controller.createActivity()
        }
    }

    Popup {
        objectName: "busyDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: root.controller.busy
        padding: Theme.gapL
        background: Rectangle {
            radius: Theme.radiusSmall
            color: Theme.surface
        }
        BusyIndicator {
            running: true
        }
    }
}
