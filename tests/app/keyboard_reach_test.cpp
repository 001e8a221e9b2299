// Every route of the app, opened over the development server's sample data
// as the sample accounts see it, walked with Tab from its start until the
// focus comes round again: every control a tap can use (a button, a mouse
// area with a handler, a tap handler) is a Tab stop or a part of one; the
// stops run header, body, footer; and Enter on a button inside a row or
// card presses that button, never the row. Each route's faults come in one
// message that names what to fix.
#include "features/auth/auth_fixture.h"

#include "dev_activity_api.h"
#include "dev_api.h"
#include "dev_appointment_api.h"
#include "dev_chat.h"
#include "dev_chat_samples.h"
#include "dev_content_api.h"
#include "dev_geography_api.h"
#include "dev_geolocation_api.h"
#include "dev_object_store.h"
#include "dev_partner_api.h"
#include "dev_publishing_api.h"
#include "dev_questionnaire_api.h"
#include "dev_registration_api.h"
#include "dev_staff_api.h"
#include "dev_user_api.h"

#include "features/auth/account_rules.h"
#include "features/content/feed_card_presenter.h"
#include "features/dashboard/dashboard_controller.h"
#include "models/activity/activity_model.h"
#include "models/appointment/appointment_personnel.h"
#include "models/chat/conversation.h"
#include "models/content/feed_item.h"
#include "models/help/help_item_model.h"
#include "models/help/signature_task.h"
#include "models/support/oss_address.h"
#include "models/tenant.h"
#include "models/user_profile.h"
#include "platform/http/api_client.h"
#include "repositories/activity_repository.h"
#include "repositories/appointment_repository.h"
#include "repositories/content_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "route_names.h"
#include "routes.h"
#include "services/database_service.h"
#include "support/qml_piece.h"
#include "support/qml_warnings.h"
#include "support/stomp_server.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlListReference>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using devserver::SampleData;

namespace {

// --- what a tap can use, and what the keyboard reaches -------------------------------

/// A QML type's own name ("FeedItemCard" for "FeedItemCard_QMLTYPE_12").
QString typeName(const QObject* object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    for (const QString& mark : {u"_QMLTYPE_"_s, u"_QML_"_s}) {
        const qsizetype at = name.indexOf(mark);
        if (at > 0) name.truncate(at);
    }
    return name;
}

/// The first C++ class under a QML type ("QQuickItemDelegate").
QString cppTypeName(const QObject* object)
{
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (!name.contains(u"_QML")) return name;
    }
    return {};
}

QString describeType(const QObject* object)
{
    const QString own = typeName(object);
    const QString cpp = cppTypeName(object);
    return own == cpp ? own : own + u" ("_s + cpp + u")"_s;
}

/// The object names from the page down to the item, unnamed ones left out.
QString pathOf(const QQuickItem* item, const QQuickItem* page)
{
    QStringList names;
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        // A page's content item is named after its page's type: no news.
        if (!i->objectName().isEmpty() && !i->inherits("QQuickContentItem")) names.prepend(i->objectName());
        if (i == page) break;
    }
    return names.join(u" › "_s);
}

/// An id in an object name ("feedItemCard_1790000000000010001") as "#", so
/// that the rows of one list read as one kind of control.
QString withoutIds(QString text)
{
    static const QRegularExpression number(uR"(\d+)"_s);
    return text.replace(number, u"#"_s);
}

QString ownText(const QQuickItem* item)
{
    const QVariant text = item->property("text");
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

/// The control's text, else the first text shown inside it (a row's label).
QString textOf(const QQuickItem* item, int depth = 0)
{
    if (const QString own = ownText(item); !own.isEmpty()) return own;
    if (depth == 4) return {};
    for (const QQuickItem* child : item->childItems())
        if (child->isVisible())
            if (const QString inner = textOf(child, depth + 1); !inner.isEmpty()) return inner;
    return {};
}

/// One line that names a control: its type, object name, text and place.
QString describe(const QQuickItem* item, const QQuickItem* page)
{
    QString line = describeType(item);
    if (!item->objectName().isEmpty()) line += u" \""_s + item->objectName() + u'"';
    if (const QString text = textOf(item); !text.isEmpty()) line += u" «"_s + text + u'»';
    line += u" at "_s + pathOf(item, page);
    return line;
}

// QObject::isSignalConnected is protected; a pointer to it, taken through a
// derived class, may be applied to any object. It counts QML handlers too.
struct SignalProbe : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalProbe::isSignalConnected))(signal);
    }
};

bool anySignalConnected(const QObject* object, std::initializer_list<const char*> names)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal) continue;
        for (const char* name : names)
            if (method.name() == name && SignalProbe::connected(object, method)) return true;
    }
    return false;
}

/// What a tap on this item does something through: "button" (one that
/// ticks, holds an action or has a handler: a row drawn as a delegate that
/// nothing listens to does nothing on a tap), "mouse area" (one taking the
/// left button with a handler of its own) or "tap handler"; empty for
/// anything else.
QString tapKind(const QQuickItem* item)
{
    if (item->inherits("QQuickAbstractButton")) {
        if (item->property("checkable").toBool() || item->property("action").value<QObject*>() ||
            anySignalConnected(
                item, {"clicked", "pressed", "released", "doubleClicked", "pressAndHold", "toggled"}))
            return u"button"_s;
        return {};
    }
    if (item->inherits("QQuickMouseArea")) {
        const auto buttons = item->property("acceptedButtons").value<Qt::MouseButtons>();
        if ((buttons & Qt::LeftButton) &&
            anySignalConnected(item, {"clicked", "pressed", "released", "doubleClicked", "pressAndHold"}))
            return u"mouse area"_s;
    }
    for (const QObject* child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return u"tap handler"_s;
    return {};
}

/// What the keyboard need not reach, each with the reason; by name or by
/// a shape this specific, never by a whole type. (The signature pad and
/// the video surface take the mouse themselves and are none of the kinds
/// above, so they never come up.)
struct Exemption
{
    const char* what;
    bool (*matches)(const QQuickItem*);
    const char* why;
};
const Exemption kExempt[] = {
    {"the video page's tap layer", [](const QQuickItem* i) { return i->objectName() == u"closeTapLayer"; },
     "a tap anywhere on the picture closes the player; Escape and Alt+Left do the same"},
    {"custom navigation's drag handles",
     [](const QQuickItem* i) {
         const QQuickItem* icon = i->parentItem();
         return i->inherits("QQuickMouseArea") && icon && icon->property("name").toString() == u"drag_handle";
     },
     "a drag reorders the rows; the keyboard moves a focused row with Ctrl+Up and Ctrl+Down"},
    {"an activity's session tick-box", [](const QQuickItem* i) { return i->objectName() == u"sessionCheck"; },
     "its session card is the stop and ticks it by Space and Enter, as a tap on the box does"},
};

const Exemption* exemptionFor(const QQuickItem* item)
{
    for (const Exemption& e : kExempt)
        if (e.matches(item)) return &e;
    return nullptr;
}

/// Every visible, enabled tap target with a size under `root`.
void collectTargets(QQuickItem* root, std::vector<QPointer<QQuickItem>>& out)
{
    if (!root->isVisible() || !root->isEnabled()) return;
    if (root->width() > 0 && root->height() > 0 && !tapKind(root).isEmpty()) out.emplace_back(root);
    for (QQuickItem* child : root->childItems())
        collectTargets(child, out);
}

/// Where a stop stands on the page: for each page from the route's own
/// down to the innermost around it (a dashboard tab holds a page of its
/// own), 0 in its header, 1 in its body, 2 in its footer; empty outside.
std::vector<int> placeOf(const QQuickItem* stop, const QQuickItem* page)
{
    std::vector<const QQuickItem*> pages;
    for (const QQuickItem* i = stop; i; i = i->parentItem()) {
        if (i->inherits("QQuickPage")) pages.insert(pages.begin(), i);
        if (i == page) break;
    }
    if (pages.empty() || pages.front() != page) return {};
    std::vector<int> place;
    for (const QQuickItem* p : pages) {
        if (p == stop) break;
        const auto* header = p->property("header").value<QQuickItem*>();
        const auto* footer = p->property("footer").value<QQuickItem*>();
        if (header && (header == stop || header->isAncestorOf(stop)))
            place.push_back(0);
        else if (footer && (footer == stop || footer->isAncestorOf(stop)))
            place.push_back(2);
        else
            place.push_back(1);
    }
    return place;
}

/// One stop of a walk, described when it was reached: a row the walk
/// scrolled past may be gone by the end.
struct Stop
{
    QPointer<QQuickItem> item;
    QString name;
    QString description;
    std::vector<int> place;
    QString identity;
};

/// A control named by the row it stands in ("comment_1790…017 › likeButton"):
/// a list that reloads makes its rows anew, and the control in the new row
/// is the one the walk reached in the old. Empty for a control that no id
/// names (the same path may then stand for several).
QString identityOf(const QQuickItem* item, const QQuickItem* page)
{
    static const QRegularExpression id(uR"(\d{3,})"_s);
    const QString path = pathOf(item, page);
    return item->objectName().isEmpty() || !id.match(path).hasMatch() ? QString()
                                                                      : typeName(item) + u'|' + path;
}

/// The walk of one page with Tab: every stop in order, and why it ended
/// early, if it did.
struct Walk
{
    std::vector<Stop> stops;
    QString trap;

    bool reached(const QQuickItem* item) const
    {
        return std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.item == item; });
    }
    /// Reached itself, or as the same control of the same row made anew.
    bool reached(const QQuickItem* item, const QQuickItem* page) const
    {
        if (reached(item)) return true;
        const QString identity = identityOf(item, page);
        return !identity.isEmpty() &&
               std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.identity == identity; });
    }
};

