/*
 * Keeps a region tree and a paged tenant list in step, with the chosen region and the search text
 * as the list's filter. Changes on the region side are announced by regionsChanged, which also
 * rebuilds the flattened rows from the tree, the expanded codes and the selection. A region choice
 * reloads the list at once, a text change only after the timer runs out; either way page() reads
 * the stored filter, so it has to be set before the reload. Child regions are fetched when a
 * region is opened and then kept in the tree.
 */
#include "partner_tenant_selection_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"
#include "platform/navigation/router.h"
#include "utils/logger.h"

#include <QTimer>

namespace nestvale {

namespace {

/// A region without a level counts as level 4; above that it has no children.
bool isLeaf(const Region& region)
{
    // Level 5 gives true; level 4 and a missing level give false, so such a row can be opened even
    // if no children come for it.
    return region.level.value_or(4) > 4;
}

} // namespace

PartnerTenantSelectionController::PartnerTenantSelectionController(TenantRepository& tenants, ApiClient& api,
                                                                   QObject* parent)
    : Controller(parent), _tenantRepository(tenants), _geography(api), _searchTimer(new QTimer(this))
{
    _searchTimer->setSingleShot(true);
    _searchTimer->setInterval(kSearchDelayMs);
    connect(_searchTimer, &QTimer::timeout, this, [this] { _list->reload(); });

    const PagedListModel<Tenant>::Roles roles{
        {"tenantId", [](const Tenant& t) { return QVariant(QString::number(t.id)); }},
        {"name", [](const Tenant& t) { return QVariant(t.tenantName.value_or(QStringLiteral("未知服务号"))); }},
        {"summary", [](const Tenant& t) { return QVariant(t.summary.value_or(QStringLiteral("暂无简介"))); }},
        {"avatar", [](const Tenant& t) { return QVariant(t.fullAvatarUrl().value_or(QString())); }},
    };
    const PagedListOptions options{kPageSize, PageEnd::OnShortPage, [](const std::exception& e) {
                                       return QStringLiteral("加载服务号列表失败: ") + errorText(e);
                                   }};
    _list = new PagedListModel<Tenant>(
        roles, &Tenant::id, [this](Live, int number, int) { return page(number); }, options, this);

    using R = RegionColumnRow;
    _regionRows = new HeldListModel<R, QString>({{"code", &R::code},
                                                 {"name", &R::name},
                                                 {"depth", &R::depth},
                                                 {"leaf", &R::leaf},
                                                 {"expanded", &R::expanded},
                                                 {"selected", &R::selected},
                                                 {"all", &R::all}},
                                                &R::code, this);
    connect(this, &PartnerTenantSelectionController::regionsChanged, this,
            &PartnerTenantSelectionController::showRegions);
    showRegions();
}

void PartnerTenantSelectionController::onInit()
{
    // The two loads do not wait for each other: the list starts without a region filter, and a
    // failed region load does not hold it up.
    fetchRegions();
    _list->reload();
}

void PartnerTenantSelectionController::onClose()
{
    // A search still waiting would otherwise reload the list of a closed page.
    _searchTimer->stop();
}

QCoro::Task<Page<Tenant>> PartnerTenantSelectionController::page(int pageNumber)
{
    TenantSearchFilter filter;
    filter.type = QStringLiteral("COMMUNITY");
    if (_selected) filter.adCodeContains = _selected->code;
    std::optional<QString> name;
    if (!_searchQuery.isEmpty()) name = _searchQuery;
    logger().debug(QStringLiteral("Fetching tenants with adCode: ") +
                             (_selected ? _selected->code : QStringLiteral("null")));
    // Nothing of this object is read after the wait: the model drops a reply
    // whose filter was replaced, and the reply of a closed page.
    TenantRepository* repository = &_tenantRepository;
    const TenantPage answer = co_await repository->getAllTenants(name, pageNumber, filter);
    Page<Tenant> out;
    out.pageNumber = answer.pageNum;
    out.totalPages = answer.totalPages;
    out.items = answer.records;
    co_return out;
}

void PartnerTenantSelectionController::onSearchChanged(const QString& text)
{
    if (_searchQuery == text) return;
    _searchQuery = text;
    emit searchQueryChanged();
    // Starting a running timer begins its 500 ms again: changes at 0, 300 and 450 ms give one
    // reload at 950 ms. The check keeps a late text change from starting the timer again after
    // onClose() has stopped it.
    if (!isClosed()) _searchTimer->start();
}

void PartnerTenantSelectionController::selectRegion(std::optional<Region> region)
{
    if (region)
        logger().debug(QStringLiteral("Region selected: ") + region->name + QStringLiteral(", code: ") +
                                 region->code);
    _selected = std::move(region);
    emit regionsChanged();
    _list->reload();
}

void PartnerTenantSelectionController::selectAllRegions()
{
    selectRegion(std::nullopt);
}

void PartnerTenantSelectionController::tapRegion(const QString& code)
{
    Region* region = findRegion(_regions, code);
    if (!region) return;
    if (isLeaf(*region)) {
        selectRegion(*region);
        return;
    }
    // The selection is left alone, and deeper codes stay in _expanded, so opening the region again
    // shows its inner regions as they were.
    if (_expanded.contains(code)) {
        // Closing does nothing else.
        _expanded.remove(code);
        emit regionsChanged();
        return;
    }
    // Entered first, so that the signal inside selectRegion() already draws the row open. The
    // selection is a copy of the region; children that arrive later go into the tree, not into
    // that copy.
    _expanded.insert(code);
    selectRegion(*region);
    fetchChildrenForRegion(code);
}

void PartnerTenantSelectionController::selectTenant(const Tenant& tenant)
{
    Router::instance().push(Routes::partnerApplyRegionalFor(QString::number(tenant.id)));
}

void PartnerTenantSelectionController::selectTenantRow(const QString& tenantId)
{
    const std::optional<qint64> id = routeargument::idFromQml(tenantId);
    const Tenant* tenant = id ? _list->find(*id) : nullptr;
    if (!tenant) {
        logger().warning(QStringLiteral("Community picker: no listed organisation ") + tenantId);
        return;
    }
    selectTenant(*tenant);
}

void PartnerTenantSelectionController::fetchRegions()
{
    _regionsLoading = true;
    _regionsError.clear();
    emit regionsChanged();
    runBackground(QStringLiteral("Partner regions"), [this](Live live) -> QCoro::Task<> {
        try {
            // A failure leaves _regions as it was and is kept as text for the page; the signal
            // after the catch reports either outcome.
            _regions = co_await live(_geography.getRegions());
        } catch (const std::exception& e) {
            _regionsError = QStringLiteral("加载地区列表失败: ") + errorText(e);
        }
        _regionsLoading = false;
        emit regionsChanged();
    });
}

void PartnerTenantSelectionController::fetchChildrenForRegion(const QString& code)
{
    Region* region = findRegion(_regions, code);
    // Children already in the tree are not fetched again. A failed or empty reply leaves none, so
    // the next opening asks once more.
    if (!region || !region->children.isEmpty()) return;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("加载子区域失败: "));
    runBackground(QStringLiteral("Partner child regions"), [this, code](Live live) -> QCoro::Task<> {
        const QList<Region> children = co_await live(_geography.getChildrenForCode(code));
        // Looked up again: the tree may have changed meanwhile.
        Region* found = findRegion(_regions, code);
        // Opening, closing and opening again before the first reply sends two requests; the reply
        // that comes second finds children in place and is dropped.
        if (!found || children.isEmpty() || !found->children.isEmpty()) co_return;
        found->children = children;
        emit regionsChanged();
    }, options);
}

