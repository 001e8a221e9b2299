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
/// Every operation reads the owner when it is called. A stream stays with
/// the owner it was asked for, also after a switch of account; a page
/// shows the rows of the account that was current when it opened. Without
/// a current account nothing reaches the store.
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
    /// Marks the notification read when it is the current owner's; an id of
    /// no such row changes nothing.
    QCoro::Task<void> markAsRead(QString id);
    QCoro::Task<void> markAllAsRead();

private:
    NotificationStore* _store;
    OwnerLookup _owner;
};

} // namespace nestvale
