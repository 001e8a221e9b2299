#include "home_controller.h"

#include "features/home/content_report.h"
#include "features/home/feed_card_roles.h"
#include "features/home/publisher_sheet.h"
#include "features/profile/profile_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/i18n/translations.h"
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
      _blocker(d.blocker), _notifications(d.notifications), _geolocation(d.geolocation), _clock(d.clock),
      _objectStoreBase(std::move(d.objectStoreBase)), _opener(d.contents, d.activities)
{
    const PagedListOptions options{kPageSize, PageEnd::OnShortPage, {}};
    ContentRepository* repo = &_contents;
    // A page is awaited through the controller's liveness: once the
    // controller closes (or is gone), the load ends before it touches it, and
    // the cancelled list drops it.
    const auto roles = feedCardRoles(&_clock, _objectStoreBase);
    _feed = new FeedList(
        roles, &FeedItem::id,
        [repo, this](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            const Live live(this, nullptr, 0);
            Page<FeedItem> result = co_await live(repo->getContents(page, size));
            applyOverrides(result.items);
            lookUpPlaces(result.items);
            co_return result;
        },
        options, this);
    _help = new FeedList(
        roles, &FeedItem::id,
        [repo, this](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            const Live live(this, nullptr, 0);
            Page<FeedItem> result = co_await live(repo->getContents(page, size, QStringLiteral("HELP")));
            lookUpPlaces(result.items);
            // The server may mix in other types; the end is judged on what stays.
            result.items.removeIf(
                [](const FeedItem& item) { return item.contentType != QLatin1String("HELP"); });
            co_return result;
        },
        options, this);
    connect(this, &Controller::closing, _feed, &ListModelBase::cancel);
    connect(this, &Controller::closing, _help, &ListModelBase::cancel);
    connect(&_session, &AuthService::isTenantChanged, this, &HomeController::canReportChanged);
    // Another account sees its own likes: what this one changed goes.
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        _overrides.clear();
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
            if (count == _unreadCount) return;
            _unreadCount = count;
            emit unreadNotificationCountChanged();
        });
    }
    _feed->refresh();
}

void HomeController::lookUpPlaces(const QList<FeedItem>& items)
{
    for (const FeedItem& item : items) {
        if (item.pubIp && !item.pubIp->isEmpty() && !_ipLocations.contains(*item.pubIp)) {
            runBackground(QStringLiteral("A place lookup"),
                          [this, ip = *item.pubIp](Live live) { return lookUpPlace(ip, live); });
        }
    }
}

void HomeController::setPlace(const QString& ip, const QString& place)
{
    if (_ipLocations.contains(ip) && _ipLocations.value(ip).toString() == place) return;
    _ipLocations.insert(ip, place);
    emit ipLocationsChanged();
}

