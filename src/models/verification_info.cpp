/*
 * Reads a real-name verification record from JSON. Missing texts become empty strings, except the
 * status, which has a meaningful default, and the birthday, which stays absent.
 */
#include "verification_info.h"

#include "models/support/json_reader.h"

namespace nestvale {

VerificationInfo VerificationInfo::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("VerificationInfo"));
    VerificationInfo v;
    v.realName = r.stringOr(QStringLiteral("realName"), QString());
    v.gender = r.stringOr(QStringLiteral("gender"), QString());
    // No birthday is shown as none, never as the day the record was read.
    if (const auto birthday = r.optString(QStringLiteral("birthday")))
        v.birthday = json::parseDateTime(*birthday);
    v.idCardType = r.stringOr(QStringLiteral("idCardType"), QString());
    v.idCardNumber = r.stringOr(QStringLiteral("idCardNumber"), QString());
    // The same default as the field's own initialiser, so an entry without a status equals a fresh
    // record in this respect.
    v.status = r.stringOr(QStringLiteral("status"), QStringLiteral("NOT_VERIFIED"));
    v.idCardFrontImgUri = r.stringOr(QStringLiteral("idCardFrontImgUri"), QString());
    v.idCardBackImgUri = r.stringOr(QStringLiteral("idCardBackImgUri"), QString());
    // Both ids are checked but have no field to go to.
    r.optInt(QStringLiteral("id"));
    r.optInt(QStringLiteral("userId"));
    return v;
}

} // namespace nestvale
