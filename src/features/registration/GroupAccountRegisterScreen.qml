import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Registration of a group service account. The fields are checked when the
// register button is tapped, not while typing.
Page {
    id: root
    required property GroupAccountRegisterController controller
    objectName: "groupAccountRegisterScreen"
    title: "注册团体服务号"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    ServiceAccountForm {
        anchors.fill: parent
        controller: root.controller
    }
}
