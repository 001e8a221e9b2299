#include "geography_repository.h"

#include "repositories/support/endpoint.h"

namespace nestvale {

GeographyRepository::GeographyRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<QList<Region>> GeographyRepository::getChildrenForCode(QString code)
{
    // The code is one encoded segment: a "/" or "?" in it cannot change the request.
    return rest::get(rest::path("/geography/administrativeDivisions/", code, "/children"))
        .rule(rest::prefixed("获取地区列表失败: "))
        .list<Region>(*_api);
}

QCoro::Task<QList<Region>> GeographyRepository::getRegions()
{
    return getChildrenForCode(kTopDivisionCode);
}

} // namespace nestvale