void pressKey(QQuickWindow* window, Qt::Key key)
{
    QTest::keyClick(window, key);
    QCoreApplication::processEvents();
}

/// Takes the focus off whatever the page gave it, so that the next Tab
/// starts at the page's beginning. Nothing may run between this and that
/// Tab: with the focus fallen to no control, the page's keyboard memory
/// puts it back where an earlier walk of the page left it (its last stop,
/// the first) as soon as its retry comes round, which on a stalled machine
/// it does, and the walk would then start after that stop.
void focusPageItself(QQuickItem* page)
{
    while (QQuickItem* focused = page->scopedFocusItem())
        focused->setFocus(false);
    page->forceActiveFocus();
}

/// The most Tab presses a walk makes; the longest page of the sample data
/// (the centre's information management) has about 300 stops.
constexpr int kMostStops = 500;

/// Presses Tab from the page's start until the focus comes back to the
/// first stop, at most `most` times; `until` may end it at a stop, and
/// `afterPress` runs after each press.
Walk walkWithTab(QQuickWindow* window, QQuickItem* page, int most = kMostStops,
                 const std::function<bool(QQuickItem*)>& until = {},
                 const std::function<void()>& afterPress = {})
{
    Walk walk;
    focusPageItself(page);
    const auto last = [&] {
        return walk.stops.empty() ? u"the page's start"_s : walk.stops.back().description;
    };
    for (int i = 0; i < most; ++i) {
        pressKey(window, Qt::Key_Tab);
        if (afterPress) afterPress();
        QQuickItem* focus = window->activeFocusItem();
        if (!focus) {
            walk.trap = u"after "_s + last() + u" Tab leaves the focus nowhere"_s;
            return walk;
        }
        if (!walk.stops.empty() && focus == walk.stops.front().item) return walk;
        if (!walk.stops.empty() && focus == walk.stops.back().item) {
            walk.trap = u"Tab stays on "_s + last();
            return walk;
        }
        if (walk.reached(focus)) {
            walk.trap = u"Tab goes round from "_s + last() + u" back to "_s + describe(focus, page) +
                        u" without coming back to the first stop"_s;
            return walk;
        }
        walk.stops.push_back(
            {focus, withoutIds(focus->objectName().isEmpty() ? typeName(focus) : focus->objectName()),
             describe(focus, page), placeOf(focus, page), identityOf(focus, page)});
        if (until && until(focus)) return walk;
    }
    walk.trap = u"Tab never came back to the first stop in %1 presses"_s.arg(most);
    return walk;
}

/// The walk in short: each stop by its name (or type), ids as "#", and a
/// run of rows alike once with its count: "(card, like) ×12".
QString walkInShort(const Walk& walk)
{
    QStringList names;
    for (const Stop& stop : walk.stops)
        names << stop.name;
    QStringList parts;
    for (qsizetype i = 0; i < names.size();) {
        qsizetype bestPeriod = 1, bestRuns = 1;
        for (qsizetype period = 1; period <= 8 && i + 2 * period <= names.size(); ++period) {
            qsizetype runs = 1;
            while (i + (runs + 1) * period <= names.size() &&
                   names.mid(i + runs * period, period) == names.mid(i, period))
                ++runs;
            if (runs > 1 && runs * period > bestRuns * bestPeriod) {
                bestPeriod = period;
                bestRuns = runs;
            }
        }
        const QString block = names.mid(i, bestPeriod).join(u", "_s);
        parts << (bestRuns == 1 ? block
                                : (bestPeriod == 1 ? block : u'(' + block + u')') + u" ×%1"_s.arg(bestRuns));
        i += bestPeriod * bestRuns;
    }
    return parts.join(u", "_s);
}

/// A tap target is covered when it is a stop, or lies inside a stop that
/// is no button (a field or a custom control whose own mouse area is its
/// tap). Inside a button it is a control of its own: a tap reaches it, not
/// the button, so the button's stop does not do what the tap does.
bool covered(const QQuickItem* target, const Walk& walk, const QQuickItem* page)
{
    if (walk.reached(target, page)) return true;
    for (const QQuickItem* i = target->parentItem(); i && i != page->parentItem(); i = i->parentItem()) {
        if (!walk.reached(i, page)) continue;
        return !i->inherits("QQuickAbstractButton") && !i->inherits("QQuickFlickable");
    }
    return false;
}

QString placeName(const std::vector<int>& place)
{
    static const QString names[] = {u"header"_s, u"body"_s, u"footer"_s};
    QStringList parts;
    for (int p : place)
        parts << names[p];
    // The innermost page's part, after the route's own where they differ.
    return parts.isEmpty() ? u"?"_s : parts.join(u"'s "_s);
}

/// Every place where the walk goes back up the page: a footer stop before
/// a body stop, a body stop before a header stop.
QStringList orderFaults(const Walk& walk)
{
    QStringList faults;
    const Stop* previous = nullptr;
    for (const Stop& stop : walk.stops) {
        if (stop.place.empty()) continue; // outside the page
        if (previous && stop.place < previous->place)
            faults << u"the "_s + placeName(previous->place) + u" stop "_s + previous->description +
                          u" comes before the "_s + placeName(stop.place) + u" stop "_s + stop.description;
        previous = &stop;
    }
    return faults;
}

/// The buttons around a button, up to the page.
std::vector<QQuickItem*> buttonsAround(QQuickItem* item, const QQuickItem* page)
{
    std::vector<QQuickItem*> around;
    for (QQuickItem* i = item->parentItem(); i && i != page; i = i->parentItem())
        if (i->inherits("QQuickAbstractButton")) around.push_back(i);
    return around;
}

