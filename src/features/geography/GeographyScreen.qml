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
            Layout.preferredHeight: Theme.controlHeightCompact
            contentWidth: crumbs.implicitWidth + 2 * Theme.gapL
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // The newest choice and "请选择" stay in view as the path grows.
            onContentWidthChanged: contentX = Math.max(0, contentWidth - width)

            Row {
                id: crumbs
                x: Theme.gapL
                height: parent.height
                spacing: Theme.gapXs
                Repeater {
                    model: root.controller.pathNames
                    delegate: Row {
                        id: crumb
                        required property int index
                        required property string modelData
                        height: crumbs.height
                        spacing: Theme.gapXs
                        // Back to this level by tap, Enter or Space.
                        TapDelegate {
                            id: crumbLink
                            objectName: "breadcrumb_" + crumb.index
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 0
                            background: null
                            text: crumb.modelData
                            onClicked: root.controller.jumpToBreadcrumb(crumb.index)
                            contentItem: Label {
                                text: crumbLink.text
                                textFormat: Text.PlainText
                                color: Theme.info
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: Theme.iconXs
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

        PagedListView {
            objectName: "regionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.controller.regions
            // A division's children come whole: no end row.
            endText: ""
            emptyText: root.controller.pathNames.length > 0 ? "已经是最后一级了" : "没有可供选择的地区"
            delegate: Component {
                TapDelegate {
                    id: row
                    required property int index
                    required property var model
                    readonly property GeographyController controller: root.controller
                    objectName: "region_" + row.model.code
                    width: ListView.view ? ListView.view.width : 0
                    height: Theme.rowHeight
                    contentItem: RowLayout {
                        Label {
                            objectName: "regionName"
                            text: row.model.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Icon {
                            objectName: "regionArrow"
                            visible: row.controller ? !row.controller.isDisplayingFinalLevel : false
                            name: "chevron_right"
                            color: Theme.grey
                        }
                    }
                    onClicked: row.controller.selectRegion(row.index)
                }
            }
        }
    }
}
