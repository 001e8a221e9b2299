#include "notification_repository.h"

namespace nestvale {

NotificationRepository::NotificationRepository(NotificationStore& store, OwnerLookup owner)
    : _store(&store), _owner(std::move(owner))
{
}

LiveQuery<QList<Notification>>* NotificationRepository::getNotificationStream(QObject* parent)
{
    const std::optional<LocalOwner> owner = _owner();
    if (!owner) return LiveQuery<QList<Notification>>::constant({}, parent);
    return _store->watchNotifications(owner->id, owner->type, parent);
}

LiveQuery<qint64>* NotificationRepository::getUnreadNotificationCount(QObject* parent)
{
    const std::optional<LocalOwner> owner = _owner();
    if (!owner) return LiveQuery<qint64>::constant(0, parent);
    return _store->watchUnreadNotificationCount(owner->id, owner->type, parent);
}

QCoro::Task<void> NotificationRepository::markAsRead(QString id)
{
    // By id alone: a page opened before a switch of account marks the rows
    // it shows, which are the previous owner's.
    return _store->markAsRead(std::move(id));
}

QCoro::Task<void> NotificationRepository::markAllAsRead()
{
    const std::optional<LocalOwner> owner = _owner();
    if (!owner) return []() -> QCoro::Task<void> { co_return; }();
    return _store->markAllAsRead(owner->id, owner->type);
}

} // namespace nestvale
