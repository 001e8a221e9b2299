/*
 * Builds the JSON body for creating an activity, with the request object nesting its resources and
 * activity items through their own toJson(). Keys are inserted in the order they are to be sent,
 * so conditional ones are added between or after the fixed ones.
 */
#include "activity_creation_request_model.h"

namespace nestvale {

namespace {

json::Array texts(const QStringList& list)
{
    return json::Array::of(list, [](const QString& s) { return json::Value(s); });
}

} // namespace

json::Object ActivityItemCreationModel::toJson() const
{
    json::Object o{{"startTime", startTime.toMSecsSinceEpoch()},
                   {"endTime", endTime.toMSecsSinceEpoch()},
                   {"locationAdCode", ""},
                   {"locationDetail", locationDetail},
                   {"participantLimit", participantLimit},
                   {"needFee", needFee}};
    // Unlike participantLimit, which goes out as null when absent, a missing fee leaves its key
    // out. The insert stands here to keep feeAmount ahead of feeCurrencyUnit.
    if (feeAmount) o.insert("feeAmount", *feeAmount);
    o.insert("feeCurrencyUnit", feeCurrencyUnit);
    o.insert("canPayAtv", false);
    return o;
}

json::Object ActivityCreationRequestModel::toJson() const
{
    json::Object o{{"title", title},
                   {"content", content},
                   {"categoryCode", nullptr},
                   {"resources", json::Array::of(resources, &ResourcePutRequest::toJson)},
                   {"ageLow", ageLow},
                   {"ageHigh", ageHigh},
                   {"genderLimit", genderLimit},
                   {"needSignUp", needSignUp},
                   {"signUpStartTime", signUpStartTime.toMSecsSinceEpoch()},
                   {"signUpEndTime", signUpEndTime.toMSecsSinceEpoch()},
                   {"needCheckIn", needCheckIn},
                   {"needWriteOff", needWriteOff},
                   {"activityItems", json::Array::of(activityItems, &ActivityItemCreationModel::toJson)},
                   {"tags", texts(tags)},
                   {"publiclyAccessible", publiclyAccessible},
                   {"targeted", targeted}};
    // Groups left over on an untargeted activity are dropped, and a targeted one without groups
    // sends no targetGroups key.
    if (targeted && targetGroups) o.insert("targetGroups", texts(*targetGroups));
    return o;
}

} // namespace nestvale
