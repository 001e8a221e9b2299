/*
 * Turns one sign-up object of the server's JSON into a model, with fallbacks for missing numbers
 * and status, and hands the nested user to ApplyUserModel::fromJson.
 */
#include "activity_sign_up_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

ActivitySignUpModel ActivitySignUpModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ActivitySignUpModel"));
    ActivitySignUpModel m;
    m.id = r.intOr(QStringLiteral("id"), 0);
    m.createTime = r.lenientDateTime(QStringLiteral("createTime"));
    m.updateTime = r.lenientDateTime(QStringLiteral("updateTime"));
    m.contentId = r.intOr(QStringLiteral("contentId"), 0);
    m.activityId = r.intOr(QStringLiteral("activityId"), 0);
    m.activityItemId = r.intOr(QStringLiteral("activityItemId"), 0);
    // The key holds an object, not a number; a missing one is read as an empty object, which
    // leaves the user's fields absent.
    m.signupId = ApplyUserModel::fromJson(r.objectOrEmpty(QStringLiteral("signupId")));
    m.status = r.stringOr(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
    m.remark = r.optString(QStringLiteral("remark"));
    return m;
}

} // namespace nestvale
