import QtQuick
import QtQuick.Controls
import Nestvale

// Pull to refresh for a flickable: dragging it past its top by `threshold`
// and letting go, or a few wheel notches up while it is at its top, asks for
// `refresh()`. Lay it over the flickable (anchors.fill); it shows the
// spinner while pulled and while `refreshing`.
Item {
    id: pull
    required property Flickable flickable
    property bool refreshing: false
    property real threshold: 64
    signal refresh()

    property bool pulledPastTop: false
    Connections {
        target: pull.flickable
        function onVerticalOvershootChanged() {
            if (pull.flickable.dragging && pull.flickable.verticalOvershoot < -pull.threshold)
                pull.pulledPastTop = true
        }
        function onDraggingChanged() {
            if (!pull.flickable.dragging && pull.pulledPastTop) {
                pull.pulledPastTop = false
                pull.refresh()
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        property real pulled: 0
        onWheel: (wheel) => {
            if (pull.flickable.atYBeginning && wheel.angleDelta.y > 0) {
                pulled += wheel.angleDelta.y
                wheelPause.restart()
                if (pulled >= 360) {
                    pulled = 0
                    pull.refresh()
                }
            } else {
                pulled = 0
            }
            wheel.accepted = false
        }
        Timer {
            id: wheelPause
            interval: 500
            onTriggered: parent.pulled = 0
        }
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.gapS
        implicitWidth: Theme.pullSpinner
        implicitHeight: Theme.pullSpinner
        running: pull.refreshing
        visible: running || pull.flickable.verticalOvershoot < 0
        opacity: running ? 1 : Math.min(1, -pull.flickable.verticalOvershoot / pull.threshold)
    }
}