/// A button and the row around it, ids left out: one kind of control
/// inside one kind of row, tried once per page.
QString kindOfNestedButton(QQuickItem* button, const QQuickItem* page)
{
    const std::vector<QQuickItem*> around = buttonsAround(button, page);
    if (around.empty()) return {};
    return withoutIds(typeName(button) + u':' + button->objectName() + u'@' + typeName(around.front()) +
                      u':' + around.front()->objectName());
}

/// Whether the button is an exclusive choice: a tab or radio (exclusive of
/// itself), or one of an exclusive ButtonGroup.
bool isExclusiveChoice(const QQuickItem* button)
{
    if (!button->property("checkable").toBool()) return false;
    if (button->property("autoExclusive").toBool()) return true;
    for (QObject* o = button->parent(); o; o = o->parent())
        for (const QObject* group : o->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!group->inherits("QQuickButtonGroup") || !group->property("exclusive").toBool()) continue;
            const QQmlListReference buttons(const_cast<QObject*>(group), "buttons");
            for (qsizetype i = 0; i < buttons.count(); ++i)
                if (buttons.at(i) == button) return true;
        }
    return false;
}

/// What Enter is tried on, one of each kind per page: a button inside a
/// row or card (the button and the row around it, ids left out), and the
/// current tab or choice.
QString enterKind(QQuickItem* stop, const QQuickItem* page)
{
    if (!stop->inherits("QQuickAbstractButton")) return {};
    if (const QString nested = kindOfNestedButton(stop, page); !nested.isEmpty()) return nested;
    if (stop->property("checked").toBool() && isExclusiveChoice(stop))
        return withoutIds(u"the current choice "_s + typeName(stop) + u':' + stop->objectName());
    return {};
}

/// A tab that shows another view of the page, by its name (or text), ids
/// left out; empty for anything else.
QString tabKind(const QQuickItem* stop)
{
    if (!stop->inherits("QQuickTabButton")) return {};
    return withoutIds(stop->objectName().isEmpty() ? textOf(stop) : stop->objectName());
}

/// Presses Enter on the focused button as the keyboard does, and says what
/// went wrong: its own clicked must come, none of the buttons' around it,
/// and a checked exclusive choice stays checked.
QString enterFault(QQuickWindow* window, QQuickItem* button, const QQuickItem* page)
{
    const QString name = describe(button, page);
    QSignalSpy own(button, SIGNAL(clicked()));
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> rows;
    for (QQuickItem* around : buttonsAround(button, page))
        rows.emplace_back(describe(around, page), std::make_unique<QSignalSpy>(around, SIGNAL(clicked())));
    const bool keepsChecked = button->property("checked").toBool() && isExclusiveChoice(button);
    QPointer<QQuickItem> pressed = button;
    QTest::keyClick(window, Qt::Key_Return);
    const bool unticked = keepsChecked && pressed && !pressed->property("checked").toBool();
    QCoreApplication::processEvents();

    QStringList wrong;
    if (own.count() == 0) wrong << u"it was not pressed"_s;
    for (const auto& [row, spy] : rows)
        if (spy->count() > 0) wrong << u"it pressed the button around it, "_s + row;
    if (unticked) wrong << u"it unticked the current choice"_s;
    return wrong.isEmpty() ? QString() : u"Enter on "_s + name + u": "_s + wrong.join(u"; "_s);
}

/// Whether a page's data has come: no spinner turning, and every list
/// shown either has rows or says it is empty (or failed).
struct Loading
{
    QStringList spinners;
    int waitingLists = 0;
    int listsWithRows = 0;
    QStringList emptyLists;
    /// Lists whose model is fetching a page.
    int busyLists = 0;
    /// The rows of all lists.
    int rows = 0;
};

/// Whether the item lies on a page of a swipe view other than its current
/// one: visible, off to the side, loaded and walked once it is shown.
bool onAnotherSwipePage(const QQuickItem* item)
{
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if (!p->inherits("QQuickSwipeView")) continue;
        const auto* current = qvariant_cast<QQuickItem*>(p->property("currentItem"));
        if (current && current != item && !current->isAncestorOf(item) && !item->isAncestorOf(current))
            return true;
    }
    return false;
}

void surveyLoading(const QQuickItem* item, const QQuickItem* page, Loading& state)
{
    if (!item->isVisible() || onAnotherSwipePage(item)) return;
    // A picture's own spinner is no data of the page.
    if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool() &&
        item->objectName() != u"networkImageSpinner")
        state.spinners << pathOf(item, page);
    if (item->inherits("QQuickItemView")) {
        const int count = item->property("count").toInt();
        state.rows += count;
        // A paged list's model says whether a page is on its way (its
        // spinner shows a moment later).
        const QObject* model = nullptr;
        bool settled = false;
        for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
            const QVariant empty = p->property("isEmpty");
            if (!empty.isValid()) continue;
            settled = empty.toBool() || p->property("failedWithoutRows").toBool();
            model = qvariant_cast<QObject*>(p->property("model"));
            break;
        }
        if (model && (model->property("loading").toBool() || model->property("loadingMore").toBool() ||
                      model->property("refreshing").toBool()))
            ++state.busyLists;
        if (count > 0) {
            ++state.listsWithRows;
        } else {
            state.emptyLists << pathOf(item, page);
            if (!settled) ++state.waitingLists;
        }
    }
    for (const QQuickItem* child : item->childItems())
        surveyLoading(child, page, state);
}

Loading loadingOf(const QQuickItem* page)
{
    Loading state;
    if (page) surveyLoading(page, page, state);
    return state;
}

// --- the routes ------------------------------------------------------------------

/// Who opens a route: a guest, 陈大文 himself, 陈大文 for 栖谷社区服务中心,
/// or 周志豪 for 栖谷平台运营.
enum class As
{
    Guest,
    Resident,
    Centre,
    Operator
};

class KeyboardReachTest;
using ArgumentFn = std::function<QVariant(KeyboardReachTest&)>;

/// One route as a caller opens it: its name (a dashboard tab by its key),
/// the path when a ":param" is filled in, and the argument from the sample
/// data.
struct RouteCase
{
    QString route;
    As as;
    ArgumentFn argument = {};
    QString path = {};
    QString tab = {};

    QString pushed() const { return path.isEmpty() ? route : path; }
    QString label() const
    {
        static const char* const who[] = {"a guest", "陈大文", "陈大文 for 栖谷社区服务中心",
                                          "周志豪 for 栖谷平台运营"};
        return (tab.isEmpty() ? pushed() : route + u" tab "_s + tab) + u" (as "_s +
               QString::fromUtf8(who[int(as)]) + u')';
    }
};

/// What the sample data leaves unloaded on a view, and why: a list that
/// shows no rows, or a spinner that never stops here. Anywhere else either
/// is a fault once the view has been opened a second time, since the walk
/// could not reach what the rows hold. By route, who opens it, the view's
/// tab ("" for any; ids as "#") and the object name on the item's path.
struct Unloaded
{
    const char* route;
    std::optional<As> as;
    const char* tab;
    const char* name;
    const char* why;
};
const Unloaded kUnloaded[] = {
    {"/video-player", std::nullopt, "", "loadingSpinner",
     "the software renderer makes the video no render context, so it never gets ready (tests/app/media_stack "
     "plays it)"},
    {"/my-questionnaires", std::nullopt, "", "publishedList",
     "the sample questionnaires are published by organisations, none by 陈大文 himself"},
    {"/tenant-profile", std::nullopt, "profileTab_custom_#", "profileContents",
     "no sample content is filed under an organisation's own category"},
    {"/partner/supplementary-materials", std::nullopt, "", "fileList", "it lists the files the user picks"},
    {"/dashboard", As::Centre, "publishHelpTab", "publishHelpList", "栖谷社区服务中心 has published no help request"},
};

