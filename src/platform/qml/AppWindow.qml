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

        // Escape goes back as the page's arrow does (a key the control
        // itself takes, such as a field's, never comes here). Enter and Tab
        // belong to the keyboard layer below.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape)
                event.accepted = window.goBack(true)
        }
    }

    /// On a window wider than a phone a page's body keeps a readable column
    /// in the middle (its header and background still span the window); a
    /// page that shows media over the whole window says `fullWindow: true`.
    /// Its app bar and its footer keep their backgrounds across the window
    /// and their contents in the same column.
    readonly property real sideMargin: Math.max(0, (stack.width - Theme.contentMaxWidth) / 2)
    function fitToColumn(page) {
        keyboard.orderPage(page)
        // Any page may say it; Item itself has no such property.
        const optOut = "fullWindow"
        if (!(page as T.Control) || page[optOut] === true)
            return
        padToColumn(page as T.Control)
        const framed = page as T.Page
        if (framed) {
            padToColumn(framed.header as T.Control)
            padToColumn(framed.footer as T.Control)
        }
    }
    function padToColumn(control) {
        if (!control)
            return
        const left = control.leftPadding, right = control.rightPadding
        control.leftPadding = Qt.binding(() => left + window.sideMargin)
        control.rightPadding = Qt.binding(() => right + window.sideMargin)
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

    /// Goes back as the page's own back arrow does, with the result its
    /// page gives: nothing while a dialog, sheet or popup is open, nor on a
    /// page whose bar shows no arrow; a page without an app bar goes back
    /// plainly. Answers whether it went back. Back by a key marks the
    /// control the focus comes back to, as if the keyboard had moved there.
    function goBack(byKey: bool): bool {
        if (overlayShown())
            return false
        const page = stack.currentItem as T.Page
        const header = page ? page.header as PageHeader : null
        let went = false
        if (header) {
            went = header.goBack()
        } else if (Router.depth >= 2) {
            Router.back()
            went = true
        }
        backByKey = went && byKey
        return went
    }
    property bool backByKey: false
    /// Whether a popup (dialog, sheet, menu, picker, file dialog) or its dim
    /// is on view; the snackbar, which takes no input, does not count.
    function overlayShown(): bool {
        const shown = stack.Overlay.overlay.children
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].visible && shown[i].objectName !== "snackbar")
                return true
        }
        return false
    }

    // Alt+Left and the Back key go back, as in a browser.
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        onActivated: window.goBack(true)
    }
    // So does the mouse's back button, anywhere over the pages; the other
    // buttons go through to what lies below.
    MouseArea {
        objectName: "backButtonArea"
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: window.goBack(false)
    }

    // --- the keyboard's place ---------------------------------------------
    // Enter presses the focused button, Tab goes through a list's or grid's
    // rows in their order and stays inside an open popup, and the keyboard's
    // place is kept across reloads and popups.
    KeyboardLayer {
        id: keyboard
        window: window
    }
    // Every list or scrolling body around the control the keyboard moved to
    // brings it into view (once its focus has settled).
    onActiveFocusItemChanged: settledFocus.restart()
    Connections {
        target: stack
        function onBusyChanged() {
            settledFocus.restart()
        }
    }
    Timer {
        id: settledFocus
        interval: 0
        onTriggered: window.followKeyboard()
    }
    function followKeyboard() {
        const item = window.activeFocusItem
        if (window.backByKey && !stack.busy) {
            window.backByKey = false
            const control = item as T.Control
            if (control && !control.visualFocus)
                control.focusReason = Qt.BacktabFocusReason
        }
        const byKeys = item !== null && window.byKeyboard(item)
        window.markedFocus = byKeys && !window.marksItself(item, 3) ? item : null
        window.markedItem = window.ringHost(window.markedFocus)
        if (byKeys)
            window.bringIntoView(item)
        window.markInside = window.markedItem !== null && window.ringWouldBeClipped(window.markedItem)
    }
    /// The ring is drawn just inside the control rather than around it: a
    /// row as wide as its list, or at the list's or the window's very edge,
    /// would lose the ring's edges to the clipping.
    property bool markInside: false
    function ringWouldBeClipped(item): bool {
        const gap = Theme.focusMarkGap
        // The window's own edges cut it too (a tab bar at the very top).
        const inWindow = item.mapToItem(null, -gap, -gap, item.width + 2 * gap, item.height + 2 * gap)
        if (inWindow.x < 0 || inWindow.y < 0 || inWindow.x + inWindow.width > window.width
                || inWindow.y + inWindow.height > window.height)
            return true
        for (let p = item.parent; p; p = p.parent) {
            if (!p.clip)
                continue
            const r = item.mapToItem(p, -gap, -gap, item.width + 2 * gap, item.height + 2 * gap)
            if (r.x < 0 || r.y < 0 || r.x + r.width > p.width || r.y + r.height > p.height)
                return true
        }
        return false
    }
    /// The control the window's ring marks: the keyboard's, unless it draws
    /// its own, or the box around it that asks for the ring (`ringAround`).
    property Item markedItem: null
    property Item markedFocus: null
    function ringHost(item): Item {
        for (let p = item ? item.parent : null, depth = 0; p && depth < 3; p = p.parent, ++depth) {
            if (p.ringAround === true)
                return p
        }
        return item
    }
    /// Whether the keyboard brought the focus to the item: Tab, Shift+Tab or
    /// a shortcut (a control's own `visualFocus`, a text field's reason), or
    /// any key that moved it (arrows through tabs, an action by Enter).
    function byKeyboard(item): bool {
        if (keyboard.focusByKey && item === window.activeFocusItem && item.activeFocusOnTab)
            return true
        const control = item as T.Control
        if (control)
            return control.visualFocus
        const field = item as T.TextField
        const area = item as T.TextArea
        const reason = field ? field.focusReason : area ? area.focusReason : Qt.OtherFocusReason
        return reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason || reason === Qt.ShortcutFocusReason
    }
    /// Whether a FocusMark of the item's own shows (on it, its background
    /// or its content, a few levels down).
    function marksItself(item, depth): bool {
        if (item.objectName === "focusMark" && item.visible)
            return true
        if (depth === 0)
            return false
        const inner = item.children
        for (let i = 0; i < inner.length; ++i) {
            if (inner[i] !== keyboardMark && window.marksItself(inner[i], depth - 1))
                return true
        }
        return false
    }
    /// Scrolls every flickable around the item, innermost first, just far
    /// enough that the item and a small margin around it are on view; a
    /// field with its label and message line (`keyboardFrame` on them) as a whole.
    function bringIntoView(item) {
        const frameMark = "keyboardFrame"
        for (let p = item.parent, depth = 0; p && depth < 3; p = p.parent, ++depth) {
            if (p[frameMark] === true) {
                item = p
                break
            }
        }
        for (let p = item.parent; p; p = p.parent) {
            const flick = p as Flickable
            if (!flick || !flick.contentItem)
                continue
            const r = item.mapToItem(flick.contentItem, 0, 0, item.width, item.height)
            const margin = Theme.gapS
            if (flick.contentHeight > flick.height)
                flick.contentY = window.within(flick.contentY, flick.height, r.y - margin, r.height + 2 * margin,
                                               flick.originY, flick.contentHeight)
            if (flick.contentWidth > flick.width)
                flick.contentX = window.within(flick.contentX, flick.width, r.x - margin, r.width + 2 * margin,
                                               flick.originX, flick.contentWidth)
        }
    }
    /// The scroll position nearest to `at` that shows [start, start + size)
    /// in a view `span` long over content of `extent` from `origin`.
    function within(at, span, start, size, origin, extent): real {
        let next = at
        if (start < at)
            next = start
        else if (start + size > at + span)
            next = Math.min(start, start + size - span)
        return Math.max(origin, Math.min(origin + extent - span, next))
    }

    // One ring for the whole window, placed in the control the keyboard is
    // on, so that it moves and clips with it: unlike the hover fill that
    // every control draws. A control that draws its own FocusMark keeps it.
    FocusMark {
        id: keyboardMark
        objectName: "keyboardFocusMark"
        readonly property Item target: window.markedItem
        parent: (shown ? target : stack) as Item
        z: 100
        // Hidden again at once when the focus leaves, or comes by the mouse.
        shown: target !== null && window.markedFocus === window.activeFocusItem && window.byKeyboard(window.markedFocus)
        anchors.margins: window.markInside ? 0 : -Theme.focusMarkGap
        radius: {
            const control = target as T.Control
            const face = control ? control.background as Rectangle : target as Rectangle
            const outside = window.markInside ? 0 : Theme.focusMarkGap
            return face && face.radius > 0 ? face.radius + outside : Theme.radiusSmall
        }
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
