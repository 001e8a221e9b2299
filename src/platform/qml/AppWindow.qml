import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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
    }

    Connections {
        target: Router
        function onPushRequested(page, transition) {
            stack.transitionKind = transition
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
            stack.replace(page)
            Router.setTransitionRunning(stack.busy)
        }
        function onReplaceAllRequested(page, transition) {
            stack.transitionKind = transition
            stack.replace(null, page)
            Router.setTransitionRunning(stack.busy)
        }
    }

    // Alt+Left goes back, as a browser does.
    Shortcut {
        sequence: "Alt+Left"
        onActivated: if (Router.depth > 1) Router.back()
    }

    FeedbackOverlay {
        anchors.fill: parent
    }
    MediaPickerLayer {
        anchors.fill: parent
    }
}
