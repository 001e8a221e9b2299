#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// Who published a content item, a comment, a help request, an activity or
/// a questionnaire: a user, or an organisation with the member who acted
/// for it. The avatar texts are object paths or full addresses.
struct PubId
{
    /// "USER" or "TENANT".
    QString idType = QStringLiteral("USER");
    std::optional<qint64> userId;
    std::optional<qint64> tenantId;
    std::optional<QString> userNickname;
    std::optional<QString> tenantName;
    std::optional<QString> userAvatarUri;
    std::optional<QString> tenantAvatarUri;

    /// Throws ParseError when `json` is not an object or a present value has
    /// the wrong type.
    static PubId fromJson(const QJsonValue& json);

    bool operator==(const PubId&) const = default;
};

} // namespace nestvale
