/*
 * Reads one activity item from JSON through a JsonReader, filling defaults for missing fields and
 * also reading fields the model does not keep.
 */
#include "activity_item_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

ActivityItemModel ActivityItemModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ActivityItemModel"));
    ActivityItemModel m;
    m.id = r.intOr(QStringLiteral("id"), 0);
    m.startTime = r.lenientDateTime(QStringLiteral("startTime"));
    m.endTime = r.lenientDateTime(QStringLiteral("endTime"));
    m.locationDetail = r.stringOr(QStringLiteral("locationDetail"), QString());
    // The default 0 counts as no limit, since hasParticipantLimit() starts at 1.
    m.participantLimit = r.intOr(QStringLiteral("participantLimit"), 0);
    m.needFee = r.boolOr(QStringLiteral("needFee"), false);
    m.feeAmount = r.optNumber(QStringLiteral("feeAmount"));
    m.feeCurrencyUnit = r.optString(QStringLiteral("feeCurrencyUnit"));

    // Checked, not kept.
    r.lenientDateTime(QStringLiteral("createTime"));
    r.lenientDateTime(QStringLiteral("updateTime"));
    // The results are dropped on purpose: the reads are there for their type checks, so removing
    // them would let malformed items through.
    for (const char* key : {"contentId", "activityId", "writeOffProcessorRoleId"})
        r.optInt(QLatin1String(key));
    for (const char* key : {"locationAdCode", "checkInQrcodeUri", "writeOffQrcodeUri"})
        r.optString(QLatin1String(key));
    r.optBool(QStringLiteral("canPayAtv"));
    return m;
}

} // namespace nestvale
