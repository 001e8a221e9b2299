import QtQuick
import Nestvale
import Nestvale.Core

// The home page's help requests.
PagedListView {
    id: tab
    objectName: "helpList"
    required property HomeController controller
    model: tab.controller.helpItems
    emptyText: "--- 已经到底啦 ---"
    endText: "--- 已经到底啦 ---"
    // A failed load shows nothing of its own: the list stays as it was, and a pull tries again.
    inlineErrors: false
}
