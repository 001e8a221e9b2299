#include "home_controller.h"

#include "features/home/content_report.h"
#include "features/home/feed_card_roles.h"
#include "features/home/publisher_sheet.h"
#include "features/profile/profile_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "repositories/notification_repository.h"
#include "route_names.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

#include <QPointer>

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
    // The captured pointer is checked after the wait: the controller may be gone by then.
    const auto roles = feedCardRoles(&_clock, _objectStoreBase);
    _feed = new FeedList(
        roles, &FeedItem::id,
        [repo, self = QPointer<HomeController>(this)](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await repo->getContents(page, size);
            if (self) {
                self->applyOverrides(result.items);
                self->lookUpPlaces(result.items);
            }
            co_return result;
        },
        options, this);
    _help = new FeedList(
        roles, &FeedItem::id,
        [repo, self = QPointer<HomeController>(this)](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await repo->getContents(page, size, QStringLiteral("HELP"));
            if (self) self->lookUpPlaces(result.items);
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
        if (item.pubIp && !item.pubIp->isEmpty() && !_ipLocations.contains(*item.pubIp))
            runDetached(fetchLocationForIp(*item.pubIp), QStringLiteral("A place lookup"));
    }
}

void HomeController::setPlace(const QString& ip, const QString& place)
{
    if (_ipLocations.contains(ip) && _ipLocations.value(ip).toString() == place) return;
    _ipLocations.insert(ip, place);
    emit ipLocationsChanged();
}

QCoro::Task<> HomeController::fetchLocationForIp(QString ip)
{
    // Once per address for the controller's life, a failed one too.
    if (_ipLocations.contains(ip)) co_return;
    setPlace(ip, tr_(QStringLiteral("loading")));
    std::optional<GeoPlace> place;
    if (_geolocation) {
        QPointer<HomeController> self(this);
        IpGeolocationClient* client = _geolocation;
        place = co_await client->locate(ip, QStringLiteral("zh-CN"));
        if (!self || isClosed()) co_return;
    }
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

void HomeController::toggleLike(const QString& id)
{
    runDetached(toggle(id.toLongLong(), false), QStringLiteral("A like"));
}

void HomeController::toggleFavorite(const QString& id)
{
    runDetached(toggle(id.toLongLong(), true), QStringLiteral("A favourite"));
}

QCoro::Task<> HomeController::toggle(qint64 id, bool favourite)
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

    QPointer<HomeController> self(this);
    ContentRepository* repo = &_contents;
    try {
        // One co_await per call: a task chosen by ?: is a temporary copy QCoro does not survive.
        if (favourite && on)
            co_await repo->favoriteContent(id);
        else if (favourite)
            co_await repo->unfavoriteContent(id);
        else if (on)
            co_await repo->likeContent(id);
        else
            co_await repo->unlikeContent(id);
    } catch (const std::exception& error) {
        if (!self) co_return;
        // Undo only what this toggle changed: another toggle of the same
        // item that went through meanwhile keeps its fields.
        self->replaceEverywhere(id, [&](FeedItem& item) { setFields(item, wasOn, before); });
        const auto it = self->_overrides.find(id);
        if (it != self->_overrides.end()) {
            if (favourite) {
                it->second.isFavorited.reset();
                it->second.collectCount.reset();
            } else {
                it->second.isLiked.reset();
                it->second.likeCount.reset();
            }
            if (it->second == Override{}) self->_overrides.erase(it);
        }
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")),
                                          QStringLiteral("操作失败: ") + errorText(error));
    }
}

void HomeController::setOpening(bool opening)
{
    if (_opening == opening) return;
    _opening = opening;
    emit openingChanged();
}

void HomeController::openItem(const QString& id)
{
    const FeedItem* item = findItem(id.toLongLong());
    if (!item || _opening) return;
    QPointer<HomeController> self(this);
    runDetached(_opener.open(*item,
                             [self](bool waiting) {
                                 if (self) self->setOpening(waiting);
                             }),
                QStringLiteral("Opening a content item"));
}

void HomeController::reportItem(const QString& id)
{
    runDetached(report(id.toLongLong()), QStringLiteral("A report"));
}

QCoro::Task<> HomeController::report(qint64 id)
{
    co_await contentreport::run(&_contents, id);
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
            const bool content = co_await Feedback::instance().confirm(
                QStringLiteral("搜索 \"") + keyword + QLatin1Char('"'),
                QStringLiteral("请选择您要搜索的类型："), QStringLiteral("服务号"), QStringLiteral("内容"),
                false);
            const QVariantMap argument{{QStringLiteral("keyword"), keyword}};
            Router::instance().push(content ? Routes::contentSearchResults() : Routes::tenantSearch(),
                                    argument);
        }(keyword),
        QStringLiteral("The search type dialog"));
}

} // namespace nestvale
