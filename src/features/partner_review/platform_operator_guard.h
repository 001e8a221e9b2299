#pragma once

#include "services/auth_service.h"

#include <QString>

#include <stdexcept>

namespace nestvale {

/// The review pages act for the platform operator's organisation account
/// only; with any other account they ask the server nothing and say this.
inline QString platformOperatorRequiredText()
{
    return QStringLiteral("请切换到平台运营账户后再审核合伙人申请");
}

inline bool platformOperatorIsCurrent(const AuthService& session)
{
    if (!session.isTenant()) return false;
    const std::optional<Account> account = session.currentLocalAccount();
    return account && account->subtype.value_or(QString()) == u"PLATFORM";
}

/// Raised by a review page in place of its request; its what() is the text.
class PlatformOperatorRequired : public std::runtime_error
{
public:
    PlatformOperatorRequired() : std::runtime_error(platformOperatorRequiredText().toStdString()) {}
};

} // namespace nestvale
