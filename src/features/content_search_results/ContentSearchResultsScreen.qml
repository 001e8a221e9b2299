pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The content items that match the searched keyword, opened by their type.
// The cards offer no liking, favouriting, commenting or reporting here.
Page {
    id: root
    objectName: "contentSearchResultsScreen"
    required property ContentSearchResultsController controller
    readonly property bool failed: controller.results.errorText.length > 0

    header: PageHeader {
        title: "搜索结果: \"" + root.controller.keyword + "\""
        onBackClicked: Router.back()
    }

    // A failed search hides the matches until a search succeeds.
    PagedListView {
        objectName: "resultList"
        anchors.fill: parent
        visible: !root.failed
        model: root.controller.results
        emptyText: "没有找到相关内容"
        endText: ""
        delegate: resultDelegate
    }

    ColumnLayout {
        objectName: "searchError"
        anchors.centerIn: parent
        visible: root.failed
        spacing: Theme.gapM
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "加载失败，请重试"
            color: Theme.grey
        }
        Button {
            objectName: "searchRetry"
            Layout.alignment: Qt.AlignHCenter
            text: "重试"
            onClicked: root.controller.results.refresh()
        }
    }

    Component {
        id: resultDelegate
        FeedCardRow {
            id: row
            readonly property ContentSearchResultsController controller: root.controller
            onOpened: (itemId) => row.controller.openItem(itemId)
            onPublisherTapped: (itemId) => row.controller.showPublisher(itemId)
            onVideoTapped: (itemId) => row.controller.openVideo(itemId)
        }
    }

    // Fetching an activity or questionnaire before it opens: nothing else can be tapped.
    Popup {
        objectName: "openingSpinner"
        visible: root.controller.opening
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        BusyIndicator { running: true }
    }
}
