#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// The actor of a sign-up, a payment or an application (applicant,
/// certifier, processor). The server may leave out any key, and callers pass
/// an empty object for a missing actor, so every field may be absent.
struct ApplyUserModel
{
    std::optional<qint64> userId;
    std::optional<QString> userNickname;
    /// A path as the server gives it (not made absolute here).
    std::optional<QString> userAvatarUri;
    std::optional<QString> tenantName;

    /// Throws ParseError when `json` is not an object or a present value has
    /// the wrong type (also for `idType`, `tenantId` and `tenantAvatarUri`,
    /// which are checked but not kept).
    static ApplyUserModel fromJson(const QJsonValue& json);

    bool operator==(const ApplyUserModel&) const = default;
};

} // namespace nestvale
