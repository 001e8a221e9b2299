#pragma once

#include "models/apply_user_model.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// An application of a user to be certified as a neighbour by an organisation.
struct NeighborhoodCertificationApplication
{
    qint64 id = 0;
    /// Kept as the server's text.
    QString createTime;
    /// The certifying organisation's id.
    std::optional<qint64> certifierId;
    std::optional<ApplyUserModel> certifier;
    QString status;
    std::optional<ApplyUserModel> applicant;

    static NeighborhoodCertificationApplication fromJson(const QJsonValue& json);

    bool operator==(const NeighborhoodCertificationApplication&) const = default;
};

} // namespace nestvale
