/*
 * Converts a help category to and from JSON, with a default for each key that is absent.
 */
#include "help_category_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

HelpCategoryModel HelpCategoryModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("HelpCategoryModel"));
    HelpCategoryModel c;
    c.code = r.stringOr(QStringLiteral("code"), QString());
    // The placeholder becomes an ordinary name, so toJson would send it back as if it had been
    // received.
    c.name = r.stringOr(QStringLiteral("name"), QStringLiteral("未知分类"));
    c.orderNumber = r.intOr(QStringLiteral("orderNumber"), 0);
    // A category that does not say it is enabled counts as disabled.
    c.enabled = r.boolOr(QStringLiteral("enabled"), false);
    return c;
}

json::Object HelpCategoryModel::toJson() const
{
    return json::Object{{"code", code}, {"name", name}, {"orderNumber", orderNumber}, {"enabled", enabled}};
}

} // namespace nestvale
