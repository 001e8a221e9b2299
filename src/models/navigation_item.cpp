/*
 * Converts a navigation tab to and from Qt's JSON types. fromJson reports bad input by returning
 * nothing instead of throwing, so callers must test the result before use.
 */
#include "navigation_item.h"

#include <QJsonValue>

namespace nestvale {

QJsonObject NavigationItem::toJson() const
{
    // QJsonObject sorts its keys; the stored text is written in this order by the codec.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("isVisible"), isVisible},
            {QStringLiteral("isCustom"), isCustom}};
}

std::optional<NavigationItem> NavigationItem::fromJson(const QJsonValue& json)
{
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue visible = o.value(QStringLiteral("isVisible"));
    const QJsonValue custom = o.value(QStringLiteral("isCustom"));
    // A missing key gives an undefined value, which fails these tests too; one bad field therefore
    // rejects the whole tab, with no defaults filled in.
    if (!id.isString() || !name.isString() || !visible.isBool() || !custom.isBool()) return std::nullopt;
    // Values go in by position, and swapping the two booleans would still compile.
    return NavigationItem{id.toString(), name.toString(), visible.toBool(), custom.toBool()};
}

NavigationItem NavigationItem::copyWith(bool visible) const
{
    NavigationItem copy = *this;
    copy.isVisible = visible;
    return copy;
}

} // namespace nestvale