/// Registered routes the walk leaves out, and why.
const std::map<QString, const char*>& notWalked()
{
    static const std::map<QString, const char*> routes{
        {Routes::splash(), "it moves on to the dashboard by itself"},
    };
    return routes;
}

class KeyboardReachTest : public AppPagesTest
{
public:
    // --- arguments from the sample data, read by the app's own repositories -------

    ApiClient& client() const { return *ServiceRegistry::instance().find<ApiClient>(); }
    ContentRepository& contents() const { return *ServiceRegistry::instance().find<ContentRepository>(); }

    FeedItem feedItemOfType(const QString& type)
    {
        for (int page = 1; page <= 3; ++page)
            for (const FeedItem& item : awaitTask(contents().getContents(page, 20)).items)
                if (item.contentType == type) return item;
        ADD_FAILURE() << "the home feed holds no " << type.toStdString();
        return {};
    }
    QVariant feedArgument(const QString& type) { return QVariant::fromValue(feedItemOfType(type)); }
    /// What a tap on the feed's first video card hands the player; a step
    /// that would open the player with nothing it can play fails.
    QVariant videoAddress()
    {
        const QString base = ServiceRegistry::instance().find<AppConfig>()->ossBaseUrl();
        for (int page = 1; page <= 3; ++page)
            for (const FeedItem& item : awaitTask(contents().getContents(page, 20)).items)
                if (const std::optional<QString> address = feedcard::firstVideoAddress(item, base)) {
                    if (!oss::isWebAddress(*address))
                        ADD_FAILURE() << "the video card of item " << item.id << " hands the player \""
                                      << address->toStdString() << "\", no web address";
                    return *address;
                }
        ADD_FAILURE() << "the home feed holds no video";
        return {};
    }
    QVariant ownProfile()
    {
        return QVariant::fromValue(
            awaitTask(ServiceRegistry::instance().find<UserRepository>()->getUserProfile()));
    }
    Tenant centre()
    {
        return awaitTask(ServiceRegistry::instance().find<TenantRepository>()->getTenantById(
            SampleData::kCommunityCentreId));
    }
    QVariant centreWithId()
    {
        return QVariantMap{{u"tenantId"_s, SampleData::kCommunityCentreId},
                           {u"tenant"_s, QVariant::fromValue(centre())}};
    }
    QVariant chatWithStaff()
    {
        Conversation c;
        c.chatTargetId = QString::number(SampleData::kStaffUserId);
        c.nickname = u"王美玲"_s;
        c.username = c.nickname;
        c.ownerId = QString::number(SampleData::kDemoUserId);
        c.ownerType = u"personal"_s;
        return QVariant::fromValue(c);
    }
    QVariant centreActivity()
    {
        ActivityRepository activities(client());
        const auto page = awaitTask(activities.getActivitiesPage(SampleData::kCommunityCentreId, 1, 20));
        if (page.items.isEmpty()) ADD_FAILURE() << "the centre has no activities";
        return page.items.isEmpty() ? QVariant() : QVariant::fromValue(page.items.first());
    }
    QVariant helpInProgress()
    {
        const QList<HelpItemModel> helps = awaitTask(contents().getHelpsByStage(u"IN_PROGRESS"_s));
        if (helps.isEmpty()) ADD_FAILURE() << "the centre handles no help request";
        return helps.isEmpty() ? QVariant()
                               : QVariant(QVariantMap{{u"helpItem"_s, QVariant::fromValue(helps.first())}});
    }
    QVariant taskToSign()
    {
        for (const auto& task : content->samples().signatureTasks) {
            const QJsonObject& r = task.record;
            if (r.value("signUserId").toInteger() != SampleData::kDemoUserId || r.value("signed").toBool())
                continue;
            for (const SignatureTask& t : awaitTask(contents().getSignatureTasks(task.itemId())))
                if (t.id == task.id()) return QVariantMap{{u"task"_s, QVariant::fromValue(t)}};
        }
        ADD_FAILURE() << "no signature waits for 陈大文";
        return {};
    }
    QVariant personnelOfCentre()
    {
        AppointmentRepository appointments(client());
        const QList<AppointmentPersonnel> people =
            awaitTask(appointments.getAppointmentPersonnel(SampleData::kCommunityCentreId));
        if (people.isEmpty()) ADD_FAILURE() << "the centre offers nobody to book";
        return QVariantMap{
            {u"tenantId"_s, SampleData::kCommunityCentreId},
            {u"personnel"_s, people.isEmpty() ? QVariant() : QVariant::fromValue(people.first())}};
    }

