pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// Drills down the administrative divisions and returns the chosen region.
Page {
    id: root
    required property GeographyController controller
    objectName: "geographyScreen"
    title: "选择地区"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "confirmButton"
            Layout.alignment: Qt.AlignVCenter
            contentItem: Label {
                text: "确定"
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                color: Theme.info
                font.pixelSize: Theme.fontBody
            }
            onClicked: root.controller.confirmSelection()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: strip
            objectName: "breadcrumbStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            contentWidth: crumbs.implicitWidth + 32
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // The newest choice and "请选择" stay in view as the path grows.
            onContentWidthChanged: contentX = Math.max(0, contentWidth - width)

            Row {
                id: crumbs
                x: 16
                height: parent.height
                spacing: 4
                Repeater {
                    model: root.controller.pathNames
                    delegate: Row {
                        id: crumb
                        required property int index
                        required property string modelData
                        height: crumbs.height
                        spacing: 4
                        Label {
                            objectName: "breadcrumb_" + crumb.index
                            anchors.verticalCenter: parent.verticalCenter
                            text: crumb.modelData
                            textFormat: Text.PlainText
                            color: Theme.info
                            font.pixelSize: Theme.fontSmall
                            TapHandler { onTapped: root.controller.jumpToBreadcrumb(crumb.index) }
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 16
                            color: Theme.grey
                        }
                    }
                }
                Label {
                    objectName: "choosePrompt"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "请选择"
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: Theme.fontSmall
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.cardBorder
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                running: root.controller.isLoading
                visible: running
            }

            Label {
                objectName: "stateText"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: !root.controller.isLoading && root.controller.regions.length === 0
                text: root.controller.errorMessage !== "" ? root.controller.errorMessage
                      : root.controller.pathNames.length > 0 ? "已经是最后一级了" : "没有可供选择的地区"
                textFormat: Text.PlainText
                color: root.controller.errorMessage !== "" ? Theme.error : Theme.grey
                font.pixelSize: Theme.fontBody
            }

            ListView {
                id: list
                objectName: "regionList"
                anchors.fill: parent
                visible: !root.controller.isLoading && root.controller.errorMessage === ""
                         && root.controller.regions.length > 0
                model: root.controller.regions
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property var modelData
                    objectName: "region_" + row.modelData.code
                    width: list.width
                    height: 52
                    contentItem: RowLayout {
                        Label {
                            objectName: "regionName"
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Icon {
                            objectName: "regionArrow"
                            visible: !root.controller.isDisplayingFinalLevel
                            name: "chevron_right"
                            color: Theme.grey
                        }
                    }
                    onClicked: root.controller.selectRegion(row.index)
                }
            }
        }
    }
}
