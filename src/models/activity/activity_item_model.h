#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One dated occurrence of an activity, with its own place, limit and fee.
/// A missing or unreadable time stays absent.
struct ActivityItemModel
{
    qint64 id = 0;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    /// The address.
    QString locationDetail;
    /// Below 1: no limit.
    qint64 participantLimit = 0;
    bool needFee = false;
    std::optional<double> feeAmount;
    /// "HKD" or "CNY"; absent when the server sent none.
    std::optional<QString> feeCurrencyUnit;

    bool hasParticipantLimit() const { return participantLimit >= 1; }

    static ActivityItemModel fromJson(const QJsonValue& json);

    bool operator==(const ActivityItemModel&) const = default;
};

} // namespace nestvale
