#include "list_tab_order.h"

#include <QQuickItem>

#include <algorithm>

namespace nestvale::focuschain {

namespace {

// ListView.PositionMode's Contain: the least scroll that shows the row.
constexpr int kContain = 4;

QQuickItem* itemProperty(QObject* object, const char* name)
{
    return object->property(name).value<QQuickItem*>();
}

/// The first stop of Qt's chain from `from` that lies outside `view`.
QQuickItem* stopBeyond(QQuickItem* view, QQuickItem* from, bool forward)
{
    QQuickItem* next = from;
    // The chain is finite; a wrap back to the start ends the walk.
    for (int i = 0; i < 2000; ++i) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == from) return nullptr;
        if (!contains(view, next)) return next;
    }
    return nullptr;
}

void collectStops(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item || !item->isVisible() || !item->isEnabled()) return;
    if (takesTab(item)) out << item;
    for (QQuickItem* child : item->childItems())
        collectStops(child, out);
}

} // namespace

bool isView(const QQuickItem* item)
{
    return item && item->inherits("QQuickItemView");
}

bool isSideways(const QQuickItem* view)
{
    return view->inherits("QQuickListView") && view->property("orientation").toInt() == Qt::Horizontal;
}

Place placeOf(QQuickItem* item)
{
    for (QQuickItem* p = item; p && p->parentItem(); p = p->parentItem()) {
        QQuickItem* content = p->parentItem();
        QQuickItem* view = content->parentItem();
        if (isView(view) && itemProperty(view, "contentItem") == content) return {view, p};
    }
    return {};
}

bool contains(const QQuickItem* outer, const QQuickItem* item)
{
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if (p == outer) return true;
    }
    return false;
}

bool takesTab(const QQuickItem* item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->width() > 0
           && item->height() > 0;
}

QQuickItem* stopIn(QQuickItem* item, bool first)
{
    if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
    if (first && takesTab(item)) return item;
    QList<QQuickItem*> children = item->childItems();
    if (!first) std::reverse(children.begin(), children.end());
    for (QQuickItem* child : children) {
        if (QQuickItem* found = stopIn(child, first)) return found;
    }
    if (!first && takesTab(item)) return item;
    return nullptr;
}

QList<QQuickItem*> stopsIn(QQuickItem* item)
{
    QList<QQuickItem*> out;
    collectStops(item, out);
    return out;
}

int rowCount(QQuickItem* view)
{
    return view->property("count").toInt();
}

int indexOf(QQuickItem* view, QQuickItem* row)
{
    int index = -1;
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, row->x() + row->width() / 2),
                              Q_ARG(qreal, row->y() + row->height() / 2));
    return index;
}

QQuickItem* rowAt(QQuickItem* view, int index)
{
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

int rowOnView(QQuickItem* view, bool first)
{
    const qreal x = view->property("contentX").toReal();
    const qreal y = view->property("contentY").toReal();
    const qreal w = view->width(), h = view->height();
    for (qreal step = 1; step < h; step += 8) {
        int index = -1;
        const qreal px = first ? x + 1 : x + w - 1;
        const qreal py = first ? y + step : y + h - step;
        QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, px), Q_ARG(qreal, py));
        if (index >= 0) return index;
    }
    return first ? 0 : rowCount(view) - 1;
}

bool onView(QQuickItem* view, QQuickItem* item)
{
    const QRectF box = item->mapRectToItem(view, item->boundingRect());
    return box.top() >= -0.5 && box.bottom() <= view->height() + 0.5 && box.left() >= -0.5
           && box.right() <= view->width() + 0.5;
}

QQuickItem* nextStop(QQuickItem* focus, bool forward)
{
    if (!focus) return nullptr;
    QQuickItem* next = focus->nextItemInFocusChain(forward);
    const auto beyond = [&](QQuickItem* view) {
        QQuickItem* stop = stopBeyond(view, focus, forward);
        return stop ? stop : next;
    };
    const Place here = placeOf(focus);

    if (!here.view) {
        // Entering a list from outside: at the row on view nearest to where
        // the focus comes from, not the one made first. A row of tabs side
        // by side reads like the line it stands in, from its first tab (its
        // last, backwards), however far it has slid towards the current one:
        // else the tabs slid out of view before it could never be reached.
        const Place there = next ? placeOf(next) : Place{};
        if (!there.view || (there.view != focus && contains(there.view, focus))
            || there.child == itemProperty(there.view, "headerItem")
            || there.child == itemProperty(there.view, "footerItem") || rowCount(there.view) == 0)
            return next;
        const int entry = isSideways(there.view) ? (forward ? 0 : rowCount(there.view) - 1)
                                                 : rowOnView(there.view, forward);
        if (QQuickItem* stop = stopIn(rowAt(there.view, entry), forward)) return stop;
        return next;
    }

    // Within the same row (or header, or footer), Qt's chain is right.
    if (next && contains(here.child, next)) return next;

    QQuickItem* view = here.view;
    QQuickItem* header = itemProperty(view, "headerItem");
    QQuickItem* footer = itemProperty(view, "footerItem");
    const int count = rowCount(view);
    // The row to go to next; past either end, the footer or header, then
    // out of the view.
    int to;
    if (here.child == header) {
        if (!forward) return beyond(view);
        to = 0;
    } else if (here.child == footer) {
        if (forward) return beyond(view);
        to = count - 1;
    } else {
        const int index = indexOf(view, here.child);
        if (index < 0) return next;
        to = index + (forward ? 1 : -1);
    }
    // A few rows without a stop of their own (a heading) are passed over;
    // a list whose rows have none is passed as a whole.
    for (int tries = 0; tries < 4 && to >= 0 && to < count; ++tries, to += forward ? 1 : -1) {
        if (QQuickItem* stop = stopIn(rowAt(view, to), forward)) return stop;
    }
    if (forward && to >= count) {
        if (QQuickItem* stop = stopIn(footer, true)) return stop;
    } else if (!forward && to < 0) {
        if (QQuickItem* stop = stopIn(header, false)) return stop;
    }
    return beyond(view);
}

} // namespace nestvale::focuschain
