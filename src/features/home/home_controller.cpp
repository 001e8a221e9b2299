/*
 * Backs the home tab with two paged lists, one of content of any type and one of help requests. A
 * loaded page passes through the shared content state before its list takes it, and the lists then
 * follow that state. Card actions arrive with an id as text, which is parsed and, except for
 * reports, looked up in the two lists; an id that does not parse does nothing. The constructor
 * builds and connects, while onInit() starts the first load and the unread count.
 */
#include "home_controller.h"

#include "features/content/content_report.h"
#include "features/content/feed_card_roles.h"
#include "features/content/publisher_sheet.h"
#include "features/profile/profile_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "repositories/notification_repository.h"
#include "route_names.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {
constexpr int kPageSize = 10;
} // namespace

HomeController::HomeController(Dependencies d, QObject* parent)
    : Controller(parent), _contents(d.contents), _session(d.session), _guard(d.guard), _profile(d.profile),
      _blocker(d.blocker), _notifications(d.notifications), _clock(d.clock), _state(d.state),
      _objectStoreBase(std::move(d.objectStoreBase)), _opener(d.contents, d.activities)
{
    const PagedListOptions options{kPageSize, PageEnd::OnShortPage, {}};
    ContentRepository* repo = &_contents;
    // A page is awaited through the list's liveness: once the controller
    // closes (or is gone), the load ends before it touches it.
    const auto roles = feedCardRoles(&_clock, _objectStoreBase);
    _feed = new FeedList(
        roles, &FeedItem::id,
        [repo, this](Live live, int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await live(repo->getContents(page, size));
            // Applied before the list takes the page, so that a like changed in this run is not
            // undone by the server's answer to a refresh.
            _state.apply(result.items);
            lookUpPlaces(result.items);
            co_return result;
        },
        options, this);
    _help = new FeedList(
        roles, &FeedItem::id,
        [repo, this](Live live, int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await live(repo->getContents(page, size, QStringLiteral("HELP")));
            _state.apply(result.items);
            lookUpPlaces(result.items);
            // The server may mix in other types; the end is judged on what stays.
            result.items.removeIf(
                [](const FeedItem& item) { return item.contentType != QLatin1String("HELP"); });
            co_return result;
        },
        options, this);
    // The first list is not filtered by type, so a help request can stand in both; with both
    // following the state, a like given in one shows in the other.
    _state.follow(_feed);
    _state.follow(_help);
    connect(&_state, &ContentState::placesChanged, this, [this] {
        // Raised before the signal, because bindings read the new number when it arrives.
        ++_placesVersion;
        emit placesChanged();
    });
    connect(&_session, &AuthService::isTenantChanged, this, &HomeController::canReportChanged);
    // Another account sees its own likes: the state forgets this one's, the lists load again.
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        // Cleared before the reloads: the new pages go through the state again and would otherwise
        // get the former account's likes laid over them.
        _state.clear();
        _feed->reload();
        _help->reload();
    });
    if (_profile)
        connect(_profile, &ProfileController::profileChanged, this,
                &HomeController::currentAccountAvatarChanged);
}

void HomeController::onInit()
{
    // Bound once, to the account current now: another account gets a new dashboard.
    if (_notifications) {
        _unread = _notifications->getUnreadNotificationCount(this);
        connect(_unread, &LiveQueryBase::changed, this, [this] {
            const int count = static_cast<int>(_unread->value());
            // The count starts at 0, so a first result of 0 emits nothing; a change from 3 to 4
            // does, and another 4 after that does not.
            if (count == _unreadCount) return;
            _unreadCount = count;
            emit unreadNotificationCountChanged();
        });
    }
    // Only the recommended feed is loaded here; the help list is left for a later request.
    _feed->refresh();
}

void HomeController::lookUpPlaces(const QList<FeedItem>& items)
{
    QStringList ips;
    for (const FeedItem& item : items) {
        if (item.pubIp) ips.append(*item.pubIp);
    }
    _state.locate(ips);
}

ContentState::PlaceWords HomeController::placeWords()
{
    // Read at each call: the language can change while the page is up.
    return {tr_(QStringLiteral("loading")), tr_(QStringLiteral("unknown_location"))};
}

QVariantMap HomeController::ipLocations() const
{
    return _state.placeTexts(placeWords());
}

QString HomeController::placeText(const QString& pubIp, int) const
{
    return _state.placeText(pubIp, placeWords()).value_or(QString());
}

QStringList HomeController::tabs() const
{
    return {QStringLiteral("recommend"), QStringLiteral("activity"), QStringLiteral("help"),
            QStringLiteral("questionnaire")};
}

