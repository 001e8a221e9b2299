import QtQuick
import QtQuick.Controls
import Nestvale

// The member list is still to come: it says so.
Item {
    Label {
        objectName: "memberListPlaceholder"
        anchors.centerIn: parent
        text: qsTr("feature_wip")
        color: Theme.textMuted
    }
}
