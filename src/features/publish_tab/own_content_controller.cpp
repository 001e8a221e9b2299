/*
 * Turns a page's loader into a card list and answers the taps on its cards. makeList() wraps the
 * loader so that fetched items carry the run's likes and favourites, and a tap's id goes through
 * the page's own findItem() before a route, video or sheet opens. Places take a second path:
 * locate() notes the items' addresses in _asked and passes them to the shared state, whose
 * placesChanged signal leads back to movePlaces(). That raises _placesVersion, so bindings call
 * placeText() again.
 */
#include "own_content_controller.h"

#include "features/blocking/block_controller.h"
#include "features/content/content_opener.h"
#include "features/content/content_state.h"
#include "features/content/feed_card_presenter.h"
#include "features/content/feed_card_roles.h"
#include "features/content/publisher_sheet.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "platform/time/clock.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

OwnContentController::OwnContentController(Clock& clock, QString objectStoreBase, ContentState& state,
                                           QObject* parent)
    : Controller(parent), _clock(clock), _objectStoreBase(std::move(objectStoreBase)), _state(state)
{
    connect(&_state, &ContentState::placesChanged, this, [this] {
        // The state serves other pages too; a page that has asked about no address has no place to
        // redraw.
        if (!_asked.isEmpty()) movePlaces();
    });
}

OwnContentController::FeedList* OwnContentController::makeList(FeedList::Loader loader, int pageSize,
                                                               PageEnd end, QString errorPrefix)
{
    const PagedListOptions options{
        pageSize, end, [errorPrefix](const std::exception& e) { return errorPrefix + errorText(e); }};
    // Each page comes with this run's likes and favourites on it; the state outlives the list.
    auto withState = [loader = std::move(loader), state = &_state](Live live, int number,
                                                                   int size) -> QCoro::Task<Page<FeedItem>> {
        // The state is applied after the page arrives and before the list receives it, so rows
        // never appear first without their marks.
        Page<FeedItem> page = co_await loader(live, number, size);
        state->apply(page.items);
        co_return page;
    };
    auto* list = new FeedList(feedCardRoles(&_clock, _objectStoreBase), &FeedItem::id, std::move(withState),
                              options, this);
    _state.follow(list);
    // With an empty prefix nothing is connected here, which leaves the subclass free to connect
    // its own handler without a second snackbar.
    if (!errorPrefix.isEmpty())
        connect(list, &ListModelBase::failed, this,
                [](const QString& text) { Feedback::instance().showSnackbar(QStringLiteral("错误"), text); });
    return list;
}

void OwnContentController::openItem(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    const FeedItem* item = itemId ? findItem(*itemId) : nullptr;
    if (!item) return;
    const QString route =
        item->contentType == QLatin1String("HELP") ? Routes::helpDetail() : Routes::feedDetail();
    // The route gets a copy of the item, so a later refresh of the list cannot pull it away from
    // the detail page.
    Router::instance().push(route, QVariant::fromValue(*item));
}

void OwnContentController::openVideo(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    if (const FeedItem* item = itemId ? findItem(*itemId) : nullptr) ContentOpener::openVideo(*item, _objectStoreBase);
}

void OwnContentController::showPublisher(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    const FeedItem* item = itemId ? findItem(*itemId) : nullptr;
    // Both are app-wide: found when tapped, they outlive the sheet.
    ServiceRegistry& registry = ServiceRegistry::instance();
    AuthService* session = registry.tryFind<AuthService>();
    if (!item || !session) return;
    runDetached(publishersheet::show(*item, session, registry.tryFind<BlockController>(), _objectStoreBase),
                QStringLiteral("The publisher sheet"));
}

void OwnContentController::likeTapped()
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("点赞功能待实现"));
}

void OwnContentController::favoriteTapped()
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("收藏功能待实现"));
}

namespace {
// This page's own words for a place not known (yet).
const ContentState::PlaceWords kPlaceWords{QStringLiteral("加载中..."), QStringLiteral("未知地点")};
} // namespace

QVariantMap OwnContentController::ipLocations() const
{
    QVariantMap map;
    for (const QString& ip : _asked) {
        if (const std::optional<QString> text = _state.placeText(ip, kPlaceWords)) map.insert(ip, *text);
    }
    return map;
}

QString OwnContentController::placeText(const QString& pubIp, int) const
{
    // An address missing from _asked counts as having no place name, even when the state knows one
    // through another page.
    const std::optional<QString> location =
        _asked.contains(pubIp) ? _state.placeText(pubIp, kPlaceWords) : std::nullopt;
    return feedcard::placeText(location, pubIp.isEmpty() ? std::nullopt : std::optional<QString>(pubIp));
}

// Addresses enter _asked before the state is called, because the constructor's handler ignores
// changes while _asked is empty. For items with addresses A, none, A and B, ips becomes A, A, B
// while _asked gains just A and B.
void OwnContentController::locate(const QList<FeedItem>& items)
{
    QStringList ips;
    bool newHere = false;
    for (const FeedItem& item : items) {
        if (!item.pubIp || item.pubIp->isEmpty()) continue;
        ips.append(*item.pubIp);
        if (!_asked.contains(*item.pubIp)) {
            _asked.insert(*item.pubIp);
            newHere = true;
        }
    }
    // If the state signals during locate(), the handler has already raised the version, say from 3
    // to 4, and a second move is skipped. Still at 3 with a new address, the page moves itself.
    const int before = _placesVersion;
    _state.locate(ips);
    // Addresses another page looked up before show here without a lookup.
    if (newHere && _placesVersion == before) movePlaces();
}

void OwnContentController::movePlaces()
{
    // The number must change before the signal, since bindings read it in response.
    ++_placesVersion;
    emit placesChanged();
}

} // namespace nestvale
