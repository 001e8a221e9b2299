#pragma once

#include "platform/navigation/focus_memory.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace nestvale {

/// The keyboard, once for the whole window (installed by AppWindow).
///
/// - Enter and Return press the focused button as Space does, and nothing
///   else: a button inside a row is pressed, not the row; a checked tab or
///   radio stays checked. A field keeps its own Enter.
/// - Tab and Shift+Tab go through lists and grids in their rows' order
///   (focuschain::nextStop), leave a multi-line field instead of typing a
///   tab, and stay inside the topmost open popup (dialog, sheet, picker,
///   menu), wrapping round in it.
/// - The arrow keys move between the cells of a grid.
/// - The keyboard's place is kept (FocusMemory): back on the control that
///   opened a popup once it closes, and on the same row after a reload.
class KeyboardLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    /// The focus came to where it is by a key (Tab, an arrow, an action
    /// started by a key), not by the mouse: the ring shows on it.
    Q_PROPERTY(bool focusByKey READ focusByKey NOTIFY focusByKeyChanged)

public:
    explicit KeyboardLayer(QObject* parent = nullptr);

    QQuickWindow* window() const { return _window; }
    void setWindow(QQuickWindow* window);
    bool focusByKey() const { return _focusByKey; }

    /// Puts a page's header first and its footer last in the Tab chain,
    /// around its body, whatever order they were made in.
    Q_INVOKABLE void orderPage(QQuickItem* page);

    /// Moves the focus as Tab (`forward`) or Shift+Tab would; answers
    /// whether it moved.
    bool tab(bool forward);

    /// The topmost open popup of the window that takes the keys (its item
    /// in the window's overlay): a modal one, or one that holds a stop, and
    /// not one that is closing; null when none is open.
    static QQuickItem* openPopupIn(QQuickWindow* window);
    /// Whether the popup of this overlay item is modal.
    static bool isModal(const QQuickItem* popupItem);
    /// Whether the popup of this overlay item is closing (its exit
    /// transition runs): it takes no keys any more.
    static bool isLeaving(const QQuickItem* popupItem);

signals:
    void windowChanged();
    void focusByKeyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(QKeyEvent* key);
    bool moveInGrid(int key);
    void focusChanged();

    QPointer<QQuickWindow> _window;
    FocusMemory _memory;
    bool _lastInputWasKey = false;
    bool _focusByKey = false;
};

/// The keyboard's helpers for QML (`KeyboardFocus.followView(list, false)`).
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KeyboardFocus(QObject* parent = nullptr) : QObject(parent) {}

    /// After a key scrolled `flickable`: a keyboard place inside it that went
    /// out of view moves to the first stop on view (the last with `last`),
    /// so that the next Tab goes on from what is shown.
    Q_INVOKABLE static void followView(QQuickItem* flickable, bool last);

    /// Gives the item the focus as the keyboard would, with its ring.
    Q_INVOKABLE static void focusByKeyboard(QQuickItem* item);

    /// Moves the keyboard to the sibling of `item` named `prefix` + `index`
    /// (a Repeater's rows: arrows through a sheet's entries); none there,
    /// the focus stays.
    Q_INVOKABLE static void stepAmong(QQuickItem* item, const QString& prefix, int index);

    /// Presses a button as Space does (pressed, released, clicked; a
    /// checkable one toggles by its own rule). False when it is no button.
    static bool press(QQuickItem* button);
    static bool isButton(const QQuickItem* item);
};

} // namespace nestvale
