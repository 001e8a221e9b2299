#pragma once

#include "models/region.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace nestvale {

/// The server's tree of administrative divisions, one level at a time.
class GeographyRepository
{
public:
    /// The division at the top of the region pickers.
    static inline const QString kTopDivisionCode = QStringLiteral("AS156-810000");

    explicit GeographyRepository(ApiClient& api);

    /// The direct children of a division, in the server's order.
    QCoro::Task<QList<Region>> getChildrenForCode(QString code);
    /// The children of the top division.
    QCoro::Task<QList<Region>> getRegions();

private:
    ApiClient* _api;
};

} // namespace nestvale
