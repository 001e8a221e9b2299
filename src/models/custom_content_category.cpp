/*
 * Builds an organisation's own category from JSON, with an empty name when none is sent.
 */
#include "custom_content_category.h"

#include "models/support/json_reader.h"

namespace nestvale {

CustomContentCategory CustomContentCategory::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("CustomContentCategory"));
    CustomContentCategory c;
    c.id = r.requiredInt(QStringLiteral("id"));
    c.customCategory = r.stringOr(QStringLiteral("customCategory"), QString());
    // Checked only: a category without an order is still refused.
    r.requiredInt(QStringLiteral("order"));
    return c;
}

} // namespace nestvale
