pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The user's certification applications and the add button that sends a
// new one to an organisation picked in the organisation picker.
Page {
    id: root
    objectName: "neighborhoodCertificationScreen"
    required property NeighborhoodCertificationController controller
    title: qsTr("neighborhood_certification")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "applicationList"
        anchors.fill: parent
        visible: !root.controller.isSending
        model: root.controller.applications
        // The reload after a request keeps the rows on view until its reply replaces them.
        refreshable: false
        inlineErrors: false
        emptyText: ""
        endText: ""
        delegate: Component {
            ItemDelegate {
                id: row
                required property string applicationId
                required property string certifierText
                required property string statusText
                required property string createTimeText
                objectName: "application_" + applicationId
                width: ListView.view ? ListView.view.width : 0
                hoverEnabled: false
                down: false
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapXs
                        Label {
                            objectName: "certifierLine"
                            Layout.fillWidth: true
                            text: qsTr("certifier") + ": " + row.certifierText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            color: Theme.textStrong
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "statusLine"
                            Layout.fillWidth: true
                            text: qsTr("status") + row.statusText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textMuted
                        }
                    }
                    Label {
                        objectName: "timeLine"
                        text: row.createTimeText
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textMuted
                    }
                }
            }
        }
    }

    BusyIndicator {
        objectName: "sendingSpinner"
        anchors.centerIn: parent
        running: root.controller.isSending
        visible: running
    }

    RoundButton {
        objectName: "addCertificationButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.gapL
        highlighted: true
        contentItem: Icon { name: "add"; color: Theme.textOnPrimary }
        onClicked: root.controller.openRequestDialog()
    }
}
