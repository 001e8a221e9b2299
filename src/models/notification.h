#pragma once

#include <QDateTime>
#include <QString>

namespace nestvale {

/// One notification of one local account. Stored with `receivedAt` in whole
/// seconds, so a stored one reads back without its milliseconds.
struct Notification
{
    QString id; ///< uuid of the chat message that carried it
    QString title;
    QString content;
    QDateTime receivedAt;
    bool isRead = false;
    QString ownerId;
    QString ownerType;
};

} // namespace nestvale
