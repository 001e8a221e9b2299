/*
 * Reads a signing request from JSON, keeping what is needed to show and submit the signature. The
 * remaining keys are read for validation only, including the role ids, whose elements are checked
 * here one by one.
 */
#include "signature_task.h"

#include "models/support/json_reader.h"

namespace nestvale {

SignatureTask SignatureTask::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("SignatureTask"));
    SignatureTask s;
    s.id = r.requiredInt(QStringLiteral("id"));
    s.signIdType = r.requiredString(QStringLiteral("signIdType"));
    s.signUserId = r.requiredInt(QStringLiteral("signUserId"));
    s.signed_ = r.requiredBool(QStringLiteral("signed"));
    // Unset when there is no signature picture; a present object must parse as a Resource.
    if (const auto resource = r.optObject(QStringLiteral("signResource")))
        s.signResource = Resource::fromJson(*resource);
    s.mine = r.requiredBool(QStringLiteral("mine"));
    for (const char* key :
         {"helpId", "helpProcessInstanceId", "helpProcessInstanceItemId", "helpSignatureId"})
        r.requiredInt(QLatin1String(key));
    r.requiredString(QStringLiteral("signUserIdType"));
    r.optInt(QStringLiteral("signTenantId"));
    if (const auto roles = r.optArray(QStringLiteral("signUserRoleIds"))) {
        for (qsizetype i = 0; i < roles->size(); ++i) {
            // The message names the failing position, counted from 0: [3, "x"] fails at
            // signUserRoleIds[1]. An absent or empty list passes.
            if (!json::isInteger(roles->at(i)))
                throw ParseError(
                    QStringLiteral("SignatureTask.signUserRoleIds[%1]: expected an integer, got %2")
                        .arg(i)
                        .arg(json::typeName(roles->at(i))));
        }
    }
    r.optDateTime(QStringLiteral("signTime"));
    return s;
}

} // namespace nestvale
