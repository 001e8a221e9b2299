#pragma once

#include "platform/json/json_writer.h"

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// One tab of an organisation's profile page, as the custom navigation keeps it.
struct NavigationItem
{
    /// A built-in tab's fixed id, or "custom_" + the custom category's id.
    QString id;
    /// The tab's title.
    QString name;
    bool isVisible = true;
    /// True for the tab of a custom content category.
    bool isCustom = false;

    /// Every key is required.
    static NavigationItem fromJson(const QJsonValue& json);
    /// id, name, isVisible, isCustom.
    json::Object toJson() const;
    NavigationItem copyWith(bool visible) const;

    bool operator==(const NavigationItem&) const = default;
};

} // namespace nestvale
