#pragma once

#include "models/custom_content_category.h"
#include "models/content/navigation_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace nestvale::navigation_config {

/// The key-value key of an organisation's arrangement.
QString storageKey(const QString& organisationId);

/// The stored text: a JSON array of the entries in display order, each with
/// exactly the keys "id", "name", "isVisible", "isCustom" in that order.
QString encode(const QList<NavigationItem>& items);
/// The entries of a stored text; none when it is not an array of entries
/// that all read (one bad entry makes the whole value unreadable).
std::optional<QList<NavigationItem>> decode(const QString& text);

/// The six built-in tabs in their default order, visible.
QList<NavigationItem> builtInItems();
/// The tab id of a category: "custom_" + its id (as given, unchecked).
QString customId(const QString& categoryId);
QString customId(qint64 categoryId);
/// A category's tab: customId() of its id, visible.
NavigationItem customItem(const CustomContentCategory& category);
/// The default arrangement: the built-in tabs, then one tab per category.
QList<NavigationItem> defaultItems(const QList<CustomContentCategory>& categories);

/// The category id of a custom tab's id: "custom_" followed by a positive
/// decimal number in its plain form, nothing else; none for any other text,
/// so that a stored value never puts anything but a number into a path.
std::optional<qint64> categoryIdOf(const QString& itemId);

} // namespace nestvale::navigation_config
