#include "geography_controller.h"

#include "platform/http/app_error.h"
#include "repositories/geography_repository.h"

#include <QVariantMap>

namespace nestvale {

GeographyController::GeographyController(GeographyRepository& geography, QObject* parent)
    : Controller(parent), _geography(geography), _loading([this] { emit isLoadingChanged(); })
{
}

void GeographyController::onInit()
{
    fetchRegions(GeographyRepository::kTopDivisionCode);
}

QVariantList GeographyController::regionRows() const
{
    QVariantList out;
    for (const Region& r : _regions)
        out.append(QVariantMap{{QStringLiteral("code"), r.code}, {QStringLiteral("name"), r.name}});
    return out;
}

QStringList GeographyController::pathNames() const
{
    QStringList out;
    for (const Region& r : _selectedPath)
        out.append(r.name);
    return out;
}

void GeographyController::setRegions(QList<Region> regions)
{
    _regions = std::move(regions);
    emit regionsChanged();
}

void GeographyController::fetchRegions(const QString& code)
{
    ActionOptions options;
    options.clearMessages = false;
    options.flag = &_loading;
    runLatest(
        _fetchSlot, QStringLiteral("Region list"),
        [this, code](Live live) -> QCoro::Task<> {
            setErrorMessage({});
            try {
                setRegions(co_await live(_geography.getChildrenForCode(code)));
            } catch (const std::exception& e) {
                setErrorMessage(QStringLiteral("加载地区失败: ") + errorText(e));
                setRegions({});
            }
        },
        options);
}

void GeographyController::selectRegion(int index)
{
    if (index < 0 || index >= _regions.size()) return;
    const Region region = _regions.at(index);
    if (isDisplayingFinalLevel()) {
        closeOwnRoute(QVariant::fromValue(region));
        return;
    }
    _selectedPath.append(region);
    emit selectedPathChanged();
    fetchRegions(region.code);
}

void GeographyController::jumpToBreadcrumb(int index)
{
    if (index < 0 || index >= _selectedPath.size()) return;
    _selectedPath.resize(index + 1);
    emit selectedPathChanged();
    fetchRegions(_selectedPath.last().code);
}

void GeographyController::confirmSelection()
{
    if (_selectedPath.isEmpty())
        closeOwnRoute();
    else
        closeOwnRoute(QVariant::fromValue(_selectedPath.last()));
}

} // namespace nestvale
