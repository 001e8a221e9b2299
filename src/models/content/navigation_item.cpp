/*
 * Converts a profile tab to and from JSON; toJson writes the same four keys that fromJson demands,
 * so a written tab can be read back.
 */
#include "navigation_item.h"

#include "models/support/json_reader.h"

namespace nestvale {

NavigationItem NavigationItem::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("NavigationItem"));
    NavigationItem n;
    n.id = r.requiredString(QStringLiteral("id"));
    n.name = r.requiredString(QStringLiteral("name"));
    n.isVisible = r.requiredBool(QStringLiteral("isVisible"));
    n.isCustom = r.requiredBool(QStringLiteral("isCustom"));
    return n;
}

json::Object NavigationItem::toJson() const
{
    return json::Object{{"id", id}, {"name", name}, {"isVisible", isVisible}, {"isCustom", isCustom}};
}

NavigationItem NavigationItem::copyWith(bool visible) const
{
    // Copies the whole tab before changing the flag, so id, name and isCustom carry over.
    NavigationItem copy = *this;
    copy.isVisible = visible;
    return copy;
}

} // namespace nestvale
