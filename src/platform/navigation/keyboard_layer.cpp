#include "keyboard_layer.h"

#include "platform/navigation/list_tab_order.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace nestvale {

namespace {

QQuickItem* overlayIn(QQuickItem* item, int depth)
{
    if (!item) return nullptr;
    if (item->inherits("QQuickOverlay")) return item;
    if (depth == 0) return nullptr;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = overlayIn(child, depth - 1)) return found;
    }
    return nullptr;
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

KeyboardLayer::KeyboardLayer(QObject* parent) : QObject(parent) {}

void KeyboardLayer::setWindow(QQuickWindow* window)
{
    if (_window == window) return;
    if (_window) {
        _window->removeEventFilter(this);
        disconnect(_window, nullptr, this, nullptr);
    }
    _window = window;
    _memory.setWindow(window);
    if (_window) {
        _window->installEventFilter(this);
        connect(_window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardLayer::focusChanged);
    }
    emit windowChanged();
}

bool KeyboardLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _window) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        _lastInputWasKey = true;
        return keyPressed(static_cast<QKeyEvent*>(event));
    // A press that another filter took first still ends with its release.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        _lastInputWasKey = false;
        return false;
    default:
        return false;
    }
}

void KeyboardLayer::focusChanged()
{
    if (_focusByKey != _lastInputWasKey) {
        _focusByKey = _lastInputWasKey;
        emit focusByKeyChanged();
    }
    _memory.focusMoved(_window->activeFocusItem(), _focusByKey);
}

