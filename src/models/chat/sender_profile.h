#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// The sender's profile that an incoming chat message may carry. It travels
/// with the message in memory and is never stored.
struct SenderProfile
{
    QString nickname;
    std::optional<QString> avatar;

    /// "nickname" defaults to "未知客服" when absent or null; a value of
    /// another type under either key throws ParseError.
    static SenderProfile fromJson(const QJsonValue& json);
    /// "SenderProfile(nickname: …, avatar: …)", for diagnostics.
    QString toString() const;

    bool operator==(const SenderProfile&) const = default;
};

size_t qHash(const SenderProfile& profile, size_t seed = 0) noexcept;

} // namespace nestvale
