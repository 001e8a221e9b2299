#pragma once

#include "services/auth_service.h"

#include <QString>

#include <stdexcept>

namespace nestvale {

/// The organisation's own pages act for the current account: with a
/// personal one they would change nothing the user could see, so they say
/// this instead and ask the server nothing.
inline QString organisationAccountRequiredText()
{
    return QStringLiteral("请先切换到服务号账号后再使用此功能");
}

inline bool organisationAccountIsCurrent(const AuthService& session)
{
    return session.isTenant();
}

/// Raised by a page's load in place of its request; its what() is the text.
class OrganisationAccountRequired : public std::runtime_error
{
public:
    OrganisationAccountRequired() : std::runtime_error(organisationAccountRequiredText().toStdString()) {}
};

} // namespace nestvale
