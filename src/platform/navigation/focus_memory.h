#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QQuickItem;
class QQuickWindow;

namespace nestvale {

/// Where the keyboard was on each page, so that it comes back there.
///
/// The place is the last stop the keyboard reached outside popups: the item,
/// and to find its like again, its row in a list (by the row's id, then its
/// index) and its stop within the row, or its path of names from the page.
/// When the focus falls to no stop on that page (the row was made anew by a
/// reload, a card was hidden while it loads, a popup closed), the place is
/// looked for again until it is there: the same item, the row with the same
/// id, the nearest row, or the list itself once the wait is over. A place
/// reached by the mouse is not followed.
class FocusMemory : public QObject
{
    Q_OBJECT

public:
    explicit FocusMemory(QObject* parent = nullptr);

    void setWindow(QQuickWindow* window);
    /// The focus moved to `item`; `byKey` says whether a key moved it.
    void focusMoved(QQuickItem* item, bool byKey);
    /// Whether a place is being looked for.
    bool restoring() const { return _restore.isActive(); }
    /// The popup around the item (its item in the overlay); null when none.
    static QQuickItem* popupOf(QQuickItem* item);
    /// The page around the item: the highest item under a StackView; the
    /// window's content without one.
    QQuickItem* pageOf(QQuickItem* item) const;

private:
    struct Place
    {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> item;
        QPointer<QQuickItem> view;
        QString rowKey;
        int row = -1;
        int stopInRow = 0;
        QStringList path;
    };

    Place placeFor(QQuickItem* page, QQuickItem* item) const;
    Place* placeOn(QQuickItem* page);
    QQuickItem* currentPage() const;
    /// The window's StackView of pages, once it is there.
    QQuickItem* stack() const;
    QQuickItem* find(const Place& place, bool waitedLongEnough) const;
    void tryRestore();

    QPointer<QQuickWindow> _window;
    mutable QPointer<QQuickItem> _stack;
    QList<Place> _places;
    /// The focus is inside a popup now.
    bool _inPopup = false;
    QTimer _restore;
    QElapsedTimer _restoreSince;
};

} // namespace nestvale
