pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The body of a review list: a spinner while it loads, its failure or its
// empty text, else one row per application with the quick decisions its
// status offers; a row's decisions wait while one of them runs.
Item {
    id: root
    required property PartnerReviewListController controller
    property string emptyText

    Label {
        objectName: "listError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pageMargin
        visible: root.controller.errorMessage.length > 0
        text: root.controller.errorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textMuted
        font.pixelSize: Theme.fontBody
    }

    PagedListView {
        objectName: "reviewList"
        anchors.fill: parent
        visible: root.controller.errorMessage.length === 0
        model: root.controller.applications
        coversRefresh: true
        refreshable: false
        emptyText: root.emptyText
        endText: ""
        delegate: Component {
            TapDelegate {
                id: row
                required property string applicationId
                required property string applyUserId
                required property string status
                required property var actions
                readonly property PartnerReviewListController controller: root.controller
                readonly property var busyIds: controller ? controller.decisions.busyIds : []
                readonly property bool deciding: busyIds.indexOf(applicationId) >= 0
                objectName: "application_" + applicationId
                width: ListView.view ? ListView.view.width : 0
                onClicked: controller.openApplication(applicationId)

                // Long ids leave no room beside the texts: the decisions stand
                // under them, at the row's end.
                contentItem: ColumnLayout {
                    spacing: Theme.gapXs
                    Label {
                        objectName: "rowTitle"
                        Layout.fillWidth: true
                        text: "申请ID: " + row.applicationId
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontBody
                        color: Theme.textStrong
                        wrapMode: Text.WrapAnywhere
                    }
                    Label {
                        objectName: "rowSubtitle"
                        Layout.fillWidth: true
                        text: "申请人ID: " + row.applyUserId + " - 状态: " + row.status
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textMuted
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        visible: row.actions.length > 0
                        Layout.alignment: Qt.AlignRight
                        spacing: Theme.gapXs
                        BusyIndicator {
                            objectName: "decisionSpinner"
                            visible: row.deciding
                            running: visible
                            Layout.preferredWidth: Theme.spinnerSmall
                            Layout.preferredHeight: Theme.spinnerSmall
                        }
                        Repeater {
                            model: row.actions
                            delegate: Button {
                                required property var modelData
                                objectName: "quick_" + modelData.decision
                                flat: true
                                enabled: !row.deciding
                                text: modelData.quickText
                                onClicked: row.controller.approveApplication(row.applicationId, modelData.decision)
                            }
                        }
                    }
                }
            }
        }
    }
}
