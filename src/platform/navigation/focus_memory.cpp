/*
 * Remembers the stop the keyboard last reached on each page and gives the focus back when it is
 * lost. focusMoved() tells apart a move into a popup, a move to a stop and a loss; placeFor()
 * records a stop as item, list row and path. A loss starts a timer whose tryRestore() has find()
 * look for the nearest match until something takes the focus or the time is up. _places holds at
 * most one entry for a page, and _inPopup carries over between calls to recognise the way back
 * from a popup.
 */
#include "focus_memory.h"

#include "platform/list/list_model_base.h"
#include "platform/navigation/keyboard_layer.h"
#include "platform/navigation/list_tab_order.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace nestvale {

namespace {

using namespace std::chrono_literals;

// How often a lost place is looked for, how long before the nearest thing
// will do, and when the search is given up.
constexpr auto kRetry = 40ms;
constexpr qint64 kSettleMs = 3000;
constexpr qint64 kGiveUpMs = 15000;

// Depth first and parent before child, so an outer StackView is found before one nested in its
// pages.
QQuickItem* stackViewIn(QQuickItem* item)
{
    if (!item) return nullptr;
    if (item->inherits("QQuickStackView")) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = stackViewIn(child)) return found;
    }
    return nullptr;
}

ListModelBase* listModelOf(QQuickItem* view)
{
    // Null when the model is not a ListModelBase; the row's index then has to do without an id.
    return qobject_cast<ListModelBase*>(view->property("model").value<QObject*>());
}

QString segmentOf(QQuickItem* item)
{
    // An unnamed item is known by its position, "#3" being the fourth child, and so is lost when
    // siblings before it come or go. The item must have a parent.
    if (!item->objectName().isEmpty()) return item->objectName();
    const QList<QQuickItem*> siblings = item->parentItem()->childItems();
    return u'#' + QString::number(siblings.indexOf(item));
}

// Reads the segments from the page downwards: "form", "#2" leads to the child named form and then
// to its third child. A missing step gives null, an empty path gives `from` itself.
QQuickItem* follow(QQuickItem* from, const QStringList& path)
{
    QQuickItem* at = from;
    for (const QString& segment : path) {
        if (!at) return nullptr;
        const QList<QQuickItem*> children = at->childItems();
        if (segment.startsWith(u'#')) {
            const int index = segment.mid(1).toInt();
            at = index >= 0 && index < children.size() ? children.at(index) : nullptr;
        } else {
            const auto named = std::find_if(children.begin(), children.end(),
                                            [&](QQuickItem* c) { return c->objectName() == segment; });
            at = named == children.end() ? nullptr : *named;
        }
    }
    return at;
}

} // namespace

FocusMemory::FocusMemory(QObject* parent) : QObject(parent)
{
    _restore.setInterval(kRetry);
    connect(&_restore, &QTimer::timeout, this, &FocusMemory::tryRestore);
}

void FocusMemory::setWindow(QQuickWindow* window)
{
    _window = window;
    _stack = nullptr;
    _places.clear();
    _restore.stop();
}

QQuickItem* FocusMemory::popupOf(QQuickItem* item)
{
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem")) return p;
    }
    return nullptr;
}

QQuickItem* FocusMemory::pageOf(QQuickItem* item) const
{
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        QQuickItem* parent = p->parentItem();
        if (parent && parent->inherits("QQuickStackView")) return p;
        // The content item counts as the page only in a window without a StackView. With one, an
        // item outside it has no page and its place is not kept.
        if (!parent) return _window && p == _window->contentItem() && !stack() ? p : nullptr;
    }
    return nullptr;
}

QQuickItem* FocusMemory::stack() const
{
    // Searched for until found and then cached; the QPointer turns null with a destroyed stack,
    // which starts the search again.
    if (!_stack && _window) _stack = stackViewIn(_window->contentItem());
    return _stack;
}

QQuickItem* FocusMemory::currentPage() const
{
    if (!_window) return nullptr;
    QQuickItem* pages = stack();
    return pages ? pages->property("currentItem").value<QQuickItem*>() : _window->contentItem();
}

// Drops the places of destroyed pages on the way. The pointer returned leads into _places and
// holds only until that list changes.
FocusMemory::Place* FocusMemory::placeOn(QQuickItem* page)
{
    _places.removeIf([](const Place& p) { return p.page.isNull(); });
    if (!page) return nullptr;
    const auto found = std::find_if(_places.begin(), _places.end(), [&](const Place& p) { return p.page == page; });
    return found == _places.end() ? nullptr : &*found;
}

FocusMemory::Place FocusMemory::placeFor(QQuickItem* page, QQuickItem* item) const
{
    Place place;
    place.page = page;
    place.item = item;
    const focuschain::Place inList = focuschain::placeOf(item);
    if (inList.view) {
        const int row = focuschain::indexOf(inList.view, inList.child);
        if (row >= 0) {
            place.view = inList.view;
            place.row = row;
            if (ListModelBase* model = listModelOf(inList.view)) place.rowKey = model->rowKey(row);
            // An item that is not among the row's stops gives -1, which becomes 0, the row's first
            // stop.
            place.stopInRow = std::max(0, static_cast<int>(focuschain::stopsIn(inList.child).indexOf(item)));
        }
    }
    // The page itself is left out, and prepending puts the outermost segment first, the order
    // follow() needs.
    for (QQuickItem* i = item; i && i != page && i->parentItem(); i = i->parentItem())
        place.path.prepend(segmentOf(i));
    return place;
}

