/*
 * Turns an activity's JSON into a model, passing the publisher, resources and attendance entries
 * to their own fromJson(). Fields the model does not keep are read as well, so that their types
 * are checked, and coverImage() later searches the parsed resources.
 */
#include "activity_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

AttendItem AttendItem::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("AttendItem"));
    AttendItem a;
    a.activityItemId = r.intOr(QStringLiteral("activityItemId"), 0);
    // A missing stage gets the same "UNKNOWN" that a default-constructed item has.
    a.stage = r.stringOr(QStringLiteral("stage"), QStringLiteral("UNKNOWN"));
    return a;
}

ActivityModel ActivityModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ActivityModel"));
    ActivityModel m;
    m.id = r.intOr(QStringLiteral("id"), 0);
    m.createTime = r.lenientDateTime(QStringLiteral("createTime"));
    m.title = r.stringOr(QStringLiteral("title"), QString());
    m.content = r.stringOr(QStringLiteral("content"), QString());
    // The publisher is parsed only when the object is there, so pubId stays absent instead of
    // holding an empty one.
    if (const auto pub = r.optObject(QStringLiteral("pubId"))) m.pubId = PubId::fromJson(*pub);
    m.ageLow = r.optInt(QStringLiteral("ageLow"));
    m.ageHigh = r.optInt(QStringLiteral("ageHigh"));
    m.genderLimit = r.optString(QStringLiteral("genderLimit"));
    m.regionLimit = r.optString(QStringLiteral("regionLimit"));
    m.signUpStartTime = r.lenientDateTime(QStringLiteral("signUpStartTime"));
    m.signUpEndTime = r.lenientDateTime(QStringLiteral("signUpEndTime"));
    m.resources = r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    m.attended = r.boolOr(QStringLiteral("attended"), false);
    m.attendItems = r.listOf<AttendItem>(QStringLiteral("attendItems"), &AttendItem::fromJson);

    // Checked, not kept.
    r.lenientDateTime(QStringLiteral("updateTime"));
    // These reads matter for what they reject: a text under "contentId", for example, fails the
    // whole activity although no field stores it.
    for (const char* key : {"contentId", "pubUserId", "pubTenantId"})
        r.optInt(QLatin1String(key));
    for (const char* key : {"categoryCode", "openScope", "signUpQrcodeUri"})
        r.optString(QLatin1String(key));
    for (const char* key : {"needSignUp", "needCheckIn", "needWriteOff", "blocked"})
        r.optBool(QLatin1String(key));
    return m;
}

std::optional<Resource> ActivityModel::coverImage() const
{
    // List order decides when several resources are marked; with the second and third marked, the
    // second is returned.
    for (const Resource& r : resources) {
        if (r.isCoverImage) return r;
    }
    return std::nullopt;
}

} // namespace nestvale