    static const std::vector<RouteCase>& cases();

protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.listen(std::nullopt, 0)) << store.errorString().toStdString();
        content = std::make_unique<devserver::DevContentApi>(devApi, store);
        users = std::make_unique<devserver::DevUserApi>(devApi, server.baseUrl());
        staff = std::make_unique<devserver::DevStaffApi>(devApi, *content, *users);
        devApi.install(server);
        store.install(server, devApi);
        content->install(server);
        activities.install(server);
        appointments.install(server);
        questionnaires.install(server);
        partners.install(server);
        geography.install(server);
        publishing.install(server);
        registrations.install(server);
        geolocation.install(server);
        users->install(server);
        // After the content area: its staff list takes the place of the content area's.
        staff->install(server);
        appointments.holdsPosition = [this](qint64 tenant, qint64 user, qint64 position) {
            return users->holdsPosition(tenant, user, position);
        };
        chat.install(chatServer, chatHttp);
        chatSamples.keepConversations(chat, store);
        chatSamples.install(server);

        // The sample pictures live in a store this test does not serve:
        // they show as broken pictures, which changes no control.
        ServiceRegistry& registry = ServiceRegistry::instance();
        const AppConfig* config = registry.putPermanent(
            std::make_unique<AppConfig>(server.baseUrl(), server.baseUrl(), chatServer.url(),
                                        chatHttp.baseUrl(), u"http://127.0.0.1:9/oss"_s, server.baseUrl()));
        // Hundreds of pages' requests: the listing of faults is what to read.
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        registry.putPermanent(std::make_unique<ApiClient>(*config, quiet));
        chatSocketUrl = chatServer.url();
        launch(Routes::dashboard());
    }

    void signIn(const char* phone, const QString& organisation = {})
    {
        const SignInResult result = awaitTask(session().signIn(QString::fromLatin1(phone), u"MOBILE"_s,
                                                               AccountRules::encodeSecret(u"Passw0rd!"_s)));
        ASSERT_EQ(result.outcome, SignInResult::Outcome::SignedIn) << result.failureText.toStdString();
        if (!organisation.isEmpty()) {
            std::optional<Account> account;
            for (const Account& a : session().accounts())
                if (a.name == organisation) account = a;
            ASSERT_TRUE(account) << "no account named " << organisation.toStdString();
            ASSERT_TRUE(awaitTask(session().switchAccount(*account)));
        }
        ASSERT_TRUE(
            waitUntil([] { return Router::instance().stackNames() == QStringList{Routes::dashboard()}; }, 5s))
            << Router::instance().stackNames().join(u", "_s).toStdString();
        settle();
    }

    /// Walks every route of the table opened as `as`.
    void walkRoutesAs(As as)
    {
        QElapsedTimer timer;
        timer.start();
        int walked = 0;
        // NESTVALE_KEYBOARD_ROUTES="/login,/chat" walks only those (a page being fixed).
        const QStringList only =
            qEnvironmentVariable("NESTVALE_KEYBOARD_ROUTES").split(u',', Qt::SkipEmptyParts);
        for (const RouteCase& c : cases()) {
            if (c.as != as || (!only.isEmpty() && !only.contains(c.route))) continue;
            checkRoute(c);
            ++walked;
        }
        std::cout << "[ keyboard ] " << walked << " routes, " << enterPresses << " presses of Enter, in "
                  << timer.elapsed() << " ms; " << unprintedQmlWarnings() << " broken pictures left unprinted\n";
        enterPresses = 0;
        for (const QString& note : notes)
            std::cout << "[ keyboard ] " << note.toStdString() << '\n';
        notes.clear();
        for (const Exemption& e : kExempt)
            if (exemptSeen.count(e.what))
                std::cout << "[ keyboard ] exempt: " << e.what << ": " << e.why << '\n';
        exemptSeen.clear();
        for (const std::string& line : unloadedSeen)
            std::cout << "[ keyboard ] not loaded, as the sample data has it: " << line << '\n';
        unloadedSeen.clear();
    }

    QQuickWindow* window() const { return app->window(); }

    /// The popups shown now, whoever owns them (a menu of a singleton is
    /// no child of the window): their items in the window's overlay.
    std::vector<QObject*> shownPopups() const
    {
        std::vector<QObject*> shown;
        for (QQuickItem* layer : window()->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay")) continue;
            for (QQuickItem* item : layer->childItems())
                if (item->inherits("QQuickPopupItem") && item->isVisible() && item->parent())
                    shown.push_back(item->parent());
        }
        return shown;
    }

    /// Closes whatever popup a press opened: the feedback layer's dialogs
    /// and sheets, and any other popup.
    void closePopups()
    {
        Feedback::instance().dismissAll();
        for (QObject* popup : shownPopups())
            QMetaObject::invokeMethod(popup, "close");
        EXPECT_TRUE(waitUntil([&] { return shownPopups().empty(); }, 3s)) << "a popup stays open";
        settle();
    }

    /// Opens the route afresh over the dashboard (a tab: the dashboard
    /// afresh on that tab), and waits for its data; answers the page.
    QQuickItem* open(const RouteCase& c, const QVariant& argument, int rowsLists = -1)
    {
        Router& router = Router::instance();
        closePopups();
        router.offAll(Routes::dashboard());
        if (!waitUntil([&] { return router.currentRoute() == Routes::dashboard() && page(); }, 5s))
            return nullptr;
        if (c.tab.isEmpty()) {
            if (!router.push(c.pushed(), argument)) return nullptr;
            if (!waitUntil([&] { return router.currentRoute() == c.pushed() && page(); }, 5s)) return nullptr;
        } else {
            auto* dashboard = ServiceRegistry::instance().find<DashboardController>();
            const QVariantList tabs = dashboard->tabs();
            int index = -1;
            for (int i = 0; i < tabs.size(); ++i)
                if (tabs[i].toMap().value(u"key"_s).toString() == c.tab) index = i;
            if (index < 0) return nullptr;
            if (dashboard->shownIndex() != index) dashboard->changeIndex(index);
            if (!waitUntil([&] { return dashboard->shownIndex() == index; }, 3s)) return nullptr;
        }
        waitForData(rowsLists);
        return page();
    }

    /// Waits for the page's data: the first time (`rowsLists` -1) until
    /// every list has rows or says it has none; again, until as many lists
    /// have rows as the first time. A page starts loading after its first
    /// frame, and a list may start after another has come: the state must
    /// hold a moment.
    void waitForData(int rowsLists)
    {
        spin(50ms);
        const auto loaded = [&] {
            const Loading state = loadingOf(page());
            return !turning(state) &&
                   (rowsLists < 0 ? state.waitingLists == 0 : state.listsWithRows >= rowsLists);
        };
        timedOut = !waitUntil(
            [&] {
                if (!loaded()) return false;
                spin(30ms);
                return loaded();
            },
            5s);
        settle();
    }

    /// Opens the route afresh as open() does and, for a view behind one of
    /// its tabs (`innerTab`, see tabKind()), chooses that tab by Tab and
    /// Space as a keyboard user does.
    QQuickItem* openView(const RouteCase& c, const QVariant& argument, const QString& innerTab,
                         int rowsLists = -1)
    {
        QPointer<QQuickItem> shown = open(c, argument, innerTab.isEmpty() ? rowsLists : -1);
        if (!shown || innerTab.isEmpty()) return shown;
        const Walk to = walkWithTab(window(), shown, kMostStops,
                                    [&](QQuickItem* stop) { return tabKind(stop) == innerTab; });
        QQuickItem* tab = to.stops.empty() ? nullptr : to.stops.back().item.data();
        if (!tab || tabKind(tab) != innerTab) return nullptr;
        pressKey(window(), Qt::Key_Space);
        if (!waitUntil([&] { return tab && tab->property("checked").toBool(); }, 3s) || page() != shown)
            return nullptr;
        waitForData(rowsLists);
        return shown;
    }

    /// After a press: a list that asks for its next page as the keyboard
    /// scrolls it gets the page before the next press, as a person waits.
    void waitWhileLoading(QQuickItem* shown)
    {
        if (!turning(loadingOf(shown))) return;
        waitUntil([&] { return !turning(loadingOf(shown)); }, 3s);
    }

    /// Whether a spinner turns that did not turn for ever the first time.
    bool turning(const Loading& state) const
    {
        return state.busyLists > 0 ||
               std::any_of(state.spinners.begin(), state.spinners.end(),
                           [&](const QString& s) { return !stuckSpinners.contains(s); });
    }

    /// Waits until the chat has stored the sample conversation of this
    /// account with that partner (the server sends it once the account
    /// subscribes).
    void waitForConversation(qint64 partner, qint64 owner, const QString& ownerType)
    {
        AppDatabase& database = *ServiceRegistry::instance().find<AppDatabase>();
        EXPECT_TRUE(waitUntil(
            [&] {
                return !awaitTask(database.getMessagesForConversation(QString::number(partner),
                                                                      QString::number(owner), ownerType))
                            .isEmpty();
            },
            5s))
            << "the sample conversation never came";
        settle();
    }

    /// What of the view stayed unloaded that kUnloaded does not expect: a
    /// spinner still turning after the wait, a list without rows.
    QStringList unloadedParts(const RouteCase& c, const QString& innerTab, const Loading& loaded)
    {
        const auto expected = [&](const QString& path) {
            const QStringList names = path.split(u" › "_s);
            for (const Unloaded& u : kUnloaded) {
                if (c.route != QLatin1String(u.route) || (u.as && *u.as != c.as)) continue;
                if (*u.tab && innerTab != QLatin1String(u.tab)) continue;
                if (!names.contains(QLatin1String(u.name))) continue;
                unloadedSeen.insert(std::string(u.route) + ' ' + u.name + ": " + u.why);
                return true;
            }
            return false;
        };
        QStringList parts;
        bool known = false;
        if (timedOut)
            for (const QString& spinner : loaded.spinners) {
                if (expected(spinner))
                    known = true;
                else
                    parts << u"a spinner still turns after 5 s at "_s + spinner;
            }
        for (const QString& list : loaded.emptyLists) {
            if (expected(list))
                known = true;
            else
                parts << u"the list "_s + list + u" shows no rows"_s;
        }
        if (timedOut && parts.isEmpty() && !known) parts << u"a list was still fetching after 5 s"_s;
        return parts;
    }

    /// One route, then each view behind another of its tabs.
    void checkRoute(const RouteCase& c)
    {
        const QVariant argument = c.argument ? c.argument(*this) : QVariant();
        QStringList innerTabs;
        QStringList tried;
        checkView(c, argument, {}, &innerTabs, tried);
        for (const QString& tab : innerTabs)
            checkView(c, argument, tab, nullptr, tried);
    }

    /// One view: the walk, what it misses, its order, and Enter on every
    /// kind of button inside a row and on the current choice that no other
    /// view of the route has `tried`. One failure message for all of it.
    /// The first view of a route also answers the kinds of tab that show
    /// other views (`innerTabs`).
    void checkView(const RouteCase& c, const QVariant& argument, const QString& innerTab,
                   QStringList* innerTabs, QStringList& tried)
    {
        const QString label = innerTab.isEmpty() ? c.label() : c.label() + u" on its tab "_s + innerTab;
        SCOPED_TRACE(label.toStdString());
        QPointer<QQuickItem> shown = openView(c, argument, innerTab);
        if (!shown) {
            ADD_FAILURE() << label.toStdString() << " did not open (the window shows "
                          << Router::instance().stackNames().join(u", "_s).toStdString() << ")";
            return;
        }
        Loading loaded = loadingOf(shown);
        QStringList unloaded = unloadedParts(c, innerTab, loaded);
        if (!unloaded.isEmpty()) {
            // Its data may have come late on a loaded machine: once more.
            shown = openView(c, argument, innerTab);
            if (!shown) {
                ADD_FAILURE() << label.toStdString() << " did not open again (the window shows "
                              << Router::instance().stackNames().join(u", "_s).toStdString() << ")";
                return;
            }
            loaded = loadingOf(shown);
            unloaded = unloadedParts(c, innerTab, loaded);
        }
        // Opened again for Enter, the page is not waited for on them again.
        stuckSpinners = loaded.spinners;
        const auto forget = qScopeGuard([&] { stuckSpinners.clear(); });

        std::vector<QPointer<QQuickItem>> targets;
        collectTargets(shown, targets);
        // The rows there were when the walk stood on its last stop.
        int rowsAtLastStop = 0, rowsNow = 0;
        const auto afterPress = [&] {
            waitWhileLoading(shown);
            rowsAtLastStop = rowsNow;
            rowsNow = loadingOf(shown).rows;
        };
        Walk walk = walkWithTab(window(), shown, kMostStops, {}, afterPress);
        // A list asked for its next page at its end as Tab left it, the page
        // made a control anew (tabs rebuilt from a late answer) after Tab had
        // passed its place, or it was still settling (a tab bar sliding to
        // its current tab) as the walk began: walked again, as a person who
        // comes back finds it. What the page never lets Tab reach is missed
        // on every walk and reported below.
        const auto missed = [&] {
            std::vector<QPointer<QQuickItem>> now;
            collectTargets(shown, now);
            return std::any_of(now.begin(), now.end(), [&](const QPointer<QQuickItem>& t) {
                return t && t->isVisible() && !onAnotherSwipePage(t) && !exemptionFor(t) && !covered(t, walk, shown);
            });
        };
        for (int again = 0; again < 3 && shown; ++again) {
            spin(30ms);
            waitWhileLoading(shown);
            if (!shown) break;
            if (loadingOf(shown).rows <= rowsAtLastStop && !missed()) break;
            rowsNow = 0;
            walk = walkWithTab(window(), shown, kMostStops, {}, afterPress);
        }
        // Rows made while the walk scrolled the lists count as well.
        if (shown) collectTargets(shown, targets);

        QStringList faults;
        for (const QString& part : unloaded)
            faults << part + u", opened twice: what it holds was not walked"_s;
        if (!walk.trap.isEmpty()) faults << u"the walk: "_s + walk.trap;
        // The same control in many rows reads as one line (how many rows
        // are made at a time is the list's affair).
        std::map<QString, std::pair<QString, int>> unreachable;
        std::set<const QQuickItem*> seen;
        for (const auto& target : targets) {
            // A row the walk scrolled away is released, not yet deleted.
            if (!target || !shown || !seen.insert(target).second) continue;
            if (!shown->isAncestorOf(target) || !target->isVisible() || onAnotherSwipePage(target)) continue;
            if (covered(target, walk, shown)) continue;
            if (const Exemption* exempt = exemptionFor(target)) {
                exemptSeen.insert(exempt->what);
                continue;
            }
            const QString kind =
                withoutIds(describeType(target) + target->objectName() + pathOf(target, shown));
            auto& [line, count] = unreachable[kind];
            // The first row by name stands for the others, whichever was made first.
            const QString described = tapKind(target) + u": "_s + describe(target, shown);
            if (count++ == 0 || described < line) line = described;
        }
        if (!unreachable.empty()) {
            faults << u"never reached by Tab (%1 kinds):"_s.arg(unreachable.size());
            for (const auto& [kind, entry] : unreachable)
                faults << u"    "_s + entry.first +
                              (entry.second > 1 ? u"  (and the same in other rows)"_s : QString());
        }
        faults << orderFaults(walk);
        if (innerTabs)
            for (const Stop& stop : walk.stops)
                if (stop.item && !stop.item->property("checked").toBool())
                    if (const QString tab = tabKind(stop.item); !tab.isEmpty() && !innerTabs->contains(tab))
                        *innerTabs << tab;

        // Enter on each kind of button inside a row and on the current
        // choice, each on the route opened afresh: a press may open a
        // dialog, a page, or reload the list.
        QStringList kinds;
        for (const Stop& stop : walk.stops)
            if (stop.item && shown)
                if (const QString kind = enterKind(stop.item, shown);
                    !kind.isEmpty() && !tried.contains(kind) && !kinds.contains(kind))
                    kinds << kind;
        tried << kinds;
        for (const QString& kind : kinds) {
            QPointer<QQuickItem> again = openView(c, argument, innerTab, loaded.listsWithRows);
            if (!again) {
                faults << u"Enter: the route did not open again for "_s + kind;
                continue;
            }
            const Walk to = walkWithTab(
                window(), again, kMostStops, [&](QQuickItem* stop) { return enterKind(stop, again) == kind; },
                [&] { waitWhileLoading(again); });
            QQuickItem* button = to.stops.empty() ? nullptr : to.stops.back().item.data();
            if (!button || enterKind(button, again) != kind) {
                // An earlier press acted for real (a decision without a
                // question) and no row offers this button any more.
                notes
                    << label + u": Enter not tried on "_s + kind +
                           u": no row offers it once an earlier press on the page changed the sample data"_s;
                continue;
            }
            ++enterPresses;
            if (const QString fault = enterFault(window(), button, again); !fault.isEmpty()) faults << fault;
        }
        closePopups();
        if (!faults.isEmpty())
            ADD_FAILURE() << label.toStdString() << " — " << walk.stops.size() << " Tab stops ("
                          << walkInShort(walk).toStdString() << "):\n  "
                          << faults.join(u"\n  "_s).toStdString();
    }

    devserver::DevApi devApi{SampleData::standard(), devserver::TokenIssuer()};
    devserver::DevObjectStore store{u"nestvale-dev"_s};
    std::unique_ptr<devserver::DevContentApi> content;
    std::unique_ptr<devserver::DevUserApi> users;
    std::unique_ptr<devserver::DevStaffApi> staff;
    devserver::DevActivityApi activities{devApi};
    devserver::DevAppointmentApi appointments{devApi};
    devserver::DevQuestionnaireApi questionnaires{devApi};
    devserver::DevPartnerApi partners{devApi};
    devserver::DevGeographyApi geography{devApi};
    devserver::DevPublishingApi publishing{devApi};
    devserver::DevRegistrationApi registrations{devApi};
    devserver::DevGeolocationApi geolocation{devApi};
    devserver::DevChat chat{
        [this](const QByteArray& authorization) { return devApi.signedInClaims(authorization); }};
    StompServer chatServer;
    RestServer chatHttp;
    devserver::DevChatSamples chatSamples{devApi};
    /// What the walk could not check for want of data, printed at the end.
    QStringList notes;
    int enterPresses = 0;
    /// The exemptions that spared a control, by their `what`.
    std::set<std::string> exemptSeen;
    /// The kUnloaded entries that a view met, with their reasons.
    std::set<std::string> unloadedSeen;
    /// Whether the last open() gave up waiting for the page's data.
    bool timedOut = false;
    /// The spinners that still turned once the view was first waited for.
    QStringList stuckSpinners;
    /// The broken sample pictures warn, a line for each picture shown; the
    /// route table's test holds pages to no warnings.
    ToleratedQmlWarnings pictures{{u"QML QQuickImage: "_s}};
};

