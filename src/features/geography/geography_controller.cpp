/*
 * Walks the division tree through one list: a choice extends the path, stores the division's code
 * as the parent and reloads the list, whose loader fetches that parent's children. The page closes
 * with a Region from the deepest level or the end of the path, or with no result when the path is
 * empty.
 */
#include "geography_controller.h"

#include "platform/http/app_error.h"
#include "repositories/geography_repository.h"


namespace nestvale {

GeographyController::GeographyController(GeographyRepository& geography, QObject* parent)
    : Controller(parent), _geography(geography)
{
    PagedListOptions options;
    options.end = PageEnd::AtTotalPages;
    options.errorText = [](const std::exception& e) { return QStringLiteral("加载地区失败: ") + errorText(e); };
    _regions = new PagedListModel<Region, QString>(
        {{"code", [](const Region& r) { return QVariant(r.code); }},
         {"name", [](const Region& r) { return QVariant(r.name); }}},
        [](const Region& r) { return r.code; },
        // A division's children come whole.
        [this](Live, int, int) -> QCoro::Task<Page<Region>> {
            GeographyRepository* geography = &_geography;
            const QString code = _parentCode;
            QList<Region> children = co_await geography->getChildrenForCode(code);
            co_return wholeList(std::move(children));
        },
        options, this);
}

void GeographyController::onInit()
{
    fetchRegions(GeographyRepository::kTopDivisionCode);
}

QStringList GeographyController::pathNames() const
{
    QStringList out;
    for (const Region& r : _selectedPath)
        out.append(r.name);
    return out;
}

void GeographyController::fetchRegions(const QString& code)
{
    // The loader reads _parentCode when it runs, so the code must be in place before the reload.
    _parentCode = code;
    _regions->reload();
}

void GeographyController::selectRegion(int index)
{
    if (index < 0 || index >= _regions->items().size()) return;
    // A copy, because the reload below replaces the list's items.
    const Region region = _regions->items().at(index);
    // With five regions in the path, the sixth choice closes the page and is itself the result; it
    // is not appended.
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
    // Index 1 in a path of four keeps two regions and lists the second one's children.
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
