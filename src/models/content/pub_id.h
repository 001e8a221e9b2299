#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// Who published a content item, comment or help request: a user, or an
/// organisation with the member who published for it.
struct PubId
{
    /// "USER" or "TENANT".
    QString idType = QStringLiteral("USER");
    std::optional<qint64> userId;
    std::optional<qint64> tenantId;
    std::optional<QString> userNickname;
    std::optional<QString> tenantName;
    /// Paths or full addresses, as the server gives them.
    std::optional<QString> userAvatarUri;
    std::optional<QString> tenantAvatarUri;

    /// The avatar's path: `userAvatarUri`, else `tenantAvatarUri`; an empty
    /// user avatar is still the chosen one. Empty when there is none.
    QString avatarPath() const { return userAvatarUri ? *userAvatarUri : tenantAvatarUri.value_or(QString()); }

    /// Throws ParseError when `json` is no object or a value has the wrong type.
    static PubId fromJson(const QJsonValue& json);

    bool operator==(const PubId&) const = default;
};

} // namespace nestvale
