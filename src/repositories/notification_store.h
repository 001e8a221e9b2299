#pragma once

#include "models/notification.h"
#include "platform/sqlite/live_query.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace nestvale {

/// The owner of local rows (chats, conversations, notifications): the
/// current local account's id and type ("personal" or "business").
struct LocalOwner
{
    QString id;
    QString type;

    bool operator==(const LocalOwner&) const = default;
};

/// The current owner, or none while nobody is signed in.
using OwnerLookup = std::function<std::optional<LocalOwner>()>;

/// The notification rows of the local store, as the notification repository
/// uses them; the local database implements it.
class NotificationStore
{
public:
    virtual ~NotificationStore() = default;

    /// The owner's notifications, newest first. Owned by `parent`.
    virtual LiveQuery<QList<Notification>>* watchNotifications(QString ownerId, QString ownerType,
                                                               QObject* parent) = 0;
    /// The number of the owner's unread notifications. Owned by `parent`.
    virtual LiveQuery<qint64>* watchUnreadNotificationCount(QString ownerId, QString ownerType,
                                                            QObject* parent) = 0;
    /// Marks the notification with that id read, whoever owns it (the id is
    /// the row's key); an id of no row changes nothing.
    virtual QCoro::Task<> markAsRead(QString id) = 0;
    /// Marks every notification of the owner read.
    virtual QCoro::Task<> markAllAsRead(QString ownerId, QString ownerType) = 0;
};

} // namespace nestvale
