/*
 * Keeps one selected index and derives the dashboard's visible state from it and the account kind,
 * which is asked anew through a callback at each use. The static tables hold the rows for both
 * kinds of account; tabs() and publishEntriesFor() filter them, while tabCount() and
 * publishIndex() state the matching numbers directly. A change of account kind leaves the stored
 * index alone: shownIndex() covers an index that is out of range until settleIndex() resets it.
 * Taps go through changeIndex(), which either selects or starts the publishing sheet.
 */
#include "dashboard_controller.h"

#include "features/chat/session_list_controller.h"
#include "features/home/home_controller.h"
#include "features/profile/profile_controller.h"
#include "features/publish_tab/post_feed_controller.h"
#include "features/work_hub/work_hub_cards.h"

#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"

namespace nestvale {

// Row order is index order, and tabCount() and publishIndex() hard-code it: adding, moving or
// hiding a row means changing those numbers too.
const std::vector<DashboardTab>& DashboardController::tabTable()
{
    // A tab's page plugs in here when it is built.
    static const std::vector<DashboardTab> table{
        {QStringLiteral("home"), QStringLiteral("home"), QStringLiteral("home"),
         QStringLiteral("features/home/HomeScreen.qml"), false, &tabController<HomeController>},
        {QStringLiteral("messages"), QStringLiteral("chat_bubble_outline"), QStringLiteral("chat_bubble"),
         QStringLiteral("features/chat/SessionListScreen.qml"), false, &tabController<SessionListController>},
        {QStringLiteral("work"), QStringLiteral("work_outline"), QStringLiteral("work"),
         QStringLiteral("features/work_hub/WorkHubScreen.qml"), true, &tabController<WorkHubCards>},
        {QStringLiteral("publish"), QStringLiteral("add_box"), QStringLiteral("add_box"),
         QStringLiteral("features/publish_tab/PostFeedPage.qml"), false, &tabController<PostFeedController>},
        {QStringLiteral("profile"), QStringLiteral("person_outline"), QStringLiteral("person"),
         QStringLiteral("features/profile/ProfileScreen.qml"), false, &tabController<ProfileController>},
    };
    return table;
}

const std::vector<PublishEntry>& DashboardController::publishTable()
{
    using For = PublishEntry::ShownFor;
    static const std::vector<PublishEntry> table{
        {QStringLiteral("publish_info"), QStringLiteral("article"), Routes::createPost(), For::Everyone},
        {QStringLiteral("publish_product"), QStringLiteral("shopping_bag"), Routes::createPost(),
         For::Everyone, false},
        {QStringLiteral("publish_questionnaire"), QStringLiteral("poll"), Routes::questionnaireCreate(),
         For::Everyone},
        {QStringLiteral("publish_help"), QStringLiteral("help"), Routes::createHelp(), For::PersonalOrGuest},
        {QStringLiteral("publish_activity"), QStringLiteral("event"), Routes::workActivityCreation(),
         For::Organisation},
    };
    return table;
}

DashboardController::DashboardController(std::function<bool()> isOrganisation, QObject* parent)
    : Controller(parent), _isOrganisation(std::move(isOrganisation))
{
}

bool DashboardController::isOrganisation() const
{
    return _isOrganisation && _isOrganisation();
}

// Both signals go out without a comparison, since the old kind is not stored. The selected index
// does not change here, so selectedIndexChanged is not sent.
void DashboardController::accountKindChanged()
{
    emit tabsChanged();
    emit shownIndexChanged();
}

QVariantList DashboardController::tabs() const
{
    QVariantList list;
    for (const DashboardTab& tab : tabTable()) {
        if (tab.organisationOnly && !isOrganisation()) continue;
        list.append(QVariantMap{{QStringLiteral("key"), tab.key},
                                {QStringLiteral("icon"), tab.icon},
                                {QStringLiteral("selectedIcon"), tab.selectedIcon},
                                {QStringLiteral("page"), tab.page}});
    }
    return list;
}

int DashboardController::tabCount() const
{
    return isOrganisation() ? 5 : 4;
}

// With profile selected at 4, a switch to a personal account leaves four tabs, so 4 is out of
// range and 0 is shown.
int DashboardController::shownIndex() const
{
    return _selectedIndex >= 0 && _selectedIndex < tabCount() ? _selectedIndex : 0;
}

// The work tab sits before publish, so hiding it moves publish from 3 to 2.
int DashboardController::publishIndex() const
{
    return isOrganisation() ? 3 : 2;
}

QVariantList DashboardController::publishEntries() const
{
    return publishEntriesFor(isOrganisation(), PublishEntry::Sheet::Dashboard);
}

QVariantList DashboardController::publishEntriesFor(bool organisation, PublishEntry::Sheet sheet)
{
    using For = PublishEntry::ShownFor;
    QVariantList list;
    for (const PublishEntry& entry : publishTable()) {
        // With organisation false, a PersonalOrGuest entry compares false == false and is shown,
        // while an Organisation entry compares true == false and is not.
        const bool shown =
            entry.shownFor == For::Everyone || (entry.shownFor == For::Organisation) == organisation;
        if (!shown || (sheet == PublishEntry::Sheet::Tab && !entry.onTabSheet)) continue;
        list.append(QVariantMap{{QStringLiteral("key"), entry.key},
                                {QStringLiteral("icon"), entry.icon},
                                {QStringLiteral("route"), entry.route}});
    }
    return list;
}

void DashboardController::changeIndex(int index)
{
    if (_selectedIndex == publishIndex() && index == publishIndex()) {
        // Nothing waits for the sheet: the tap returns at once and the selection stays on publish.
        runDetached(showPublishSheet(publishEntries()), QStringLiteral("Publishing sheet"));
        return;
    }
    setSelectedIndex(index);
}

void DashboardController::settleIndex()
{
    if (_selectedIndex < 0 || _selectedIndex >= tabCount()) setSelectedIndex(0);
}

void DashboardController::setTotalUnreadCount(qint64 total)
{
    const bool had = hasUnread();
    _unreadTotal = total;
    // Only the step between none and some counts: 0 to 3 and 7 to 0 signal, 3 to 7 does not.
    if (had != hasUnread()) emit hasUnreadChanged();
}

void DashboardController::setSelectedIndex(int index)
{
    if (_selectedIndex == index) return;
    // Taken before the write, because the shown tab can stay the same while the selection moves:
    // settling 4 to 0 with four tabs shows 0 before and after, so only selectedIndexChanged is
    // sent.
    const int shownBefore = shownIndex();
    _selectedIndex = index;
    emit selectedIndexChanged();
    if (shownBefore != shownIndex()) emit shownIndexChanged();
}

// The list is taken by value so that it lives in the coroutine across the wait for the sheet.
QCoro::Task<> DashboardController::showPublishSheet(QVariantList entries)
{
    if (!Router::instance().currentPage()) {
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")),
                                          QStringLiteral("无法显示选项，请稍后重试"));
        co_return;
    }
    QStringList labels;
    QStringList icons;
    // Labels and icons are filled in entry order, so the chosen position is also an index into
    // entries.
    for (const QVariant& entry : entries) {
        labels << tr_(entry.toMap().value(QStringLiteral("key")).toString());
        icons << entry.toMap().value(QStringLiteral("icon")).toString();
    }
    const int chosen = co_await Feedback::instance().bottomSheet({}, labels, icons, true);
    // A result outside the list, such as a negative one, opens nothing.
    if (chosen < 0 || chosen >= entries.size()) co_return;
    // The sheet is closed by now; the page opens on top of the dashboard.
    Router::instance().push(entries.at(chosen).toMap().value(QStringLiteral("route")).toString());
}

} // namespace nestvale
