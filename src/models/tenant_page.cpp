/*
 * Reads one page of organisations; a single bad record fails the whole page.
 */
#include "tenant_page.h"

#include "models/support/json_reader.h"

namespace nestvale {

TenantPage TenantPage::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("TenantPage"));
    TenantPage page;
    page.records = r.listOf<Tenant>(QStringLiteral("records"), &Tenant::fromJson);
    page.pageNum = r.intOr(QStringLiteral("pageNum"), 1);
    page.totalPages = r.intOr(QStringLiteral("totalPages"), 0);
    // Read for the type check alone: text under pageSize throws, a missing key passes.
    r.optInt(QStringLiteral("pageSize"));
    r.optInt(QStringLiteral("totalCount"));
    return page;
}

} // namespace nestvale
