#pragma once

#include "platform/http/app_error.h"
#include "services/auth_service.h"

#include <QString>

namespace nestvale {

/// The texts of the three ways the current account can fail to be an
/// organisation these pages can act for.
struct TenantAccountTexts
{
    QString noAccount;
    QString notTenant;
    QString badId;
};

/// The id of the organisation the current account acts for; raises an
/// AppError with the matching text otherwise.
inline qint64 currentTenantId(const AuthService& session, const TenantAccountTexts& texts)
{
    const std::optional<Account> account = session.currentLocalAccount();
    if (!account) throw AppError(texts.noAccount);
    if (account->type != u"business") throw AppError(texts.notTenant);
    bool ok = false;
    const qint64 id = account->accountId.toLongLong(&ok);
    if (!ok) throw AppError(texts.badId);
    return id;
}

} // namespace nestvale