const std::vector<RouteCase>& KeyboardReachTest::cases()
{
    using T = KeyboardReachTest;
    const auto id = [](qint64 value) { return [value](T&) { return QVariant::fromValue(value); }; };
    static const std::vector<RouteCase> table{
        // Before signing in.
        {Routes::dashboard(), As::Guest, {}, {}, u"home"_s},
        {Routes::selection(), As::Guest},
        {Routes::login(), As::Guest},
        {Routes::register_(), As::Guest},
        {Routes::forgotPassword(), As::Guest},
        {Routes::terms(), As::Guest},
        // 陈大文 himself.
        {Routes::dashboard(), As::Resident, {}, {}, u"home"_s},
        {Routes::dashboard(), As::Resident, {}, {}, u"messages"_s},
        {Routes::dashboard(), As::Resident, {}, {}, u"publish"_s},
        {Routes::dashboard(), As::Resident, {}, {}, u"profile"_s},
        {Routes::myHelpRequests(), As::Resident},
        {Routes::myActivities(), As::Resident},
        {Routes::activityList(), As::Resident},
        {Routes::activityDetail(), As::Resident, id(SampleData::kHealthTalkActivityId)},
        {Routes::chat(), As::Resident, &T::chatWithStaff},
        {Routes::sessionList(), As::Resident},
        {Routes::accountSelection(), As::Resident},
        {Routes::feedDetail(), As::Resident, [](T& t) { return t.feedArgument(u"INFO"_s); }},
        {Routes::helpDetail(), As::Resident, [](T& t) { return t.feedArgument(u"HELP"_s); }},
        {Routes::postDetail(), As::Resident, [](T& t) { return t.feedArgument(u"INFO"_s); }},
        {Routes::videoPlayer(), As::Resident, &T::videoAddress},
        {Routes::profileEdit(), As::Resident, &T::ownProfile},
        {Routes::verification(), As::Resident},
        {Routes::createPost(), As::Resident},
        {Routes::createHelp(), As::Resident},
        {Routes::groupAccountRegister(), As::Resident},
        {Routes::businessAccountRegister(), As::Resident},
        {Routes::organizationRegister(), As::Resident},
        {Routes::serviceAccountSelection(), As::Resident},
        {Routes::geographySelection(), As::Resident},
        {Routes::tenantSelection(), As::Resident, [](T&) { return QVariant::fromValue(QList<Tenant>{}); }},
        {Routes::contentSearchResults(), As::Resident,
         [](T&) {
             return QVariant(QVariantMap{{u"keyword"_s, u"社区"_s}});
         }},
        {Routes::scanner(), As::Resident},
        {Routes::languageSetting(), As::Resident},
        {Routes::questionnaireList(), As::Resident,
         [](T&) {
             return QVariant(QVariantMap{{u"tenantId"_s, SampleData::kCommunityCentreId}});
         }},
        {Routes::questionnaireCreate(), As::Resident},
        {Routes::questionnaireDetail(), As::Resident, id(SampleData::kOpenQuestionnaireId)},
        {Routes::myQuestionnaires(), As::Resident},
        {Routes::blocking(), As::Resident},
        {Routes::notification(), As::Resident},
        {Routes::contactUs(), As::Resident},
        {Routes::customerService(), As::Resident, &T::centreWithId},
        {Routes::tenantSearch(), As::Resident,
         [](T&) {
             return QVariant(QVariantMap{{u"keyword"_s, u"栖谷"_s}});
         }},
        {Routes::genericTenantSelection(), As::Resident},
        {Routes::tenantProfile(), As::Resident, id(SampleData::kCommunityCentreId)},
        {Routes::neighborhoodCertification(), As::Resident},
        {Routes::signature(), As::Resident, &T::taskToSign},
        {Routes::appointmentPersonnel(), As::Resident, id(SampleData::kCommunityCentreId)},
        {Routes::scheduleSelection(), As::Resident, &T::personnelOfCentre},
        {Routes::myAppointments(), As::Resident},
        {Routes::partnerSelection(), As::Resident},
        {Routes::partnerInvestmentInfo(), As::Resident},
        {Routes::partnerRegionalInfo(), As::Resident},
        {Routes::partnerApplyInvestment(), As::Resident},
        {Routes::partnerApplyRegional(),
         As::Resident,
         {},
         Routes::partnerApplyRegionalFor(QString::number(SampleData::kNeighbourhoodId))},
        {Routes::partnerTenantSelection(), As::Resident},
        {Routes::myPartnerApplications(), As::Resident},
        {Routes::partnerSupplementaryMaterials(), As::Resident,
         [](T&) {
             return QVariant(
                 QVariantMap{{u"id"_s, qint64(1790000000000040007)}, {u"type"_s, u"INVESTMENT"_s}});
         }},
        // 陈大文 for 栖谷社区服务中心.
        {Routes::dashboard(), As::Centre, {}, {}, u"home"_s},
        {Routes::dashboard(), As::Centre, {}, {}, u"messages"_s},
        {Routes::dashboard(), As::Centre, {}, {}, u"work"_s},
        {Routes::dashboard(), As::Centre, {}, {}, u"publish"_s},
        {Routes::dashboard(), As::Centre, {}, {}, u"profile"_s},
        {Routes::work(), As::Centre},
        {Routes::infoManagement(), As::Centre},
        {Routes::caseList(), As::Centre},
        {Routes::casePublish(), As::Centre},
        {Routes::customNavigation(), As::Centre},
        {Routes::workActivityManagement(), As::Centre},
        {Routes::workActivityCreation(), As::Centre},
        {Routes::workActivityDetailManagement(), As::Centre, &T::centreActivity},
        {Routes::helpManagement(), As::Centre},
        {Routes::workInProgressDetail(), As::Centre, &T::helpInProgress},
        {Routes::tenantProfileEdit(), As::Centre, [](T& t) { return QVariant::fromValue(t.centre()); }},
        {Routes::tenantVerification(), As::Centre},
        {Routes::positionManagement(), As::Centre},
        {Routes::neighborhoodCertificationApproval(), As::Centre},
        {Routes::applicationManagement(), As::Centre},
        {Routes::mySchedules(), As::Centre},
        {Routes::createSchedule(), As::Centre},
        {Routes::questionnaireStatistics(), As::Centre, id(SampleData::kOpenQuestionnaireId)},
        // 周志豪 for 栖谷平台运营.
        {Routes::platformPartnerHub(), As::Operator},
        {Routes::partnerApplications(), As::Operator},
        {Routes::platformRegionalPartnerApplications(), As::Operator},
        {Routes::partnerApplication(), As::Operator,
         [](T&) {
             return QVariant(
                 QVariantMap{{u"id"_s, qint64(1790000000000040001)}, {u"type"_s, u"INVESTMENT"_s}});
         },
         Routes::partnerApplicationFor(u"1790000000000040001"_s)},
    };
    return table;
}

