#pragma once

#include "models/account.h"
#include "models/chat/conversation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace nestvale {

/// What a tap on another user's avatar offers: a chat with that user and
/// blocking that user. The chat belongs to the account that is current (the
/// one whose chat connection is live), so what is sent and stored from it has
/// one owner.
class UserAvatarMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The avatar's tap: nothing when nobody is signed in or the id is not a
    /// positive number, else the sheet.
    /// `userId` in decimal: QML numbers cannot hold every 64-bit id.
    Q_INVOKABLE void showUserOptions(const QString& userId, const QString& nickname, const QString& avatarUrl);

    /// The conversation a chat with this user opens with, held by `owner`.
    static Conversation conversationWith(qint64 userId, const QString& nickname, const QString& avatarUrl,
                                         const Account& owner);
    /// The sheet and what its entries do; ends at once without an owner or
    /// for a user id that is not positive.
    static QCoro::Task<> showFor(std::optional<Account> owner, std::function<void(qint64)> block, qint64 userId,
                                 QString nickname, QString avatarUrl);
};

} // namespace nestvale
