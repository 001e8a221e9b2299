import QtQuick
import Nestvale
import Nestvale.Core

// The home page's recommended feed.
PagedListView {
    id: tab
    objectName: "recommendedList"
    required property HomeController controller
    model: tab.controller.feedItems
    // An empty list shows only the end text.
    emptyText: "--- 已经到底啦 ---"
    endText: "--- 已经到底啦 ---"
    errorIcon: "error_outline"
    errorTitle: "加载失败"
    retryText: "点击重试"
    retryIcon: "refresh"
}
