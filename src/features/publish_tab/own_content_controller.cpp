#include "own_content_controller.h"

#include "features/home/feed_card_presenter.h"
#include "features/home/feed_card_roles.h"
#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "route_names.h"

namespace nestvale {

OwnContentController::OwnContentController(Clock& clock, QString objectStoreBase, IpGeolocationClient* places,
                                           QObject* parent)
    : Controller(parent), _clock(clock), _objectStoreBase(std::move(objectStoreBase)), _places(places)
{
}

OwnContentController::FeedList* OwnContentController::makeList(FeedList::Loader loader, int pageSize,
                                                               PageEnd end, QString errorPrefix)
{
    const PagedListOptions options{
        pageSize, end, [errorPrefix](const std::exception& e) { return errorPrefix + errorText(e); }};
    auto* list = new FeedList(feedCardRoles(&_clock, _objectStoreBase), &FeedItem::id, std::move(loader),
                              options, this);
    connect(this, &Controller::closing, list, &ListModelBase::cancel);
    if (!errorPrefix.isEmpty())
        connect(list, &ListModelBase::failed, this,
                [](const QString& text) { Feedback::instance().showSnackbar(QStringLiteral("错误"), text); });
    return list;
}

void OwnContentController::openItem(const QString& id)
{
    const FeedItem* item = findItem(id.toLongLong());
    if (!item) return;
    const QString route =
        item->contentType == QLatin1String("HELP") ? Routes::helpDetail() : Routes::feedDetail();
    Router::instance().push(route, QVariant::fromValue(*item));
}

void OwnContentController::likeTapped()
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("点赞功能待实现"));
}

void OwnContentController::favoriteTapped()
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("收藏功能待实现"));
}

QString OwnContentController::placeText(const QString& pubIp, const QVariantMap& known) const
{
    const auto found = known.constFind(pubIp);
    const std::optional<QString> location =
        found == known.constEnd() ? std::nullopt : std::optional<QString>(found->toString());
    return feedcard::placeText(location, pubIp.isEmpty() ? std::nullopt : std::optional<QString>(pubIp));
}

void OwnContentController::locate(const QString& ip)
{
    // One question per address for the controller's life, answered or not.
    if (!_places || ip.isEmpty() || _ipLocations.contains(ip)) return;
    _ipLocations.insert(ip, QStringLiteral("加载中..."));
    emit ipLocationsChanged();
    runBackground(QStringLiteral("A place lookup"), [this, ip](Live live) -> QCoro::Task<> {
        // No answer, a failed one included, reads as an unknown place.
        const std::optional<GeoPlace> found = co_await live(_places->locate(ip, QStringLiteral("zh-CN")));
        const QString place =
            found ? found->name().value_or(QStringLiteral("未知地点")) : QStringLiteral("未知地点");
        _ipLocations.insert(ip, place);
        emit ipLocationsChanged();
    });
}

} // namespace nestvale