QString HomeController::currentAccountAvatar() const
{
    if (!_profile) return {};
    return _profile->profile().avatarUri.value_or(QString());
}

// Asks the lookup on each call and keeps no copy. Until setTabLookups() has run the std::function
// is empty and calling it would throw, so null is returned instead; the lookup may return null as
// well.
ActivityListController* HomeController::activityList() const
{
    return _tabLookups.activityList ? _tabLookups.activityList() : nullptr;
}

QuestionnaireTabController* HomeController::questionnaireTab() const
{
    return _tabLookups.questionnaireTab ? _tabLookups.questionnaireTab() : nullptr;
}

bool HomeController::canReport() const
{
    return !_session.isTenant();
}

// The recommended feed is searched first, so its copy is used when an item is in both lists. The
// pointer leads into a list that can reload: use it at once, or copy the item before waiting on
// anything. Null means neither list holds the id.
const FeedItem* HomeController::findItem(qint64 id) const
{
    if (const FeedItem* item = _feed->find(id)) return item;
    return _help->find(id);
}

void HomeController::toggleLike(const QString& id)
{
    if (const std::optional<qint64> itemId = routeargument::idFromQml(id))
        runDetached(toggle(*itemId, false), ContentState::toggleName(false));
}

void HomeController::toggleFavorite(const QString& id)
{
    if (const std::optional<qint64> itemId = routeargument::idFromQml(id))
        runDetached(toggle(*itemId, true), ContentState::toggleName(true));
}

QCoro::Task<> HomeController::toggle(qint64 id, bool favourite)
{
    // The state tells a failure itself: it may end after this page is gone.
    return background(ContentState::toggleName(favourite),
                      [this, id, favourite](Live live) { return doToggle(id, favourite, live); });
}

QCoro::Task<> HomeController::doToggle(qint64 id, bool favourite, Live live)
{
    // Without a guard the sign-in check is skipped and the toggle goes ahead.
    if (_guard && !_guard->requireAuth()) co_return;
    const FeedItem* found = findItem(id);
    if (!found) co_return;
    co_await live(_state.toggle(*found, favourite));
}

void HomeController::openItem(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    const FeedItem* item = itemId ? findItem(*itemId) : nullptr;
    // A further tap is ignored while the opener reports that it is waiting. The item is copied
    // into the task below, because a reload during the wait can replace the row this pointer leads
    // to.
    if (!item || _opening.isOn()) return;
    // The opener sets the spinner only between steps that ran while the page was open.
    runBackground(QStringLiteral("Opening a content item"), [this, item = *item](Live live) {
        return _opener.open(item, live, [this](bool waiting) { _opening.set(waiting); });
    });
}

void HomeController::reportItem(const QString& id)
{
    // The flow never throws and tells its outcome itself; the repository outlives the page.
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    // The report needs only the id, so the item need not be in either list.
    if (!itemId) return;
    runBackground(QStringLiteral("A report"), [this, id = *itemId](Live live) -> QCoro::Task<> {
        co_await live(contentreport::run(&_contents, id));
    });
}

void HomeController::showPublisher(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    const FeedItem* item = itemId ? findItem(*itemId) : nullptr;
    if (!item) return;
    runDetached(publishersheet::show(*item, &_session, _blocker, _objectStoreBase),
                QStringLiteral("The publisher sheet"));
}

void HomeController::openVideo(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    if (const FeedItem* item = itemId ? findItem(*itemId) : nullptr) ContentOpener::openVideo(*item, _objectStoreBase);
}

void HomeController::showSearchTypeDialog(const QString& keyword)
{
    if (keyword.isEmpty()) return;
    // The keyword is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while captures live in the lambda object, a temporary that is gone after this
    // statement although the dialog is still open.
    runDetached(
        [](QString keyword) -> QCoro::Task<> {
            const std::optional<bool> content = co_await Feedback::instance().choose(
                QStringLiteral("搜索 \"") + keyword + QLatin1Char('"'),
                QStringLiteral("请选择您要搜索的类型："), QStringLiteral("服务号"), QStringLiteral("内容"),
                false);
            if (!content) co_return; // dismissed: no search
            const QVariantMap argument{{QStringLiteral("keyword"), keyword}};
            // True leads to the content results, false to the tenant search; both get the same
            // keyword argument.
            Router::instance().push(*content ? Routes::contentSearchResults() : Routes::tenantSearch(),
                                    argument);
        }(keyword),
        QStringLiteral("The search type dialog"));
}

} // namespace nestvale