QCoro::Task<> HomeController::lookUpPlace(QString ip, Live live)
{
    // Once per address for the controller's life, a failed one too.
    if (_ipLocations.contains(ip)) co_return;
    setPlace(ip, tr_(QStringLiteral("loading")));
    std::optional<GeoPlace> place;
    if (_geolocation) place = co_await live(_geolocation->locate(ip, QStringLiteral("zh-CN")));
    const std::optional<QString> name = place ? place->name() : std::nullopt;
    setPlace(ip, name.value_or(tr_(QStringLiteral("unknown_location"))));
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

void HomeController::applyOverrides(QList<FeedItem>& items) const
{
    for (FeedItem& item : items) {
        const auto it = _overrides.find(item.id);
        if (it == _overrides.end()) continue;
        const Override& o = it->second;
        item = item.copyWith({.collectCount = o.collectCount,
                              .isFavorited = o.isFavorited,
                              .isLiked = o.isLiked,
                              .likeCount = o.likeCount});
    }
}

const FeedItem* HomeController::findItem(qint64 id) const
{
    if (const FeedItem* item = _feed->find(id)) return item;
    return _help->find(id);
}

void HomeController::replaceEverywhere(qint64 id, const std::function<void(FeedItem&)>& change)
{
    _feed->updateWhere(id, change);
    _help->updateWhere(id, change);
}

namespace {

QString toggleName(bool favourite)
{
    return favourite ? QStringLiteral("A favourite") : QStringLiteral("A like");
}

} // namespace

void HomeController::toggleLike(const QString& id)
{
    runDetached(toggle(id.toLongLong(), false), toggleName(false));
}

void HomeController::toggleFavorite(const QString& id)
{
    runDetached(toggle(id.toLongLong(), true), toggleName(true));
}

QCoro::Task<> HomeController::toggle(qint64 id, bool favourite)
{
    return background(
        toggleName(favourite), [this, id, favourite](Live live) { return doToggle(id, favourite, live); },
        ActionOptions::snackbar(tr_(QStringLiteral("error")), QStringLiteral("操作失败: ")));
}

QCoro::Task<> HomeController::doToggle(qint64 id, bool favourite, Live live)
{
    if (_guard && !_guard->requireAuth()) co_return;
    const FeedItem* found = findItem(id);
    if (!found) co_return;
    const bool on = favourite ? !found->isFavorited : !found->isLiked;
    const qint64 before = favourite ? found->collectCount : found->likeCount;
    const qint64 count = before + (on ? 1 : -1);
    const bool wasOn = !on;
    // The toggle's two fields, on an item or on its override.
    const auto setFields = [favourite](auto& target, bool state, qint64 n) {
        if (favourite) {
            target.isFavorited = state;
            target.collectCount = n;
        } else {
            target.isLiked = state;
            target.likeCount = n;
        }
    };

    replaceEverywhere(id, [&](FeedItem& item) { setFields(item, on, count); });
    setFields(_overrides[id], on, count);

    ContentRepository* repo = &_contents;
    try {
        // One co_await per call: a task chosen by ?: is a temporary copy QCoro does not survive.
        if (favourite && on)
            co_await live(repo->favoriteContent(id));
        else if (favourite)
            co_await live(repo->unfavoriteContent(id));
        else if (on)
            co_await live(repo->likeContent(id));
        else
            co_await live(repo->unlikeContent(id));
    } catch (const std::exception&) {
        // Undo only what this toggle changed: another toggle of the same
        // item that went through meanwhile keeps its fields. The snackbar
        // is the runner's.
        replaceEverywhere(id, [&](FeedItem& item) { setFields(item, wasOn, before); });
        const auto it = _overrides.find(id);
        if (it != _overrides.end()) {
            if (favourite) {
                it->second.isFavorited.reset();
                it->second.collectCount.reset();
            } else {
                it->second.isLiked.reset();
                it->second.likeCount.reset();
            }
            if (it->second == Override{}) _overrides.erase(it);
        }
        throw;
    }
}

void HomeController::openItem(const QString& id)
{
    const FeedItem* item = findItem(id.toLongLong());
    if (!item || _opening.isOn()) return;
    // The opener sets the spinner only between steps that ran while the page was open.
    runBackground(QStringLiteral("Opening a content item"), [this, item = *item](Live live) {
        return _opener.open(item, live, [this](bool waiting) { _opening.set(waiting); });
    });
}

void HomeController::reportItem(const QString& id)
{
    // The flow never throws and tells its outcome itself; the repository outlives the page.
    runBackground(QStringLiteral("A report"), [this, id = id.toLongLong()](Live live) -> QCoro::Task<> {
        co_await live(contentreport::run(&_contents, id));
    });
}

void HomeController::showPublisher(const QString& id)
{
    const FeedItem* item = findItem(id.toLongLong());
    if (!item) return;
    runDetached(publishersheet::show(*item, &_session, _blocker), QStringLiteral("The publisher sheet"));
}

void HomeController::openVideo(const QString& id)
{
    if (const FeedItem* item = findItem(id.toLongLong())) ContentOpener::openVideo(*item);
}

void HomeController::showSearchTypeDialog(const QString& keyword)
{
    if (keyword.isEmpty()) return;
    runDetached(
        [](QString keyword) -> QCoro::Task<> {
            const std::optional<bool> content = co_await Feedback::instance().choose(
                QStringLiteral("搜索 \"") + keyword + QLatin1Char('"'),
                QStringLiteral("请选择您要搜索的类型："), QStringLiteral("服务号"), QStringLiteral("内容"),
                false);
            if (!content) co_return; // dismissed: no search
            const QVariantMap argument{{QStringLiteral("keyword"), keyword}};
            Router::instance().push(*content ? Routes::contentSearchResults() : Routes::tenantSearch(),
                                    argument);
        }(keyword),
        QStringLiteral("The search type dialog"));
}

} // namespace nestvale
