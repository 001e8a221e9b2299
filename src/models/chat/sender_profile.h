#pragma once

#include <QString>

#include <optional>

namespace nestvale {

/// The sender's profile that an incoming chat message may carry. It travels
/// with the message in memory and is never stored.
struct SenderProfile
{
    QString nickname;
    std::optional<QString> avatar;
};

} // namespace nestvale
