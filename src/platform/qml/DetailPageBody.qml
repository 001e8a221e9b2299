import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// The body of a page that shows one loaded record: a spinner while it loads,
// a failure's text with a retry button, a plain line when nothing could be
// shown, and otherwise the page's own items in a scrolling column (what is
// declared inside goes into that column).
Item {
    id: shell
    /// The record is being loaded: only the spinner shows.
    property bool loading: false
    /// A failure to show with the retry button; empty: none.
    property string errorText: ""
    /// The failure offers its retry button.
    property bool retryable: true
    /// The record is there to show.
    property bool loaded: false
    /// Shown when the load ended without a record and without a failure text.
    property string emptyText: ""
    property string emptyObjectName: "emptyText"
    property string bodyObjectName: "detailBody"
    /// The width the column's items have.
    readonly property real contentWidth: column.width
    default property alias content: column.data
    signal retryClicked()

    readonly property bool failed: !loading && errorText.length > 0

    BusyIndicator {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        running: shell.loading
        visible: running
    }

    ColumnLayout {
        objectName: "errorState"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pageMargin
        visible: shell.failed
        spacing: Theme.gapM
        Label {
            objectName: "errorText"
            text: shell.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: Theme.fontBody
            Layout.fillWidth: true
        }
        Button {
            id: retryButton
            objectName: "retryButton"
            visible: shell.retryable
            text: "重试"
            onClicked: shell.retryClicked()
            FocusMark { shown: retryButton.visualFocus }
            Layout.alignment: Qt.AlignHCenter
        }
    }

    Label {
        objectName: shell.emptyObjectName
        anchors.centerIn: parent
        visible: !shell.loading && !shell.failed && !shell.loaded
        text: shell.emptyText
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: Theme.fontBody
    }

    Flickable {
        id: body
        objectName: shell.bodyObjectName
        anchors.fill: parent
        visible: !shell.loading && !shell.failed && shell.loaded
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: body.width - 2 * Theme.gapL
            spacing: Theme.gapM
        }
    }
}
