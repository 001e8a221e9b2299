#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace nestvale {

/// One tab of an organisation's profile page, as its custom navigation
/// arranges it.
struct NavigationItem
{
    /// A built-in tab's fixed id ("info", ...) or "custom_" + a category id.
    QString id;
    QString name;
    bool isVisible = true;
    bool isCustom = false;

    /// The four keys in the order id, name, isVisible, isCustom.
    QJsonObject toJson() const;
    /// Requires all four keys with exactly those types; none otherwise.
    static std::optional<NavigationItem> fromJson(const QJsonValue& json);
    NavigationItem copyWith(bool visible) const;

    bool operator==(const NavigationItem&) const = default;
};

} // namespace nestvale