TEST(KeyboardReachRoutesTest, EveryRegisteredRouteIsWalked)
{
    QStringList missing;
    for (const RouteDefinition& route : AppRoutes::routes()) {
        const auto& cases = KeyboardReachTest::cases();
        const bool walked = std::any_of(cases.begin(), cases.end(),
                                        [&](const RouteCase& c) { return c.route == route.name; });
        if (!walked && !notWalked().count(route.name)) missing << route.name;
    }
    EXPECT_TRUE(missing.isEmpty())
        << "routes the keyboard's walk does not open (add a row with a sample argument): "
        << missing.join(u", "_s).toStdString();
}

TEST_F(KeyboardReachTest, AsAGuestAndAsTheResident)
{
    walkRoutesAs(As::Guest);
    signIn("+85260000001");
    waitForConversation(SampleData::kStaffUserId, SampleData::kDemoUserId, u"personal"_s);
    walkRoutesAs(As::Resident);
}

TEST_F(KeyboardReachTest, AsTheCommunityCentre)
{
    signIn("+85260000001", u"栖谷社区服务中心"_s);
    waitForConversation(SampleData::kDemoUserId, SampleData::kCommunityCentreId, u"business"_s);
    walkRoutesAs(As::Centre);
}

TEST_F(KeyboardReachTest, AsThePlatformOperator)
{
    signIn("+85260000004", u"栖谷平台运营"_s);
    walkRoutesAs(As::Operator);
}

