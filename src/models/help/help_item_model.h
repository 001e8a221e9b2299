#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// The publisher of a help request in the work hub's lists.
struct PubUser
{
    std::optional<qint64> userId;

    /// `idType`, `userNickname`, `userAvatarUri`, `tenantId` and `tenantName`
    /// are checked, not kept.
    static PubUser fromJson(const QJsonValue& json);

    bool operator==(const PubUser&) const = default;
};

/// A help request in the work hub's lists.
struct HelpItemModel
{
    qint64 id = 0;
    QDateTime createTime;
    QString content = QStringLiteral("无内容");
    QString categoryCode;
    std::optional<PubUser> pubUser;
    QString pubUserContact = QStringLiteral("无联系方式");
    QString contactDetailAddress = QStringLiteral("无地址");
    /// The content item that carries the request: the help detail page finds
    /// the request through it.
    std::optional<qint64> contentId;

    /// `id`, `createTime` and `updateTime` (checked, not kept) are required.
    static HelpItemModel fromJson(const QJsonValue& json);

    bool operator==(const HelpItemModel&) const = default;
};

} // namespace nestvale
