#include "own_content_controller.h"

#include "features/content_detail/ip_place_lookup.h"
#include "features/home/feed_card_presenter.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "route_names.h"

namespace nestvale {

OwnContentController::OwnContentController(Clock& clock, QString objectStoreBase, IpPlaceLookup* places,
                                           QObject* parent)
    : Controller(parent), _clock(clock), _objectStoreBase(std::move(objectStoreBase)), _places(places)
{
}

OwnContentController::FeedList* OwnContentController::makeList(FeedList::Loader loader, int pageSize,
                                                               PageEnd end, QString errorPrefix)
{
    const PagedListOptions options{
        pageSize, end, [errorPrefix](const std::exception& e) { return errorPrefix + errorText(e); }};
    auto* list = new FeedList(cardRoles(), &FeedItem::id, std::move(loader), options, this);
    connect(this, &Controller::closing, list, &ListModelBase::cancel);
    if (!errorPrefix.isEmpty())
        connect(list, &ListModelBase::failed, this,
                [](const QString& text) { Feedback::instance().showSnackbar(QStringLiteral("错误"), text); });
    return list;
}

OwnContentController::FeedList::Roles OwnContentController::cardRoles() const
{
    const Clock* clock = &_clock;
    const QString base = _objectStoreBase;
    using R = Role<FeedItem>;
    return {
        R{"itemId", [](const FeedItem& i) { return QVariant(QString::number(i.id)); }},
        R{"title", [](const FeedItem& i) { return QVariant(i.title); }},
        R{"content", [](const FeedItem& i) { return QVariant(i.content); }},
        R{"contentType", [](const FeedItem& i) { return QVariant(i.contentType); }},
        R{"typeKey", [](const FeedItem& i) { return QVariant(feedcard::typeChipKey(i.contentType)); }},
        R{"publisherName", [](const FeedItem& i) { return QVariant(feedcard::publisherName(i.pubId)); }},
        R{"hasPublisher", [](const FeedItem& i) { return QVariant(i.pubId.has_value()); }},
        R{"idType", [](const FeedItem& i) { return QVariant(i.pubId ? i.pubId->idType : QString()); }},
        R{"avatarUrl",
          [base](const FeedItem& i) { return QVariant(feedcard::avatarAddress(i.pubId, base)); }},
        R{"timeText",
          [clock](const FeedItem& i) { return QVariant(feedcard::relativeTime(i.pubTime, clock->now())); }},
        R{"pubIp", [](const FeedItem& i) { return QVariant(i.pubIp.value_or(QString())); }},
        R{"hasCover", [](const FeedItem& i) { return QVariant(i.coverImage().has_value()); }},
        R{"coverUrl", [base](const FeedItem& i) { return QVariant(feedcard::coverAddress(i, base)); }},
        R{"isVideo", [](const FeedItem& i) { return QVariant(i.subtype == QLatin1String("VIDEO")); }},
        R{"likeCount", [](const FeedItem& i) { return QVariant(i.likeCount); }},
        R{"commentCount", [](const FeedItem& i) { return QVariant(i.commentCount); }},
        R{"collectCount", [](const FeedItem& i) { return QVariant(i.collectCount); }},
        R{"shareCount", [](const FeedItem& i) { return QVariant(i.shareCount); }},
        R{"isLiked", [](const FeedItem& i) { return QVariant(i.isLiked); }},
        R{"isFavorited", [](const FeedItem& i) { return QVariant(i.isFavorited); }},
        R{"expired",
          [clock](const FeedItem& i) { return QVariant(feedcard::isExpiredQuestionnaire(i, clock->now())); }},
    };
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
    runDetached(
        [](QPointer<OwnContentController> self, IpPlaceLookup* places, QString ip) -> QCoro::Task<> {
            QString place = QStringLiteral("未知地点");
            try {
                const std::optional<IpPlace> found = co_await places->locate(ip);
                if (found && found->city && !found->city->isEmpty())
                    place = *found->city;
                else if (found && found->country && !found->country->isEmpty())
                    place = *found->country;
            } catch (const std::exception&) {
                // A failed lookup reads as an unknown place.
            }
            if (!self || self->isClosed()) co_return;
            self->_ipLocations.insert(ip, place);
            emit self->ipLocationsChanged();
        }(QPointer<OwnContentController>(this), _places, ip),
        QStringLiteral("A place lookup"));
}

} // namespace nestvale