// --- the walk's own checks, on a piece of QML where the answers are known ------------

class KeyboardReachPieceTest : public QmlPieceTest
{
protected:
    // Qt's own keys: the piece's faults are the ones the window's keyboard
    // layer would mend, and the walk must see them.
    KeyboardReachPieceTest() { keyboard.setWindow(nullptr); }
};

TEST_F(KeyboardReachPieceTest, FindsTapTargetsOffTheWalkOrderFaultsAndEnterOnTheRow)
{
    QQuickItem* root = show(uR"(
        Page {
            id: page
            objectName: "page"
            anchors.fill: parent
            header: Button { id: top; objectName: "top"; text: "top"; KeyNavigation.tab: bottom; onClicked: {} }
            footer: Button { id: bottom; objectName: "bottom"; text: "bottom"; KeyNavigation.tab: row; onClicked: {} }
            Column {
                Button {
                    id: row
                    objectName: "row"
                    width: 200; height: 60
                    onClicked: {}
                    Keys.onReturnPressed: clicked()
                    KeyNavigation.tab: inner
                    Button { id: inner; objectName: "inner"; text: "inner"; width: 40; height: 40; x: 150
                             KeyNavigation.tab: custom; onClicked: {} }
                    Button { objectName: "untabbable"; focusPolicy: Qt.NoFocus; width: 40; height: 40; x: 100
                             onClicked: {} }
                }
                Item {
                    id: custom
                    objectName: "custom"
                    width: 40; height: 40
                    activeFocusOnTab: true
                    KeyNavigation.tab: top
                    MouseArea { objectName: "customArea"; anchors.fill: parent; onClicked: {} }
                }
                MouseArea { objectName: "handled"; width: 40; height: 40; onPressAndHold: {} }
                MouseArea { objectName: "idle"; width: 40; height: 40 }
                MouseArea { objectName: "rightOnly"; width: 40; height: 40; acceptedButtons: Qt.RightButton
                            onClicked: {} }
                Item { objectName: "tapped"; width: 40; height: 40; TapHandler {} }
                Item { objectName: "tapOff"; width: 40; height: 40; TapHandler { enabled: false } }
                ItemDelegate { objectName: "plainRow"; width: 40; height: 40; focusPolicy: Qt.NoFocus }
                CheckBox { objectName: "tick"; focusPolicy: Qt.NoFocus }
                // What the window's press once did to a current choice.
                RadioButton { objectName: "choice"; checked: true; Keys.onReturnPressed: { toggle(); clicked() } }
                Button { objectName: "disabled"; enabled: false; onClicked: {} }
                Button { objectName: "hidden"; visible: false; onClicked: {} }
                Button { objectName: "sizeless"; width: 0; onClicked: {} }
            }
        }
    )"_s);
    ASSERT_NE(root, nullptr);
    auto* page = root->findChild<QQuickItem*>(u"page"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }, 3s));
    window.requestActivate();

    std::vector<QPointer<QQuickItem>> targets;
    collectTargets(page, targets);
    QStringList found;
    for (const auto& t : targets)
        found << t->objectName();
    found.sort();
    EXPECT_EQ(found, (QStringList{u"bottom"_s, u"choice"_s, u"customArea"_s, u"handled"_s, u"inner"_s,
                                  u"row"_s, u"tapped"_s, u"tick"_s, u"top"_s, u"untabbable"_s}));

    // Qt's own chain starts at the page's first child, here its footer.
    const Walk walk = walkWithTab(&window, page);
    QStringList stops;
    for (const Stop& s : walk.stops)
        stops << s.name;
    EXPECT_EQ(stops, (QStringList{u"bottom"_s, u"row"_s, u"inner"_s, u"custom"_s, u"top"_s}));
    EXPECT_TRUE(walk.trap.isEmpty()) << walk.trap.toStdString();

    QStringList missed;
    for (const auto& t : targets)
        if (!covered(t, walk, page)) missed << t->objectName();
    missed.sort();
    // A button inside a button is a control of its own; a custom control's
    // own mouse area is the control.
    EXPECT_EQ(missed, (QStringList{u"choice"_s, u"handled"_s, u"tapped"_s, u"tick"_s, u"untabbable"_s}));

    const QStringList order = orderFaults(walk);
    ASSERT_EQ(order.size(), 2) << order.join(u'\n').toStdString();
    EXPECT_TRUE(order[0].startsWith(u"the footer stop Button (QQuickButton) \"bottom\""_s))
        << order[0].toStdString();
    EXPECT_TRUE(order[0].contains(u"before the body stop Button (QQuickButton) \"row\""_s))
        << order[0].toStdString();
    EXPECT_TRUE(order[1].startsWith(u"the body stop QQuickItem \"custom\""_s)) << order[1].toStdString();
    EXPECT_TRUE(order[1].contains(u"before the header stop Button (QQuickButton) \"top\""_s))
        << order[1].toStdString();

    EXPECT_EQ(kindOfNestedButton(root->findChild<QQuickItem*>(u"inner"_s), page),
              u"Button:inner@Button:row"_s);
    // Enter that reaches the row instead of the button inside it.
    auto* inner = root->findChild<QQuickItem*>(u"inner"_s);
    inner->forceActiveFocus(Qt::TabFocusReason);
    const QString fault = enterFault(&window, inner, page);
    EXPECT_TRUE(fault.contains(u"it was not pressed"_s)) << fault.toStdString();
    EXPECT_TRUE(fault.contains(u"it pressed the button around it, Button (QQuickButton) \"row\""_s))
        << fault.toStdString();

    // Enter that unticks the current choice.
    auto* choice = root->findChild<QQuickItem*>(u"choice"_s);
    EXPECT_EQ(enterKind(choice, page), u"the current choice RadioButton:choice"_s);
    choice->forceActiveFocus(Qt::TabFocusReason);
    const QString unticked = enterFault(&window, choice, page);
    EXPECT_TRUE(unticked.endsWith(u": it unticked the current choice"_s)) << unticked.toStdString();
}

} // namespace
