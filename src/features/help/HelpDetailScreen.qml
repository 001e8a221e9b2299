pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One help request in full: who asked, what and where, its pictures and
// videos, and the record of its handling with the signatures.
Page {
    id: root
    required property HelpDetailController controller
    readonly property var detail: controller.detail
    objectName: "helpDetailScreen"
    title: "求助详情"
    // A page that leaves takes its picture overlay with it.
    onVisibleChanged: if (!visible) viewer.close()

    header: PageHeader {
        title: root.title
        centerTitle: true
        onBackClicked: Router.back()
    }

    component InfoSection: RowLayout {
        id: section
        property string icon
        property string heading
        property string text
        spacing: Theme.gapM
        Layout.fillWidth: true
        Icon {
            name: section.icon
            color: Theme.primary
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label {
                text: section.heading
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
                color: Theme.textStrong
            }
            Label {
                objectName: "sectionText"
                text: section.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                color: Theme.textMuted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    DetailPageBody {
        id: detail
        anchors.fill: parent
        loading: root.controller.busy
        errorText: root.controller.errorMessage
        loaded: root.controller.hasDetail
        emptyText: "无法加载求助信息。"
        emptyObjectName: "noDetailText"
        bodyObjectName: "helpBody"
        onRetryClicked: root.controller.refreshDetails()

        RowLayout {
            spacing: Theme.gapM
            Avatar {
                implicitWidth: Theme.avatarMedium
                source: root.detail.avatarUrl ?? ""
                pictureObjectName: "publisherAvatar"
            }
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "publisherName"
                    text: root.detail.publisherName ?? ""
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                    color: Theme.textStrong
                }
                Label {
                    text: "发布者"
                    font.pixelSize: Theme.fontCaption
                    color: Theme.grey
                }
            }
        }
        Label {
            objectName: "helpNumber"
            text: "求助编号: " + (root.detail.helpId ?? "")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Bold
            color: Theme.textStrong
        }
        Label {
            objectName: "helpTime"
            text: "发布于: " + (root.detail.createTime ?? "")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.grey
        }
        MenuSeparator { Layout.fillWidth: true }
        InfoSection {
            objectName: "contentSection"
            icon: "description"
            heading: "求助内容"
            text: root.detail.content ?? ""
        }
        InfoSection {
            objectName: "contactSection"
            icon: "phone"
            heading: "联系电话"
            text: root.detail.contact ?? ""
        }
        InfoSection {
            objectName: "addressSection"
            icon: "place"
            heading: "求助地址"
            text: root.controller.fullAddress
        }
        MenuSeparator { Layout.fillWidth: true }

        ColumnLayout {
            objectName: "mediaSection"
            visible: root.controller.media.length > 0
            spacing: Theme.gapS
            Layout.fillWidth: true
            Label {
                text: "相关图片/视频"
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
                color: Theme.textStrong
            }
            GridLayout {
                id: grid
                columns: 3
                columnSpacing: Theme.gapS
                rowSpacing: Theme.gapS
                Layout.fillWidth: true
                readonly property real tile: (detail.contentWidth - 2 * columnSpacing) / 3
                Repeater {
                    model: root.controller.media
                    // A tile opens its picture or video by tap, Enter or Space.
                    delegate: TapDelegate {
                        id: tile
                        required property var modelData
                        required property int index
                        objectName: "mediaTile_" + (index + 1)
                        readonly property bool isVideo: modelData.isVideo
                        Layout.preferredWidth: grid.tile
                        Layout.preferredHeight: grid.tile
                        padding: 0
                        onClicked: tile.isVideo ? root.controller.playVideo(tile.modelData.url)
                                                : viewer.show(tile.modelData.url)
                        background: Rectangle {
                            color: tile.isVideo ? Theme.inverseSurface : Theme.surfaceContainer
                        }
                        NetworkImage {
                            anchors.fill: parent
                            visible: !tile.isVideo
                            source: tile.isVideo ? "" : tile.modelData.url
                            placeholderSize: Theme.iconL
                        }
                        Icon {
                            objectName: "playIcon"
                            anchors.centerIn: parent
                            visible: tile.isVideo
                            name: "play_circle_outline"
                            size: Theme.iconXxl
                            color: Theme.textOnPrimary
                        }
                    }
                }
            }
        }
        MenuSeparator {
            objectName: "mediaDivider"
            visible: root.detail.hasResources ?? false
            Layout.fillWidth: true
        }

        InfoSection {
            objectName: "statusSection"
            icon: "info"
            heading: "当前状态"
            text: root.detail.statusLine ?? ""
        }
        MenuSeparator { Layout.fillWidth: true }

        Label {
            text: "处理流程"
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
            color: Theme.textStrong
        }
        Label {
            objectName: "noProcessText"
            visible: root.controller.processItems.length === 0
            text: "暂无处理记录。"
            color: Theme.grey
            font.pixelSize: Theme.fontSmall
        }
        Repeater {
            model: root.controller.processItems
            delegate: Frame {
                id: step
                required property var modelData
                required property int index
                objectName: "processStep_" + (index + 1)
                Layout.fillWidth: true
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Theme.surface
                    border.color: Theme.cardBorder
                }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: Theme.gapXs
                    Label {
                        objectName: "stepType"
                        text: "事项类型: " + step.modelData.type
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fontBody
                    }
                    Label {
                        objectName: "stepTime"
                        text: "创建于: " + step.modelData.createTime
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontCaption
                        color: Theme.grey
                    }
                    MenuSeparator { Layout.fillWidth: true }
                    Label {
                        objectName: "stepContent"
                        text: "内容: " + step.modelData.content
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.fontSmall
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "stepStatus"
                        text: "状态: " + step.modelData.status
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSmall
                    }
                    Label {
                        objectName: "pendingHeading"
                        visible: step.modelData.pending.length > 0
                        text: "待您确认的签名:"
                        color: Theme.warning
                        font.weight: Font.Bold
                        font.pixelSize: Theme.fontSmall
                        Layout.topMargin: Theme.gapS
                    }
                    Repeater {
                        model: step.modelData.pending
                        delegate: Button {
                            id: signButton
                            required property var modelData
                            required property int index
                            objectName: "signButton_" + (index + 1)
                            onClicked: root.controller.navigateToSignaturePage(signButton.modelData.taskId)
                            contentItem: RowLayout {
                                spacing: Theme.gapXs
                                Icon {
                                    name: "edit"
                                    size: Theme.iconS
                                    color: Theme.warning
                                }
                                Label {
                                    text: signButton.modelData.label
                                    textFormat: Text.PlainText
                                    color: Theme.warning
                                    font.pixelSize: Theme.fontSmall
                                }
                            }
                        }
                    }
                    SignatureList {
                        objectName: "completedSignatures"
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.gapS
                        signatures: step.modelData.completed
                        heading: "已完成的签名:"
                        headingSize: Theme.fontSmall
                        noPictureText: "无签名图片"
                    }
                }
            }
        }
    }

    FullScreenImageView { id: viewer }
}
