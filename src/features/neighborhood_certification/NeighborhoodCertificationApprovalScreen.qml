pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The certification applications addressed to the organisation; a pending
// one can be approved or rejected, a decided one shows its status.
Page {
    id: root
    objectName: "neighborhoodCertificationApprovalScreen"
    required property NeighborhoodCertificationApprovalController controller
    title: qsTr("applications_to_approve")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "approvalList"
        anchors.fill: parent
        model: root.controller.applications
        refreshable: false
        inlineErrors: root.controller.applications.errorText === root.controller.guardText
        emptyText: ""
        endText: ""
        delegate: Component {
            ReviewRow {
                id: row
                required property string applicationId
                required property string applicantText
                required property string createTimeText
                required property string statusLabel
                required property bool pending
                readonly property NeighborhoodCertificationApprovalController controller: root.controller
                objectName: "application_" + applicationId
                title: qsTr("applicant") + ": " + applicantText
                subtitle: qsTr("application_time") + ": " + createTimeText
                decidable: pending
                statusText: qsTr("status") + statusLabel
                // The ids of the rows whose decision runs.
                readonly property var busyIds: controller ? controller.decisions.busyIds : []
                deciding: busyIds.indexOf(applicationId) >= 0
                approveText: qsTr("certification_approve")
                rejectText: qsTr("certification_reject")
                onApproveClicked: controller.approveRequest(applicationId)
                onRejectClicked: controller.rejectRequest(applicationId)
            }
        }
    }
}
