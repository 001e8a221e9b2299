import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The scaffold of every list page. The page gives the model (a list model of
// its controller), the delegate and its texts; the scaffold does the rest:
// pull to refresh (drag or wheel past the top, or F5), the first-page
// spinner (also over a refresh, where the page asks for it), the footer that asks for the next page near the end (or offers a
// button for it) and then shows the end text, the empty and the error states
// with a retry, and scrolling by keyboard (arrows, Page Up/Down, Home/End).
// A further page that failed is asked for again at the next scroll to the
// end (or by the footer's retry), so a list that tells its failures in a
// snackbar still reaches its rest.
FocusScope {
    id: root

    /// The rows and their state: a PagedListModel or a LiveListModel.
    required property ListModelBase model
    /// One row; it receives the model's roles as required properties.
    property Component delegate
    /// Shown in place of the rows when the list came back empty.
    property string emptyText
    /// The footer's text once no further page exists; empty: no end row.
    property string endText: qsTr("no_more_items")
    property string retryText: qsTr("retry")
    /// The failed-list view's red icon, bold heading and the retry button's
    /// icon; none of them when empty.
    property string errorIcon
    property string errorTitle
    property string retryIcon
    /// The next page is asked for once this share of the scroll extent is passed.
    property real fetchAt: 0.9
    /// Or, when above 0, once the end is this many pixels away.
    property real fetchWithin: 0
    /// Pull to refresh and F5; off for a list that is loaded once.
    property bool refreshable: true
    /// A button at the end while more may come, for a list that also loads
    /// its next page on demand; empty: no button.
    property string moreText
    /// Failures show in the list (an error text with a retry). Off for a page
    /// that tells them in a snackbar: the list then shows what it holds, the
    /// empty text or the more button, which asks again.
    property bool inlineErrors: true
    /// A refresh shows the first-page spinner in place of the rows, for a
    /// list that the page loads again itself (after an action, or once
    /// more as a whole) and whose old rows must not look current meanwhile.
    property bool coversRefresh: false
    /// How far the list is pulled past its top before letting go refreshes it.
    property real pullThreshold: 64
    /// The list itself, for what a page adds (a header, spacing).
    readonly property alias view: list

    readonly property color quietTextColor: Theme.grey
    readonly property color errorTextColor: Theme.error
    readonly property int gap: Theme.gapL
    readonly property int textSize: Theme.fontSmall

    readonly property bool rowsCovered: coversRefresh && model.refreshing
    readonly property bool shownError: inlineErrors && model.errorText.length > 0
    readonly property bool isEmpty: model.count === 0 && !model.loading && !model.refreshing
                                    && (model.atEnd || model.errorText.length > 0) && !shownError
    readonly property bool failedWithoutRows: model.count === 0 && !model.loading && shownError
    /// With a header (view.header) on top of the rows, the first-page
    /// spinner, the empty text and the error show under it, in the footer,
    /// instead of over the middle of the view.
    readonly property bool statesBelowHeader: list.header !== null
    /// What the footer row shows: "", "spinner", "error", "end", "more" or "empty".
    readonly property string footerShows: model.count === 0
                                          ? (!statesBelowHeader ? ""
                                             : model.loading ? "spinner"
                                             : failedWithoutRows ? "error"
                                             : isEmpty ? "empty" : "")
                                        : model.loadingMore ? "spinner"
                                        : shownError ? "error"
                                        : model.atEnd ? (endText.length > 0 ? "end" : "")
                                        : moreText.length > 0 && !model.loading && !model.refreshing ? "more" : ""

    /// Rows on view, more to come and nothing loading: the end may call for more.
    readonly property bool waitingForMore: model.count > 0 && !model.atEnd && !model.loading && !model.refreshing
                                           && !model.loadingMore && model.errorText.length === 0

    /// Scrolls to the very end: the last row and the footer under it.
    function showEnd() {
        list.positionViewAtEnd()
        list.forceLayout()
        const bottom = list.originY + list.contentHeight - list.height
        if (bottom > list.contentY)
            list.contentY = bottom
    }

    /// Whether the list is scrolled to the end of its rows, the footer's line
    /// apart (its height changes with what it shows), or has nothing to scroll.
    function atListEnd(): bool {
        const extent = list.contentHeight - list.height
        const footer = list.footerItem ? list.footerItem.height : 0
        return extent <= 0 || list.contentY - list.originY >= extent - footer - 1
    }

    // A further page that failed is asked for again once the user scrolls to
    // the end after the failure: by coming back to the end, or by scrolling
    // on (wheel, keys, a drag past it) while there. Never by itself, which
    // would repeat the failure at every frame, and at most once a second, so
    // that a swipe's many wheel events, a held key or an overshoot ask once.
    property bool retryArmed: false
    property double lastRetryAt: 0
    property int retryPause: 1000
    Connections {
        target: root.model
        function onFailed() { root.retryArmed = !root.atListEnd() }
    }
    function retryAtEnd() {
        if (!root.model.nextPageFailed || !root.visible || root.model.loadingMore)
            return false
        const now = Date.now()
        if (now - root.lastRetryAt < root.retryPause)
            return true
        root.lastRetryAt = now
        root.retryArmed = false
        root.model.retry()
        return true
    }
    function followScroll() {
        if (!root.model.nextPageFailed)
            return
        if (!root.atListEnd())
            root.retryArmed = true
        else if (root.retryArmed)
            root.retryAtEnd()
    }

    // A failed load waits for its retry: asking again by itself would repeat
    // the failure at every scroll. A list not on view asks for nothing.
    function maybeFetchMore() {
        if (!root.waitingForMore || !root.visible)
            return
        // The view lays out new rows once per frame: until then a page that
        // just arrived looks like an empty view and would ask for the next.
        list.forceLayout()
        const extent = list.contentHeight - list.height
        const scrolled = list.contentY - list.originY
        if (extent <= 0 || (root.fetchWithin > 0 ? scrolled >= extent - root.fetchWithin
                                                 : scrolled >= extent * root.fetchAt))
            root.model.fetchMore()
    }

    KeyScroller {
        id: scroller
        flickable: list
    }

    // Once a load ends with more to come, look again whether the end is near.
    onWaitingForMoreChanged: if (waitingForMore) nearEndCheck.restart()
    onVisibleChanged: if (visible) nearEndCheck.restart()
    Timer {
        id: nearEndCheck
        interval: 0
        onTriggered: root.maybeFetchMore()
    }

    ListView {
        id: list
        objectName: "listView"
        anchors.fill: parent
        visible: !root.rowsCovered
        model: root.model
        delegate: root.delegate
        clip: true
        focus: true
        keyNavigationEnabled: false
        // No current row: the view would hand the focus to its first row
        // whenever its rows are made anew, away from the keyboard's place.
        currentIndex: -1
        boundsBehavior: root.refreshable ? Flickable.DragOverBounds : Flickable.StopAtBounds

        onContentYChanged: { root.maybeFetchMore(); root.followScroll() }
        onVerticalOvershootChanged: if (list.verticalOvershoot > root.pullThreshold / 2) root.retryAtEnd()
        onContentHeightChanged: root.maybeFetchMore()
        onHeightChanged: root.maybeFetchMore()

        // A header that grows (its record and pictures arrive after the view
        // was laid out) would grow upwards, out of sight, and the page would
        // open on its rows: until the user scrolls, the view keeps its top.
        property bool leftTop: false
        onMovementStarted: leftTop = true
        Connections {
            target: list.headerItem
            function onHeightChanged() {
                if (!list.leftTop) list.positionViewAtBeginning()
            }
        }

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_F5: if (root.refreshable) root.model.refresh(); break
            // A list view knows its ends better than its estimated height
            // does; the keyboard's place moves along to what is on view.
            case Qt.Key_Home:
                list.positionViewAtBeginning()
                KeyboardFocus.followView(list, false)
                break
            case Qt.Key_End:
                if (!root.atListEnd() || !root.retryAtEnd())
                    root.showEnd()
                KeyboardFocus.followView(list, true)
                break
            case Qt.Key_Down:
            case Qt.Key_PageDown:
                // On past the end after a failed page: that page again.
                if (!root.atListEnd() || !root.retryAtEnd())
                    scroller.handle(event.key)
                break
            default: event.accepted = scroller.handle(event.key); return
            }
            event.accepted = true
        }

        ScrollBar.vertical: AppScrollBar {}

        // The footer reads the scaffold by its id, whatever stands between
        // them. The lint follows an id into a component only under the bound
        // pragma, with which this Qt makes no header or footer.
        // qmllint disable unqualified
        footer: Item {
            id: footerBox
            objectName: "listFooter"
            readonly property string shows: root.footerShows
            readonly property int gap: root.gap
            width: ListView.view ? ListView.view.width : 0
            visible: shows.length > 0
            height: visible ? footerColumn.implicitHeight + 2 * gap : 0

            ColumnLayout {
                id: footerColumn
                anchors.centerIn: parent
                width: parent.width - 2 * footerBox.gap
                spacing: footerBox.gap / 2

                BusyIndicator {
                    objectName: "footerSpinner"
                    running: footerBox.shows === "spinner"
                    visible: running
                    implicitWidth: Theme.spinner
                    implicitHeight: Theme.spinner
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "footerError"
                    visible: footerBox.shows === "error"
                    text: root.model.errorText
                    textFormat: Text.PlainText
                    color: Theme.error
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Button {
                    id: footerRetry
                    objectName: "footerRetry"
                    visible: footerBox.shows === "error"
                    text: root.retryText
                    flat: true
                    onClicked: root.model.retry()
                    FocusMark { shown: footerRetry.visualFocus }
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "endText"
                    visible: footerBox.shows === "end"
                    text: root.endText
                    textFormat: Text.PlainText
                    color: Theme.grey
                    font.pixelSize: Theme.fontSmall
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "footerMore"
                    visible: footerBox.shows === "more"
                    text: root.moreText
                    flat: true
                    font.capitalization: Font.MixedCase
                    // After a failure the same page is asked again.
                    onClicked: root.model.errorText.length > 0 ? root.model.retry() : root.model.fetchMore()
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "footerEmptyText"
                    visible: footerBox.shows === "empty"
                    text: root.emptyText
                    textFormat: Text.PlainText
                    color: Theme.grey
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }
        }
        // qmllint enable unqualified
    }

    // The wheel turned on past the end asks again for a page that failed.
    MouseArea {
        anchors.fill: list
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            if (wheel.angleDelta.y < 0 && root.atListEnd())
                root.retryAtEnd()
            wheel.accepted = false
        }
    }

    PullToRefresh {
        anchors.fill: list
        flickable: list
        threshold: root.pullThreshold
        visible: root.refreshable && !root.rowsCovered
        refreshing: root.model.refreshing
        onRefresh: if (root.refreshable) root.model.refresh()
    }

    BusyIndicator {
        objectName: "firstPageSpinner"
        anchors.centerIn: parent
        running: (root.model.loading || root.rowsCovered) && !root.statesBelowHeader
        visible: running
    }

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: parent.width - 2 * root.gap
        text: root.emptyText
        textFormat: Text.PlainText
        color: root.quietTextColor
        font.pixelSize: root.textSize
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        visible: root.isEmpty && !root.statesBelowHeader
    }

    ColumnLayout {
        objectName: "errorState"
        anchors.centerIn: parent
        width: parent.width - 2 * root.gap
        spacing: root.gap / 2
        visible: root.failedWithoutRows && !root.statesBelowHeader

        Icon {
            objectName: "errorIcon"
            name: root.errorIcon
            visible: name.length > 0
            size: Theme.iconXl
            color: Theme.error
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "errorTitle"
            text: root.errorTitle
            visible: text.length > 0
            textFormat: Text.PlainText
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "errorText"
            text: root.model.errorText
            textFormat: Text.PlainText
            color: root.errorTextColor
            font.pixelSize: root.textSize
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Button {
            id: retryButton
            objectName: "retryButton"
            text: root.retryText
            contentItem: RowLayout {
                spacing: Theme.gapXs
                Icon {
                    name: root.retryIcon
                    visible: name.length > 0
                    size: Theme.iconS
                    color: Theme.textStrong
                }
                Label {
                    text: retryButton.text
                    textFormat: Text.PlainText
                    color: Theme.textStrong
                }
            }
            onClicked: root.model.retry()
            FocusMark { shown: retryButton.visualFocus }
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