bool KeyboardLayer::keyPressed(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool commanded = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A modal popup holds every key, whether or not it has a control of its
    // own: while a busy spinner turns, nothing behind it is pressed, typed
    // into or left by. Tab only moves into the popup.
    if (QQuickItem* popup = openPopupIn(_window); popup && isModal(popup)) {
        QQuickItem* focus = _window->activeFocusItem();
        if (!focus || !focuschain::contains(popup, focus)) {
            if (!commanded && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
                tab(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return true;
        }
    }
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (commanded) return false;
        return tab(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter belongs to the focused control: a button is pressed as by
        // Space; anything else (a field) has its own Enter, which goes no
        // further than the field's own handlers.
        QQuickItem* focus = _window->activeFocusItem();
        if (commanded || !KeyboardFocus::isButton(focus)) return false;
        if (!key->isAutoRepeat()) KeyboardFocus::press(focus);
        return true;
    }
    default:
        return !commanded && mods == Qt::NoModifier && isArrow(key->key()) && moveInGrid(key->key());
    }
}

bool KeyboardLayer::isModal(const QQuickItem* popupItem)
{
    // A popup's item belongs to its popup, which says whether it is modal.
    const QObject* popup = popupItem ? popupItem->parent() : nullptr;
    return popup && popup->inherits("QQuickPopup") && popup->property("modal").toBool();
}

bool KeyboardLayer::isLeaving(const QQuickItem* popupItem)
{
    // Closed, it stays on view while its exit transition runs; it holds no
    // key then (a dialog just answered by a click leaves the field typed
    // into next its Enter).
    const QObject* popup = popupItem ? popupItem->parent() : nullptr;
    const QObject* exit = popup ? popup->property("exit").value<QObject*>() : nullptr;
    return exit && exit->property("running").toBool();
}

QQuickItem* KeyboardLayer::openPopupIn(QQuickWindow* window)
{
    if (!window) return nullptr;
    QQuickItem* overlay = overlayIn(window->contentItem(), 2);
    if (!overlay) return nullptr;
    // The topmost: the highest z, then the one made last. A modal popup
    // counts whether or not it has a control of its own (a busy spinner);
    // a modeless one only with a stop (a tooltip takes no keys).
    QQuickItem* top = nullptr;
    for (QQuickItem* child : overlay->childItems()) {
        if (!child->inherits("QQuickPopupItem") || !child->isVisible() || isLeaving(child)) continue;
        if (!isModal(child) && !focuschain::stopIn(child, true)) continue;
        if (!top || child->z() >= top->z()) top = child;
    }
    return top;
}

bool KeyboardLayer::tab(bool forward)
{
    if (!_window) return false;
    QQuickItem* focus = _window->activeFocusItem();
    if (!focus) focus = _window->contentItem();
    QQuickItem* popup = openPopupIn(_window);
    QQuickItem* target = nullptr;
    if (popup && !focuschain::contains(popup, focus)) {
        target = focuschain::stopIn(popup, forward);
    } else {
        target = focuschain::nextStop(focus, forward);
        // An open popup keeps the keyboard: past its last stop, its first.
        if (popup && (!target || !focuschain::contains(popup, target))) target = focuschain::stopIn(popup, forward);
    }
    if (!target) {
        // A popup without a stop keeps the keys all the same; a multi-line
        // field never types the tab it was given to leave.
        return popup || focus->inherits("QQuickTextEdit");
    }
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool KeyboardLayer::moveInGrid(int key)
{
    QQuickItem* focus = _window->activeFocusItem();
    const focuschain::Place place = focus ? focuschain::placeOf(focus) : focuschain::Place{};
    if (!place.view || !place.view->inherits("QQuickGridView")) return false;
    const int index = focuschain::indexOf(place.view, place.child);
    if (index < 0) return false;
    const qreal cellWidth = place.view->property("cellWidth").toReal();
    const int columns = cellWidth > 0 ? std::max(1, int(std::floor(place.view->width() / cellWidth))) : 1;
    const bool rightToLeft = place.view->property("effectiveLayoutDirection").toInt() == Qt::RightToLeft;
    int step = 0;
    switch (key) {
    case Qt::Key_Left: step = rightToLeft ? 1 : -1; break;
    case Qt::Key_Right: step = rightToLeft ? -1 : 1; break;
    case Qt::Key_Up: step = -columns; break;
    case Qt::Key_Down: step = columns; break;
    }
    const int to = index + step;
    // At an edge the key is spent: the place stays.
    if (to < 0 || to >= focuschain::rowCount(place.view)) return true;
    if (QQuickItem* stop = focuschain::stopIn(focuschain::rowAt(place.view, to), true))
        stop->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

void KeyboardLayer::orderPage(QQuickItem* page)
{
    if (!page) return;
    auto* body = page->property("contentItem").value<QQuickItem*>();
    if (!body || body->parentItem() != page) return;
    if (auto* header = page->property("header").value<QQuickItem*>(); header && header->parentItem() == page) {
        // First in the chain; still drawn over the body, as it was.
        header->setZ(std::max(header->z(), body->z() + 1));
        header->stackBefore(body);
    }
    if (auto* footer = page->property("footer").value<QQuickItem*>(); footer && footer->parentItem() == page) {
        footer->setZ(std::max(footer->z(), body->z()));
        footer->stackAfter(body);
    }
}

bool KeyboardFocus::isButton(const QQuickItem* item)
{
    return item && item->inherits("QQuickAbstractButton") && item->isEnabled() && item->isVisible();
}

bool KeyboardFocus::press(QQuickItem* button)
{
    if (!isButton(button)) return false;
    QPointer<QQuickItem> guard(button);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    if (!guard) return true;
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &up);
    return true;
}

void KeyboardFocus::focusByKeyboard(QQuickItem* item)
{
    if (!item) return;
    if (!item->hasActiveFocus()) {
        item->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    // Already focused (by the mouse, or handed back by a popup): only the
    // reason changes, and with it the ring.
    if (item->metaObject()->indexOfProperty("focusReason") >= 0) item->setProperty("focusReason", Qt::TabFocusReason);
}

void KeyboardFocus::stepAmong(QQuickItem* item, const QString& prefix, int index)
{
    QQuickItem* row = item ? item->parentItem() : nullptr;
    if (!row || index < 0) return;
    const QString name = prefix + QString::number(index);
    for (QQuickItem* sibling : row->childItems()) {
        if (sibling->objectName() == name && sibling->isVisible() && sibling->isEnabled()) {
            sibling->forceActiveFocus(index > item->property("index").toInt() ? Qt::TabFocusReason
                                                                              : Qt::BacktabFocusReason);
            return;
        }
    }
}

void KeyboardFocus::followView(QQuickItem* flickable, bool last)
{
    QQuickWindow* window = flickable ? flickable->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    // The view itself has the keys when the control that had them was
    // scrolled away and its row went with it.
    if (!focus || !focuschain::contains(flickable, focus) || (focus != flickable && focuschain::onView(flickable, focus)))
        return;
    QList<QQuickItem*> shown = focuschain::stopsIn(flickable);
    shown.removeIf([&](QQuickItem* stop) { return stop == flickable || !focuschain::onView(flickable, stop); });
    if (shown.isEmpty()) return;
    const auto place = [&](QQuickItem* stop) {
        const QPointF at = stop->mapToItem(flickable, QPointF(0, 0));
        return std::pair(at.y(), at.x());
    };
    const auto byPlace = [&](QQuickItem* a, QQuickItem* b) { return place(a) < place(b); };
    focusByKeyboard(last ? *std::max_element(shown.begin(), shown.end(), byPlace)
                         : *std::min_element(shown.begin(), shown.end(), byPlace));
}

} // namespace nestvale
