/*
 * Keeps two caches for the run and tells pages when they change. A toggle writes the new like or
 * favourite into _overrides and publishes it before calling the repository, and takes it back if
 * the call fails; follow() carries the change to open lists, and apply() puts it on items loaded
 * later. Places go through _placeCache in a similar way: a Loading entry first, then Found or
 * Unknown, with placesChanged after both steps. Coroutines check a QPointer to the state after an
 * await before they touch its members. The publisher functions are static and use neither cache.
 */
#include "content_state.h"

#include "features/common/user_avatar_menu.h"
#include "models/support/oss_address.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "repositories/content_repository.h"
#include "features/chat/chat_route.h"
#include "services/auth_service.h"

#include <QPointer>

namespace nestvale {

namespace {

// An empty string counts as missing: a nickname of "" with the tenant name "Lake" gives "Lake".
// The last text is returned as it is, even when empty.
QString nonEmpty(const std::optional<QString>& first, const std::optional<QString>& second,
                 const QString& otherwise)
{
    if (first && !first->isEmpty()) return *first;
    if (second && !second->isEmpty()) return *second;
    return otherwise;
}

} // namespace

FeedItem::Changes ContentState::Override::changes() const
{
    return {.collectCount = collectCount, .isFavorited = isFavorited, .isLiked = isLiked, .likeCount = likeCount};
}

ContentState::ContentState(ContentRepository& contents, IpGeolocationClient* places, AuthService* session,
                           QObject* parent)
    : QObject(parent), _contents(contents), _places(places)
{
    if (session) connect(session, &AuthService::currentAccountChanged, this, &ContentState::clear);
}

// --- likes and favourites -------------------------------------------------------------

FeedItem ContentState::applied(const FeedItem& item) const
{
    const auto it = _overrides.find(item.id);
    return it == _overrides.end() ? item : item.copyWith(it->second.changes());
}

void ContentState::apply(QList<FeedItem>& items) const
{
    // Skips copying every item when the user has changed nothing yet.
    if (_overrides.empty()) return;
    for (FeedItem& item : items)
        item = applied(item);
}

void ContentState::clear()
{
    _overrides.clear();
}

void ContentState::publish(qint64 id, const FeedItem::Changes& changes)
{
    emit itemChanged(id, changes);
}

void ContentState::follow(PagedListModel<FeedItem>* list)
{
    // The list is the context object, so the connection ends when the list is destroyed and the
    // captured pointer is not used after that. Only changes published from now on arrive this way.
    // A second follow() of the same list would connect it twice.
    connect(this, &ContentState::itemChanged, list, [list](qint64 id, const FeedItem::Changes& changes) {
        list->updateWhere(id, [&changes](FeedItem& item) { item = item.copyWith(changes); });
    });
}

QCoro::Task<> ContentState::toggle(FeedItem shown, bool favourite)
{
    const qint64 id = shown.id;
    // Old and new values come from the item as shown, not from _overrides. A liked item with 7
    // likes becomes not liked with 6, and a failed call publishes liked with 7 again.
    const bool wasOn = favourite ? shown.isFavorited : shown.isLiked;
    const qint64 before = favourite ? shown.collectCount : shown.likeCount;
    const bool on = !wasOn;
    const qint64 count = before + (on ? 1 : -1);
    const auto fields = [favourite](bool state, qint64 n) {
        return favourite ? FeedItem::Changes{.collectCount = n, .isFavorited = state}
                         : FeedItem::Changes{.isLiked = state, .likeCount = n};
    };

    // The first toggle of an item creates its entry here, and the other kind's fields stay unset.
    // The reference must not be used after an await: clear() can remove the entry while the
    // request runs.
    Override& change = _overrides[id];
    if (favourite) {
        change.isFavorited = on;
        change.collectCount = count;
    } else {
        change.isLiked = on;
        change.likeCount = count;
    }
    publish(id, fields(on, count));

    // The state may go before the reply (a test's, or at exit); the repository outlives it.
    const QPointer<ContentState> self(this);
    ContentRepository* repo = &_contents;
    std::optional<QString> failure;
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
        failure = errorText(error);
    }
    // On success nothing more is published, since the values shown since the tap already stand.
    if (!failure) co_return;
    Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), QStringLiteral("操作失败: ") + *failure);
    // The snackbar comes before this check because it needs nothing from the state; everything
    // below does.
    if (!self) co_return;
    // Only this toggle's fields go back: a toggle of the other kind that went
    // through meanwhile keeps its own.
    const auto it = _overrides.find(id);
    // The entry is looked up afresh, as an account change may have cleared the map during the
    // request.
    if (it != _overrides.end()) {
        if (favourite) {
            it->second.isFavorited.reset();
            it->second.collectCount.reset();
        } else {
            it->second.isLiked.reset();
            it->second.likeCount.reset();
        }
        // An entry with no field left is dropped, so the map is empty again once no change
        // remains, which is what apply() tests.
        if (it->second == Override{}) _overrides.erase(it);
    }
    publish(id, fields(wasOn, before));
}

