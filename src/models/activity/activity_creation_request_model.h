#pragma once

#include "models/request/resource_put_request.h"
#include "platform/json/json_writer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nestvale {

/// One activity item of a new activity.
struct ActivityItemCreationModel
{
    QDateTime startTime;
    QDateTime endTime;
    QString locationDetail;
    /// Absent: no limit (sent as null).
    std::optional<qint64> participantLimit;
    bool needFee = false;
    /// Sent only when present.
    std::optional<double> feeAmount;
    QString feeCurrencyUnit;

    /// startTime, endTime (milliseconds since the epoch), locationAdCode
    /// (always ""), locationDetail, participantLimit, needFee, feeAmount,
    /// feeCurrencyUnit, canPayAtv (always false).
    json::Object toJson() const;
};

/// The body of a new activity.
struct ActivityCreationRequestModel
{
    QString title;
    QString content;
    QList<ResourcePutRequest> resources;
    std::optional<qint64> ageLow;
    std::optional<qint64> ageHigh;
    /// "MALE" or "FEMALE"; absent: no limit.
    std::optional<QString> genderLimit;
    bool needSignUp = false;
    QDateTime signUpStartTime;
    QDateTime signUpEndTime;
    bool needCheckIn = false;
    bool needWriteOff = false;
    QList<ActivityItemCreationModel> activityItems;
    QStringList tags;
    bool publiclyAccessible = false;
    bool targeted = false;
    /// Sent only for a targeted activity.
    std::optional<QStringList> targetGroups;

    /// The keys in the server's order; times as milliseconds since the
    /// epoch, `categoryCode` always null.
    json::Object toJson() const;
};

} // namespace nestvale
