#pragma once

#include <QList>

class QQuickItem;

namespace nestvale::focuschain {

/// The Tab chain with lists and grids in it.
///
/// Qt's own chain visits a view's rows in the order they were made, skips
/// those not made yet, and wraps around to whatever was made first, so a
/// scrolled list is left in a jumble. `nextStop` goes through the rows in
/// their order instead: the next stop within the row as usual, then the
/// first stop of the next row (scrolled into view and made if need be),
/// after the last row the view's footer and then what follows the view;
/// backwards the same. Entering a list from outside lands on the first row
/// on view (the last, backwards).

/// The view (a ListView or GridView) whose content holds the item, and the
/// child of that content (a row, the header or the footer) that holds it.
struct Place
{
    QQuickItem* view = nullptr;
    QQuickItem* child = nullptr;
};

Place placeOf(QQuickItem* item);
bool contains(const QQuickItem* outer, const QQuickItem* item);
/// Whether Tab may stop on the item now: it takes Tab, shows and is enabled.
bool takesTab(const QQuickItem* item);
/// The first (or last) stop in the item and what it holds, in tree order.
QQuickItem* stopIn(QQuickItem* item, bool first);
/// Every stop in the item and what it holds, in tree order.
QList<QQuickItem*> stopsIn(QQuickItem* item);

bool isView(const QQuickItem* item);
/// Whether `view` is a list laid out side by side (a tab bar's).
bool isSideways(const QQuickItem* view);
int rowCount(QQuickItem* view);
/// The row index of a row item of the view; -1 when it is none.
int indexOf(QQuickItem* view, QQuickItem* row);
/// The row at `index`, scrolled into view so that it is made.
QQuickItem* rowAt(QQuickItem* view, int index);
/// The first row on view, from its top left (or the last, from its bottom right).
int rowOnView(QQuickItem* view, bool first);
/// Whether the item lies wholly within the part of the view on screen.
bool onView(QQuickItem* view, QQuickItem* item);

/// The stop that Tab (`forward`) or Shift+Tab goes to from `focus`; null
/// when there is none.
QQuickItem* nextStop(QQuickItem* focus, bool forward);

} // namespace nestvale::focuschain