void FocusMemory::focusMoved(QQuickItem* item, bool byKey)
{
    // The page's place stays as it is while the focus is in a popup, ready for the way back.
    if (popupOf(item)) {
        _inPopup = true;
        _restore.stop();
        return;
    }
    const bool fromPopup = std::exchange(_inPopup, false);
    QQuickItem* page = pageOf(item);
    if (item && page && focuschain::takesTab(item)) {
        _restore.stop();
        Place* kept = placeOn(page);
        // Back from a popup on the control that opened it: with its ring,
        // as the keyboard left it.
        if (fromPopup && kept && kept->item == item) {
            // Returning before `byKey` is looked at matters: a popup closed by a click would
            // otherwise count as a mouse move and drop the place.
            KeyboardFocus::focusByKeyboard(item);
            return;
        }
        if (byKey) {
            Place place = placeFor(page, item);
            if (kept)
                *kept = std::move(place);
            else
                _places << std::move(place);
        } else if (kept) {
            _places.removeIf([&](const Place& p) { return p.page == page; });
        }
        return;
    }
    // The focus fell to no stop: look for the keyboard's place on this page.
    if (placeOn(currentPage())) {
        // Each new loss starts the clock afresh, so both time limits count from the latest one.
        _restoreSince.start();
        _restore.start();
    }
}

QQuickItem* FocusMemory::find(const Place& place, bool waitedLongEnough) const
{
    // Null from here means "not yet", and the next tick asks again. The page is compared too,
    // since the item may have moved to another one.
    if (place.item && focuschain::takesTab(place.item) && pageOf(place.item) == place.page) return place.item;
    if (QQuickItem* view = place.view) {
        if (!view->isVisible()) return nullptr;
        ListModelBase* model = listModelOf(view);
        // Rows may still change during a load, so even the nearest row is not taken yet.
        if (model && (model->loading() || model->refreshing())) return nullptr;
        const int count = focuschain::rowCount(view);
        if (count == 0) return waitedLongEnough ? view : nullptr;
        int index = -1;
        for (int i = 0; model && !place.rowKey.isEmpty() && i < count && index < 0; ++i) {
            if (model->rowKey(i) == place.rowKey) index = i;
        }
        // The id is gone or was never known: row 7 in a list that now has 5 rows becomes row 4,
        // the last.
        if (index < 0) index = std::clamp(place.row, 0, count - 1);
        // Only a row that is made: one scrolled away (by the wheel, say)
        // is not scrolled back to, the list keeps the keys instead.
        QMetaObject::invokeMethod(view, "forceLayout");
        // Views put off model changes until the next frame; the layout forced above lets a new row
        // be found at once.
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        if (!row) return view;
        const QList<QQuickItem*> stops = focuschain::stopsIn(row);
        // Stop 2 in a row that now has two stops becomes stop 1, its last.
        if (!stops.isEmpty()) return stops.at(std::min(place.stopInRow, static_cast<int>(stops.size()) - 1));
        return waitedLongEnough ? view : nullptr;
    }
    // Reached also when the place was in a list that has since been destroyed, as its QPointer is
    // null.
    QQuickItem* item = follow(place.page, place.path);
    return item && focuschain::takesTab(item) ? item : nullptr;
}

void FocusMemory::tryRestore()
{
    // Read anew on each tick, so after a page change the search goes on with the place of the page
    // now shown, or ends if that has none.
    QQuickItem* page = currentPage();
    Place* kept = placeOn(page);
    const qint64 waited = _restoreSince.elapsed();
    if (!_window || !kept || waited > kGiveUpMs) {
        _restore.stop();
        return;
    }
    QQuickItem* focus = _window->activeFocusItem();
    if (focus && focuschain::takesTab(focus)) { // placed meanwhile by someone else
        _restore.stop();
        return;
    }
    // Not while a popup holds the keyboard or the page is still moving.
    QQuickItem* pages = stack();
    // The timer keeps running here and the wait still counts towards giving up.
    if (KeyboardLayer::openPopupIn(_window) || (pages && pages->property("busy").toBool())) return;
    QQuickItem* target = find(*kept, waited > kSettleMs);
    if (!target) return;
    // Stopped before the focus is set, because that change can come back through focusMoved().
    _restore.stop();
    if (focuschain::takesTab(target)) {
        KeyboardFocus::focusByKeyboard(target);
    } else {
        // Nothing like the place is left: the list itself has the keys,
        // and the search ends here.
        _places.removeIf([&](const Place& p) { return p.page == page; });
        // The place had to be dropped first: the view takes no Tab, so focusMoved() sees this as
        // another loss and would start the search again for a place still kept.
        target->forceActiveFocus(Qt::OtherFocusReason);
    }
}

} // namespace nestvale
