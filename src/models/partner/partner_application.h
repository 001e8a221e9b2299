#pragma once

#include "models/resource.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// One application to a partner programme, investment or regional, as the
/// applicant's lists and the detail views show it.
struct PartnerApplication
{
    qint64 id = 0;
    /// The applicant.
    qint64 applyUserId = 0;
    /// "INVESTMENT" or "REGIONAL"; "" when missing.
    QString type;
    /// The cooperation term in years.
    qint64 tenure = 0;
    /// "PENDING", "APPROVED" or "REJECTED"; "" when missing.
    QString status;
    /// Absent when the reply carries none (not an empty list).
    std::optional<QList<Resource>> resources;
    std::optional<QString> description;

    static PartnerApplication fromJson(const QJsonValue& json);

    bool operator==(const PartnerApplication&) const = default;
};

/// One regional (franchise) application in the operator's list.
struct RegionalPartnerApplication
{
    qint64 id = 0;
    qint64 applyUserId = 0;
    QString status;

    /// Also checks the type of the keys it does not keep.
    static RegionalPartnerApplication fromJson(const QJsonValue& json);

    bool operator==(const RegionalPartnerApplication&) const = default;
};

} // namespace nestvale
