pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// "/appointment-personnel": the organisation's bookable staff; a row opens
// that person's slots.
Page {
    id: root
    objectName: "appointmentPersonnelScreen"
    required property AppointmentPersonnelController controller
    title: "选择服务人员"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    PagedListView {
        objectName: "personnelList"
        anchors.fill: parent
        model: root.controller.personnel
        refreshable: false
        coversRefresh: true
        inlineErrors: false
        endText: ""
        emptyText: "该服务号暂无可预约的人员。"
        delegate: Component {
            TapDelegate {
                id: row
                required property int index
                required property string userId
                required property string userNickname
                required property string userAvatarUri
                objectName: "personnel_" + row.userId
                width: ListView.view ? ListView.view.width : 0
                onClicked: root.controller.onPersonnelSelected(row.index)
                contentItem: RowLayout {
                    spacing: Theme.gapM
                    Avatar {
                        source: row.userAvatarUri
                        iconWhenBroken: true
                        iconObjectName: "personIcon"
                        pictureObjectName: "personPicture"
                    }
                    Label {
                        objectName: "personnelName"
                        text: row.userNickname
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontBody
                        color: Theme.textStrong
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Icon {
                        name: "chevron_right"
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
