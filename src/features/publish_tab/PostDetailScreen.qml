import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// Where an own post would open in full. The page reads no argument and
// loads nothing: it says the details cannot be shown.
Page {
    id: root
    objectName: "postDetailScreen"

    header: PageHeader {
        onBackClicked: Router.back()
    }

    Label {
        objectName: "postDetailNotice"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.gapL)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("cannot_load_post_details")
        color: Theme.textMuted
    }
}
