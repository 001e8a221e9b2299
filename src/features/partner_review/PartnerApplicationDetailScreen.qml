pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One partner application for the operator: its fields, its materials and
// the review decisions of its status; the decisions wait while one runs.
Page {
    id: root
    objectName: "partnerApplicationDetailScreen"
    required property PartnerApplicationDetailController controller
    readonly property var application: controller.application
    title: qsTr("partner_application_detail")

    function colourOf(name: string): color {
        switch (name) {
        case "blueGrey": return Theme.blueGrey
        case "warning": return Theme.warning
        case "error": return Theme.error
        case "success": return Theme.success
        }
        return Theme.primary
    }

    header: PageHeader {
        title: root.title
        onBackClicked: root.controller.goBack()
    }

    DetailPageBody {
        id: body
        anchors.fill: parent
        loading: root.controller.isLoading
        errorText: root.controller.errorMessage
        retryable: false
        loaded: root.controller.hasApplication
        emptyText: qsTr("cannot_load_application_details")

        Label {
            objectName: "idLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("application_id_label"), { id: root.application.id })
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: Theme.fontLarge
            color: Theme.textStrong
        }
        Label {
            objectName: "typeLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("type_label"), { type: root.application.typeLabel })
            textFormat: Text.PlainText
        }
        Label {
            objectName: "tenureLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("tenure_label"), { tenure: root.application.tenure })
            textFormat: Text.PlainText
        }
        Label {
            objectName: "resourcesLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("resources_label"), {
                resources: root.application.resourceCount > 0 ? String(root.application.resourceCount)
                                                              : qsTr("not_available") })
            textFormat: Text.PlainText
        }
        Label {
            objectName: "descriptionLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("description_label"), {
                description: root.application.description !== undefined ? root.application.description
                                                                          : qsTr("not_available") })
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "statusLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("status_label"), { status: root.application.statusLabel })
            textFormat: Text.PlainText
        }
        Label {
            objectName: "applicantLine"
            Layout.fillWidth: true
            text: I18n.fill(qsTr("apply_user_id_label"), { id: root.application.applyUserId })
            textFormat: Text.PlainText
        }

        SectionTitle {
            objectName: "materialsHeading"
            visible: root.application.resourceCount > 0
            text: qsTr("application_materials")
            Layout.fillWidth: true
        }
        Flow {
            id: tiles
            objectName: "materials"
            visible: root.application.resourceCount > 0
            Layout.fillWidth: true
            spacing: Theme.gapS
            readonly property real tile: Math.floor((width - 2 * spacing) / 3)
            Repeater {
                model: root.application.materials
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "material_" + index
                    width: tiles.tile
                    height: tiles.tile
                    radius: Theme.radiusSmall
                    color: Theme.surfaceContainer
                    clip: true
                    readonly property bool picture: modelData.kind === "IMAGE" && modelData.address.length > 0
                    NetworkImage {
                        objectName: "materialPicture"
                        anchors.fill: parent
                        visible: tile.picture
                        // A business's documents: never kept in the picture cache.
                        cacheable: false
                        source: tile.picture ? tile.modelData.address : ""
                    }
                    Icon {
                        objectName: tile.picture ? "" : tile.modelData.kind === "VIDEO" ? "materialVideo" : "materialFile"
                        anchors.centerIn: parent
                        visible: !tile.picture
                        name: tile.modelData.kind === "VIDEO" ? "play_circle_outline" : "insert_drive_file"
                        size: Theme.iconXxl
                        color: Theme.grey
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "reviewActions"
            visible: root.application.actions !== undefined && root.application.actions.length > 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapL
            spacing: Theme.gapS
            Repeater {
                model: root.application.actions
                delegate: ApprovalButton {
                    id: decision
                    required property var modelData
                    objectName: "decision_" + modelData.decision
                    Layout.fillWidth: true
                    label: modelData.detailText
                    color: root.colourOf(modelData.colour)
                    enabled: !root.controller.deciding
                    onClicked: root.controller.takeDecision(decision.modelData.decision)
                }
            }
        }
        Label {
            objectName: "currentStatus"
            visible: root.application.actions !== undefined && root.application.actions.length === 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapL
            horizontalAlignment: Text.AlignHCenter
            text: I18n.fill(qsTr("current_status_label"), { status: root.application.statusLabel })
            textFormat: Text.PlainText
            color: Theme.grey
        }
        BusyIndicator {
            objectName: "decisionSpinner"
            Layout.alignment: Qt.AlignHCenter
            running: root.controller.deciding
            visible: running
        }
    }
}
