/*
 * Holds an agent's id, nickname and optional avatar, filled from JSON by fromJson and compared
 * field by field.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One customer-service agent of an organisation.
struct CustomerServiceAgentModel
{
    qint64 userId = 0;
    // Empty until set; fromJson puts a placeholder here when none is sent.
    QString nickname;
    std::optional<QString> avatarUri;

    static CustomerServiceAgentModel fromJson(const QJsonValue& json);

    bool operator==(const CustomerServiceAgentModel&) const = default;
};

} // namespace nestvale
