#pragma once

#include "models/tenant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace nestvale {

/// One page of organisations; lists paged by it stop when `pageNum` reaches `totalPages`.
struct TenantPage
{
    QList<Tenant> records;
    qint64 pageNum = 1;
    qint64 totalPages = 0;

    static TenantPage fromJson(const QJsonValue& json);

    bool operator==(const TenantPage&) const = default;
};

} // namespace nestvale
