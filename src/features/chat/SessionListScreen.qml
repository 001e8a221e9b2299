import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The conversation list as a page of its own.
Page {
    id: root
    required property SessionListController controller
    title: qsTr("session_list")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    SessionListView {
        anchors.fill: parent
        controller: root.controller
    }
}
