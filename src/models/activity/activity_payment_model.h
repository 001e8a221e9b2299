#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One attendee's payment for an activity item.
struct ActivityPaymentModel
{
    qint64 id = 0;
    /// "UNPAID" or "PAID"; "UNPAID" when missing.
    QString status = QStringLiteral("UNPAID");
    /// The activity item it pays for; absent when the server sent none (the
    /// payment is then the attendee's for the whole activity).
    std::optional<qint64> activityItemId;

    /// Also checks the type of the keys it does not keep (the attendee is
    /// parsed as an actor and dropped).
    static ActivityPaymentModel fromJson(const QJsonValue& json);

    bool operator==(const ActivityPaymentModel&) const = default;
};

} // namespace nestvale
