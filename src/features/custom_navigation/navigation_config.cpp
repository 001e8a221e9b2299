/*
 * Defines the stored form of a tab arrangement and the ids of its entries. encode() and decode()
 * turn the list into JSON text and back, while customId() and categoryIdOf() convert between a
 * category's number and its tab id. The default arrangement is built from the same pieces.
 */
#include "navigation_config.h"

#include "models/support/parse_error.h"
#include "platform/json/json_writer.h"
#include "platform/navigation/route_argument.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nestvale::navigation_config {

namespace {

// Both prefixes are part of saved data: changing either would leave existing arrangements or
// custom tabs unrecognised.
const QString kKeyPrefix = QStringLiteral("custom_navigation_config_");
const QString kCustomPrefix = QStringLiteral("custom_");

} // namespace

// Organisation "42" gives "custom_navigation_config_42".
QString storageKey(const QString& organisationId)
{
    return kKeyPrefix + organisationId;
}

QString encode(const QList<NavigationItem>& items)
{
    // The ordered writer keeps the keys in the order the format fixes.
    return QString::fromUtf8(json::write(json::Array::of(items, &NavigationItem::toJson)));
}

// "[]" decodes to an empty list, which differs from none: load() falls back to the defaults only
// for none.
std::optional<QList<NavigationItem>> decode(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<NavigationItem> items;
    try {
        for (const QJsonValue& entry : document.array())
            items.append(NavigationItem::fromJson(entry));
    } catch (const ParseError&) {
        return std::nullopt;
    }
    return items;
}

QList<NavigationItem> builtInItems()
{
    // The two flags are isVisible, then isCustom; false in the second keeps these rows out of
    // renaming and deleting.
    return {
        {QStringLiteral("info"), QStringLiteral("资讯"), true, false},
        {QStringLiteral("activity"), QStringLiteral("活动"), true, false},
        {QStringLiteral("questionnaire"), QStringLiteral("问卷"), true, false},
        {QStringLiteral("help"), QStringLiteral("求助"), true, false},
        {QStringLiteral("qa"), QStringLiteral("问答"), true, false},
        {QStringLiteral("about"), QStringLiteral("关于"), true, false},
    };
}

QString customId(const QString& categoryId)
{
    return kCustomPrefix + categoryId;
}

QString customId(qint64 categoryId)
{
    return customId(QString::number(categoryId));
}

NavigationItem customItem(const CustomContentCategory& category)
{
    return {customId(category.id), category.customCategory, true, true};
}

QList<NavigationItem> defaultItems(const QList<CustomContentCategory>& categories)
{
    QList<NavigationItem> items = builtInItems();
    for (const CustomContentCategory& category : categories)
        items.append(customItem(category));
    return items;
}

// The reverse of customId(): "custom_12" gives 12, while "info", "custom_" and "custom_0" give
// none.
std::optional<qint64> categoryIdOf(const QString& itemId)
{
    if (!itemId.startsWith(kCustomPrefix)) return std::nullopt;
    // The plain form only (no leading zeros, nothing that overflows), and no 0.
    const std::optional<qint64> id = routeargument::idFromQml(itemId.mid(kCustomPrefix.size()));
    if (!id || *id <= 0) return std::nullopt;
    return id;
}

} // namespace nestvale::navigation_config
