#pragma once

#include "models/notification.h"
#include "platform/sqlite/live_query.h"
#include "repositories/notification_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace nestvale {

/// The current account's notifications in the local store (they come in
/// over the chat connection; nothing here talks to a server).
///
/// The operations read the owner when they are called, except marking one
/// notification, which goes by its id. A stream stays with the owner it was
/// asked for, also after a switch of account; a page shows the rows of the
/// account that was current when it opened. Without a current account only
/// marking one notification reaches the store.
class NotificationRepository
{
public:
    /// The store outlives the repository; `owner` answers the current account.
    NotificationRepository(NotificationStore& store, OwnerLookup owner);

    /// The owner's notifications, newest first, again after every change.
    /// Without an owner: one empty list, then nothing. Owned by `parent`.
    LiveQuery<QList<Notification>>* getNotificationStream(QObject* parent);
    /// The owner's number of unread notifications; without an owner one 0.
    LiveQuery<qint64>* getUnreadNotificationCount(QObject* parent);
    /// Marks the notification with that id read, whoever owns it; an id of
    /// no row changes nothing.
    QCoro::Task<void> markAsRead(QString id);
    QCoro::Task<void> markAllAsRead();

private:
    NotificationStore* _store;
    OwnerLookup _owner;
};

} // namespace nestvale
