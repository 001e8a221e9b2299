import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The profile tab: the current account's header, a personal account's
// figures and the menu of the user's own pages. Pull down (or F5) to reload.
Item {
    id: root
    objectName: "profileScreen"
    required property ProfileController controller
    // Untyped: the lint of this Qt cannot see into a map's keys.
    readonly property var profile: controller.profile

    BusyIndicator {
        objectName: "profileSpinner"
        anchors.centerIn: parent
        running: root.controller.isLoading
        visible: running
    }

    Flickable {
        id: scroll
        objectName: "profileScroll"
        anchors.fill: parent
        visible: !root.controller.isLoading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        focus: true
        ScrollBar.vertical: AppScrollBar {}
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F5) {
                root.controller.fetchUserProfile()
                event.accepted = true
            } else {
                event.accepted = scroller.handle(event.key)
            }
        }
        KeyScroller {
            id: scroller
            flickable: scroll
        }

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: scroll.width - 2 * Theme.gapL
            spacing: Theme.gapL

            // The header: avatar (tap to change it), name and the user's id.
            RowLayout {
                spacing: Theme.gapL
                Layout.fillWidth: true
                Layout.topMargin: Theme.gapS

                AbstractButton {
                    id: avatarButton
                    objectName: "profileAvatar"
                    implicitWidth: Theme.avatarProfile
                    implicitHeight: Theme.avatarProfile
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTr("change_avatar")
                    onClicked: root.controller.changeAvatar()
                    Keys.onReturnPressed: clicked()
                    background: Avatar {
                        source: root.profile.avatarUri
                        FocusMark {
                            radius: width / 2
                            shown: avatarButton.visualFocus
                        }
                    }
                }
                ColumnLayout {
                    spacing: Theme.gapXs
                    Layout.fillWidth: true
                    Label {
                        objectName: "profileNickname"
                        text: root.profile.nickname
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontTitle
                        font.bold: true
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "profileUsername"
                        text: qsTr("nestvale_id") + ": " + root.profile.username
                        textFormat: Text.PlainText
                        color: Theme.grey
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }

            // A personal account's credit score and points.
            Rectangle {
                objectName: "profileMetrics"
                visible: !root.controller.isTenant
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.cardBorder
                implicitHeight: Theme.cardRowHeight
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    spacing: 0
                    ProfileFigure {
                        objectName: "creditScore"
                        value: root.profile.creditScore
                        label: qsTr("credit_score")
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                    Rectangle {
                        implicitWidth: 1
                        color: Theme.cardBorder
                        Layout.fillHeight: true
                        Layout.topMargin: Theme.gapM
                        Layout.bottomMargin: Theme.gapM
                    }
                    ProfileFigure {
                        objectName: "points"
                        value: root.profile.points
                        label: qsTr("points")
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }

            // The menu of the current variant.
            Rectangle {
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.cardBorder
                implicitHeight: menu.implicitHeight
                Layout.fillWidth: true
                ColumnLayout {
                    id: menu
                    objectName: "profileMenu"
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: root.controller.menuRows
                        delegate: ProfileMenuRow {
                            Layout.fillWidth: true
                        }
                        onItemAdded: (index, item) => { item.controller = root.controller }
                    }
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: scroll
        flickable: scroll
        onRefresh: root.controller.fetchUserProfile()
    }
}
