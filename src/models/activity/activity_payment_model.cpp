/*
 * Reads a payment's id, status and activity item from JSON, and checks the remaining fields
 * without keeping them.
 */
#include "activity_payment_model.h"

#include "models/apply_user_model.h"
#include "models/support/json_reader.h"

namespace nestvale {

ActivityPaymentModel ActivityPaymentModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ActivityPaymentModel"));
    ActivityPaymentModel m;
    m.id = r.intOr(QStringLiteral("id"), 0);
    // A record without a status counts as unpaid.
    m.status = r.stringOr(QStringLiteral("status"), QStringLiteral("UNPAID"));
    m.activityItemId = r.optInt(QStringLiteral("activityItemId"));

    // Checked, not kept.
    r.lenientDateTime(QStringLiteral("createTime"));
    r.lenientDateTime(QStringLiteral("updateTime"));
    r.optInt(QStringLiteral("activityId"));
    // Parsed only so that a malformed attendee is rejected; a missing one is read as an empty
    // object.
    ApplyUserModel::fromJson(r.objectOrEmpty(QStringLiteral("attendee")));
    r.optNumber(QStringLiteral("feeAmount"));
    r.optString(QStringLiteral("feeCurrencyUnit"));
    r.optString(QStringLiteral("paymentChannel"));
    return m;
}

} // namespace nestvale