// Searches depth first, and the first match wins. The pointer leads into the tree itself and holds
// only until the tree changes, so it must not be carried across a wait.
Region* PartnerTenantSelectionController::findRegion(QList<Region>& list, const QString& code)
{
    for (Region& region : list) {
        if (region.code == code) return &region;
        if (Region* inner = findRegion(region.children, code)) return inner;
    }
    return nullptr;
}

void PartnerTenantSelectionController::appendRows(QList<RegionColumnRow>& out, const QList<Region>& list,
                                                  int depth) const
{
    for (const Region& region : list) {
        const bool leaf = isLeaf(region);
        const bool expanded = !leaf && _expanded.contains(region.code);
        out << RegionColumnRow{region.code, region.name, depth, leaf, expanded,
                               _selected && _selected->code == region.code, false};
        // Children follow their parent directly, one level deeper: an open top region with two
        // closed children gives depths 0, 1, 1, and the next top region is at 0 again.
        if (expanded) appendRows(out, region.children, depth + 1);
    }
}

void PartnerTenantSelectionController::showRegions()
{
    QList<RegionColumnRow> rows;
    // Without regions the column stays empty, so the "全部区域" row appears only together with them.
    if (!_regions.isEmpty()) {
        // The first row scrolls with the regions.
        rows << RegionColumnRow{QString(), QStringLiteral("全部区域"), 0, true, false, !_selected.has_value(), true};
        appendRows(rows, _regions, 0);
    }
    _regionRows->setRows(std::move(rows));
}

} // namespace nestvale
