#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

namespace nestvale {

/// The state of an organisation's verification, in this order.
enum class TenantVerificationStatus
{
    verifying,
    verified,
    rejected,
    unknown
};

namespace TenantVerificationStatusUtil {
/// The first value whose name equals the text, both in upper case; else unknown.
TenantVerificationStatus fromText(const QString& text);
QString name(TenantVerificationStatus status);
/// "TenantVerificationStatus.verified", ...
QString toString(TenantVerificationStatus status);
} // namespace TenantVerificationStatusUtil

/// One verification record of an organisation.
struct TenantVerification
{
    QDateTime createTime;
    TenantVerificationStatus status = TenantVerificationStatus::unknown;

    /// `createTime`, `id` and `updateTime` are required; both times must parse.
    static TenantVerification fromJson(const QJsonValue& json);

    bool operator==(const TenantVerification&) const = default;
};

} // namespace nestvale