QString ContentState::toggleName(bool favourite)
{
    return favourite ? QStringLiteral("A favourite") : QStringLiteral("A like");
}

// --- places ---------------------------------------------------------------------------

void ContentState::locate(const QString& ip)
{
    locate(QStringList{ip});
}

void ContentState::locate(const QStringList& ips)
{
    if (!_places) return;
    QStringList fresh;
    for (const QString& ip : ips) {
        // An entry in any state stops a new lookup, so an Unknown address is not asked for again.
        // Inserting Loading inside the loop also removes duplicates: with an empty cache, the
        // addresses a, a, b leave a and b in fresh.
        if (ip.isEmpty() || _placeCache.contains(ip)) continue;
        _placeCache.insert(ip, Place{});
        fresh.append(ip);
    }
    if (fresh.isEmpty()) return;
    // This one signal lets pages show their loading text for all the new addresses. Each lookup
    // then emits its own when it ends.
    emit placesChanged();
    for (const QString& ip : std::as_const(fresh))
        runDetached(lookUp(ip), QStringLiteral("A place lookup"));
}

QCoro::Task<> ContentState::lookUp(QString ip)
{
    const QPointer<ContentState> self(this);
    IpGeolocationClient* places = _places;
    std::optional<GeoPlace> found;
    try {
        // Place names come in simplified Chinese, whatever the app's language.
        found = co_await places->locate(ip, QStringLiteral("zh-CN"));
    } catch (const std::exception&) {
        // A failed request is treated like an empty answer and ends as Unknown below, so the
        // address does not stay at Loading.
        found.reset();
    }
    if (!self) co_return;
    // An answer without a name also counts as Unknown.
    const std::optional<QString> name = found ? found->name() : std::nullopt;
    _placeCache.insert(ip, name ? Place{Place::State::Found, *name} : Place{Place::State::Unknown, {}});
    emit placesChanged();
}

std::optional<ContentState::Place> ContentState::place(const QString& ip) const
{
    const auto it = _placeCache.constFind(ip);
    if (it == _placeCache.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> ContentState::placeText(const QString& ip, const PlaceWords& words) const
{
    // Unset means that no lookup was started for the address, which is different from a lookup
    // that ended without a name.
    const std::optional<Place> found = place(ip);
    if (!found) return std::nullopt;
    switch (found->state) {
    case Place::State::Loading:
        return words.loading;
    case Place::State::Found:
        return found->name;
    case Place::State::Unknown:
        break;
    }
    return words.unknown;
}

QVariantMap ContentState::placeTexts(const PlaceWords& words) const
{
    QVariantMap map;
    for (auto it = _placeCache.constBegin(); it != _placeCache.constEnd(); ++it)
        if (const std::optional<QString> text = placeText(it.key(), words)) map.insert(it.key(), *text);
    return map;
}

// --- the publisher --------------------------------------------------------------------

Conversation ContentState::conversationWithPublisher(const PubId& publisher, const Account& current,
                                                     const QString& objectStoreBase)
{
    const QString name = nonEmpty(publisher.userNickname, publisher.tenantName, QStringLiteral("未知用户"));
    // An address, not the path: the conversation list shows what the chat stores.
    const QString avatar =
        oss::mediaAddress(nonEmpty(publisher.userAvatarUri, publisher.tenantAvatarUri, {}), objectStoreBase);
    Conversation conversation =
        UserAvatarMenu::conversationWith(publisher.userId.value_or(0), name, avatar, current);
    // With neither picture the address is empty, and the optional is then unset rather than left
    // holding an empty string.
    if (avatar.isEmpty()) conversation.avatarUri.reset();
    // The 0 passed above only stands in for a missing user id. The target made from it is cleared,
    // so a caller can tell from an empty chatTargetId that no chat is possible. For a tenant, the
    // tenant id is added to the target: user 12 of tenant 5 gets "12_5".
    if (!publisher.userId)
        conversation.chatTargetId.clear();
    else if (publisher.idType == QLatin1String("TENANT"))
        conversation.chatTargetId +=
            QLatin1Char('_') + (publisher.tenantId ? QString::number(*publisher.tenantId) : QString());
    return conversation;
}

void ContentState::openChat(const Conversation& conversation)
{
    // The namespace must be written out: a plain openChat would find this member function and call
    // itself without end.
    nestvale::openChat(conversation);
}

} // namespace nestvale
