pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Real-name verification: the form, read-only while a submission is under
// review or accepted.
TypingPage {
    id: root
    firstField: realNameField.field
    required property VerificationController controller
    readonly property bool readOnly: controller.isReadOnly
    objectName: "verificationScreen"
    title: qsTr("verification")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        visible: !root.controller.isLoading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            y: Theme.gapL
            width: Math.min(scroll.width - 2 * Theme.gapL, Theme.formMaxWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.formGap

            Rectangle {
                id: banner
                objectName: "statusBanner"
                readonly property string status: root.controller.status
                readonly property bool shown: !root.readOnly || status === "VERIFYING" || status === "SUCCESS"
                visible: shown
                radius: Theme.radiusSmall
                color: !root.readOnly ? Theme.infoTint : status === "VERIFYING" ? Theme.highlightTint : Theme.successTint
                implicitHeight: bannerRow.implicitHeight + 2 * Theme.gapM
                Layout.fillWidth: true
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: Theme.gapM
                    spacing: Theme.gapS
                    Icon {
                        name: !root.readOnly ? "info" : banner.status === "VERIFYING" ? "hourglass_empty" : "check_circle"
                        color: !root.readOnly ? Theme.info : banner.status === "VERIFYING" ? Theme.warning : Theme.success
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "bannerText"
                        text: !root.readOnly ? qsTr("verification_submission_notice")
                              : banner.status === "VERIFYING" ? qsTr("verification_in_progress_message")
                              : qsTr("verification_successful_message")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textStrong
                        Layout.fillWidth: true
                    }
                }
            }

            FormTextField {
                id: realNameField
                objectName: "realNameField"
                label: qsTr("real_name")
                text: root.controller.realName
                enabled: !root.readOnly
                Layout.fillWidth: true
                onTextChanged: root.controller.realName = text
            }

            Label {
                text: qsTr("gender_limit")
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.fontLabel
            }
            ComboBox {
                id: genderBox
                objectName: "genderBox"
                model: root.controller.genders
                enabled: !root.readOnly
                displayText: root.controller.gender.length > 0 ? qsTr("gender_" + root.controller.gender)
                                                               : qsTr("please_select")
                Layout.fillWidth: true
                delegate: ItemDelegate {
                    required property string modelData
                    width: genderBox.width
                    text: qsTr("gender_" + modelData)
                }
                onActivated: index => root.controller.setGender(genderBox.model[index])
            }

            TapDelegate {
                objectName: "birthdayRow"
                enabled: !root.readOnly
                Layout.fillWidth: true
                onClicked: birthdayDialog.openAt(root.controller.initialBirthday())
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Icon {
                        name: "cake"
                        color: Theme.textMuted
                        Layout.preferredWidth: Theme.iconSize
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Label {
                            text: qsTr("date_of_birth")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                        }
                        Label {
                            objectName: "birthdayText"
                            text: root.controller.birthday.length > 0 ? root.controller.birthday
                                                                     : qsTr("please_select")
                            textFormat: Text.PlainText
                            color: Theme.textMuted
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }

            Label {
                text: qsTr("id_card_type")
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.fontLabel
            }
            ComboBox {
                id: cardBox
                objectName: "cardTypeBox"
                model: root.controller.cardTypes
                enabled: !root.readOnly
                displayText: root.controller.idCardType === "ID_CARD_CHINA" ? qsTr("id_card_type_cn")
                                                                              : qsTr("id_card_type_hk")
                Layout.fillWidth: true
                delegate: ItemDelegate {
                    required property string modelData
                    width: cardBox.width
                    text: modelData === "ID_CARD_CHINA" ? qsTr("id_card_type_cn") : qsTr("id_card_type_hk")
                }
                onActivated: index => root.controller.setIdCardType(cardBox.model[index])
            }

            FormTextField {
                objectName: "idNumberField"
                label: qsTr("id_number")
                text: root.controller.idNumber
                enabled: !root.readOnly
                Layout.fillWidth: true
                onTextChanged: root.controller.idNumber = text
            }

            Label {
                text: qsTr("upload_id_card")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
            }
            RowLayout {
                spacing: Theme.gapM
                Layout.fillWidth: true
                IdPhotoSlot {
                    objectName: "frontSlot"
                    label: qsTr("id_card_front")
                    readOnly: root.readOnly
                    uploading: root.controller.isUploadingFront
                    local: !root.readOnly
                    picture: root.readOnly ? root.controller.storedFrontUrl : root.controller.frontPhoto
                    onClicked: root.controller.pickAndUploadImage(true)
                }
                IdPhotoSlot {
                    objectName: "backSlot"
                    label: qsTr("id_card_back")
                    readOnly: root.readOnly
                    uploading: root.controller.isUploadingBack
                    local: !root.readOnly
                    picture: root.readOnly ? root.controller.storedBackUrl : root.controller.backPhoto
                    onClicked: root.controller.pickAndUploadImage(false)
                }
            }
        }
    }

    footer: Pane {
        visible: !root.readOnly && !root.controller.isLoading
        PrimaryButton {
            objectName: "submitButton"
            anchors.left: parent.left
            anchors.right: parent.right
            text: qsTr("submit")
            busy: root.controller.isSubmitting
            enabled: root.controller.canSubmit
            onClicked: root.controller.submitVerification()
        }
    }

    BirthdayDialog {
        id: birthdayDialog
        earliest: root.controller.earliestBirthday()
        latest: root.controller.latestBirthday()
        onChosen: isoDate => root.controller.selectBirthday(isoDate)
    }
}
