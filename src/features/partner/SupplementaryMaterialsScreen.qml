pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The materials the platform asked for: pictures picked in any number, one
// row each, sent together. Opened without an application id it has no
// controller and says so.
Page {
    id: root
    objectName: "supplementaryMaterialsScreen"
    required property SupplementaryMaterialsController controller
    title: "提交补充资料"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    Label {
        objectName: "invalidApplication"
        anchors.centerIn: parent
        visible: root.controller === null
        text: "无效的申请ID"
        textFormat: Text.PlainText
        color: Theme.grey
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.gapL
        spacing: Theme.gapM
        visible: root.controller !== null

        Button {
            id: pickButton
            objectName: "pickFilesButton"
            Layout.fillWidth: true
            text: "选择文件"
            leftPadding: Theme.gapS + Theme.iconS + Theme.gapS
            onClicked: if (root.controller) root.controller.pickFiles()
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.gapS
                name: "image"
                size: Theme.iconS
                color: Theme.primary
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "noFiles"
                anchors.centerIn: parent
                visible: root.controller !== null && root.controller.files.count === 0
                text: "尚未选择任何文件。"
                textFormat: Text.PlainText
                color: Theme.grey
            }
            ListView {
                id: fileList
                objectName: "fileList"
                anchors.fill: parent
                clip: true
                model: root.controller ? root.controller.files : null
                delegate: ItemDelegate {
                    id: fileRow
                    required property int index
                    required property string name
                    objectName: "file_" + fileRow.index
                    width: fileList.width
                    contentItem: RowLayout {
                        spacing: Theme.gapM
                        Icon {
                            name: "insert_drive_file"
                            color: Theme.grey
                        }
                        Label {
                            Layout.fillWidth: true
                            text: fileRow.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                        }
                        ToolButton {
                            objectName: "deleteFile_" + fileRow.index
                            Accessible.name: "删除"
                            onClicked: if (root.controller) root.controller.removeFile(fileRow.index)
                            contentItem: Icon {
                                name: "delete"
                                color: Theme.error
                            }
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: submitButton.implicitHeight
            BusyIndicator {
                objectName: "submittingSpinner"
                anchors.centerIn: parent
                running: root.controller !== null && root.controller.isSubmitting
                visible: running
            }
            PrimaryButton {
                id: submitButton
                objectName: "submitButton"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: root.controller !== null && !root.controller.isSubmitting
                text: "确认提交"
                onClicked: if (root.controller) root.controller.submit()
            }
        }
    }
}
