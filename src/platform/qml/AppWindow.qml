import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Nestvale
import Nestvale.Core

// The root view: one stack of pages driven by the router, and the overlay
// layer for snackbars, dialogs and sheets on top of it.
ApplicationWindow {
    id: window
    width: 420
    height: 820
    visible: true
    // The page's own title first, so the task bar tells windows apart.
    readonly property string pageTitle: (stack.currentItem as Page)?.title ?? ""
    title: pageTitle ? pageTitle + " — 栖谷" : "栖谷"

    Material.theme: Material.System
    Material.primary: Theme.primary
    Material.accent: Theme.primary

    readonly property int animationDuration: Router.animationsEnabled ? 250 : 0

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        // Keyboard focus lives in the page on top, so Tab walks its controls.
        focus: true
        // Set before each operation: 0 default, 1 right to left, 2 fade.
        property int transitionKind: 0

        pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: stack.transitionKind === 1 ? 1 : 0; to: 1; duration: window.animationDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "x"; from: stack.transitionKind === 1 ? stack.width : 0; to: 0; duration: window.animationDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "y"; from: stack.transitionKind === 0 ? stack.height * 0.06 : 0; to: 0; duration: window.animationDuration; easing.type: Easing.OutCubic }
            }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: stack.transitionKind === 1 ? 1 : 0.9; duration: window.animationDuration }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0.9; to: 1; duration: window.animationDuration }
        }
        popExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: stack.transitionKind === 1 ? 1 : 0; duration: window.animationDuration; easing.type: Easing.InCubic }
                NumberAnimation { property: "x"; from: 0; to: stack.transitionKind === 1 ? stack.width : 0; duration: window.animationDuration; easing.type: Easing.InCubic }
                NumberAnimation { property: "y"; from: 0; to: stack.transitionKind === 0 ? stack.height * 0.06 : 0; duration: window.animationDuration; easing.type: Easing.InCubic }
            }
        }
        replaceEnter: pushEnter
        replaceExit: pushExit

        onBusyChanged: Router.setTransitionRunning(busy)

        // Enter and Return press the focused button or row of a page, as
        // Space does (a key the control itself takes never comes here).
        Keys.onPressed: (event) => {
            event.accepted = (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                             && window.press(window.activeFocusItem)
        }
    }

    /// On a window wider than a phone a page's body keeps a readable column
    /// in the middle (its header and background still span the window); a
    /// page that shows media over the whole window says `fullWindow: true`.
    readonly property real sideMargin: Math.max(0, (stack.width - Theme.contentMaxWidth) / 2)
    function fitToColumn(page) {
        const control = page as T.Control
        // Any page may say it; Item itself has no such property.
        const optOut = "fullWindow"
        if (!control || page[optOut] === true)
            return
        const left = control.leftPadding, right = control.rightPadding
        control.leftPadding = Qt.binding(() => left + window.sideMargin)
        control.rightPadding = Qt.binding(() => right + window.sideMargin)
    }

    /// Presses a focused button (toggling one that toggles); answers whether
    /// `item` was one.
    function press(item) {
        const control = item as T.AbstractButton
        if (!control || !control.enabled)
            return false
        if (control.checkable)
            control.toggle()
        control.clicked()
        return true
    }

    Connections {
        target: Router
        function onPushRequested(page, transition) {
            stack.transitionKind = transition
            window.fitToColumn(page)
            stack.push(page)
            Router.setTransitionRunning(stack.busy)
        }
        function onPopRequested(transition) {
            stack.transitionKind = transition
            stack.pop()
            Router.setTransitionRunning(stack.busy)
        }
        function onReplaceTopRequested(page, transition) {
            stack.transitionKind = transition
            window.fitToColumn(page)
            stack.replace(page)
            Router.setTransitionRunning(stack.busy)
        }
        function onReplaceAllRequested(page, transition) {
            stack.transitionKind = transition
            window.fitToColumn(page)
            stack.replace(null, page)
            Router.setTransitionRunning(stack.busy)
        }
    }

    // Alt+Left goes back, as a browser does.
    Shortcut {
        sequence: "Alt+Left"
        onActivated: if (Router.depth > 1) Router.back()
    }

    // Snackbars, dialogs and sheets: built once the first frame is out, so
    // they cost the start nothing; anything asked for before comes then.
    // Built in slices between frames: the software renderer reports the
    // frame from inside its own render call, and a layer built right there
    // would hold up whatever waits for that frame.
    Loader {
        id: feedbackLayer
        objectName: "feedbackLayer"
        anchors.fill: parent
        active: false
        asynchronous: true
        source: "FeedbackOverlay.qml"
        onLoaded: Feedback.announceOpenRequests()
    }
    Connections {
        target: window
        enabled: !feedbackLayer.active
        function onFrameSwapped() { feedbackLayer.active = true }
    }
    MediaPickerLayer {
        anchors.fill: parent
    }
}
