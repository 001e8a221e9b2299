/*
 * Reads a verification record and maps its status text to the enum and back. fromJson passes the
 * text to fromText, which compares it with what name() gives for each listed value, so a spelling
 * changed in name() changes what is parsed as well.
 */
#include "tenant_verification.h"

#include "models/request/resource_put_request.h"
#include "models/support/json_reader.h"

#include <array>

namespace nestvale {

namespace TenantVerificationStatusUtil {

namespace {
// A status missing from this list can never be returned by a match in fromText, even if name()
// knows it.
constexpr std::array kAll{TenantVerificationStatus::verifying, TenantVerificationStatus::verified,
                          TenantVerificationStatus::rejected, TenantVerificationStatus::unknown};
}

QString name(TenantVerificationStatus status)
{
    switch (status) {
    case TenantVerificationStatus::verifying:
        return QStringLiteral("verifying");
    case TenantVerificationStatus::verified:
        return QStringLiteral("verified");
    case TenantVerificationStatus::rejected:
        return QStringLiteral("rejected");
    case TenantVerificationStatus::unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

QString toString(TenantVerificationStatus status)
{
    return QStringLiteral("TenantVerificationStatus.") + name(status);
}

TenantVerificationStatus fromText(const QString& text)
{
    const QString upper = text.toUpper();
    // "Verified" becomes "VERIFIED" and matches the second entry; a text such as "PENDING" matches
    // none and falls through to unknown.
    for (TenantVerificationStatus status : kAll) {
        if (name(status).toUpper() == upper) return status;
    }
    return TenantVerificationStatus::unknown;
}

} // namespace TenantVerificationStatusUtil

TenantVerification TenantVerification::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("TenantVerification"));
    TenantVerification v;
    v.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    // A missing status reads as "UNKNOWN", which fromText maps to unknown.
    v.status = TenantVerificationStatusUtil::fromText(
        r.stringOr(QStringLiteral("status"), QStringLiteral("UNKNOWN")));
    // From here on the values are read for their checks only.
    r.requiredInt(QStringLiteral("id"));
    r.requiredDateTime(QStringLiteral("updateTime"));
    r.optString(QStringLiteral("description"));
    r.optString(QStringLiteral("rejectReason"));
    r.listOf<ResourcePutRequest>(QStringLiteral("resources"), &ResourcePutRequest::fromJson);
    return v;
}

} // namespace nestvale
