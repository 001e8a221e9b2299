#pragma once

#include "models/region.h"
#include "models/tenant.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/paged_list_model.h"
#include "repositories/geography_repository.h"

#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QTimer;

namespace nestvale {

class ApiClient;
class TenantRepository;

/// One row of the region column: "全部区域" (`all`), or a region on view at
/// its depth in the tree.
struct RegionColumnRow
{
    QString code;
    QString name;
    int depth = 0;
    bool leaf = true;
    bool expanded = false;
    bool selected = false;
    bool all = false;
};

/// "/partner/tenant-selection": the community organisations a regional
/// partner may apply for, filtered by a region tree and a name search, in
/// pages of 20 until a shorter page comes back. Only the newest filter
/// counts: a refresh replaces the one before it (whose reply is dropped)
/// and drops a further page still loading, so old and new rows never mix.
class PartnerTenantSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// Roles: tenantId (decimal text: ids pass 2^53), name, summary, avatar
    /// (an address, or empty).
    Q_PROPERTY(nestvale::ListModelBase* tenants READ tenants CONSTANT)
    /// The region column, flattened: "全部区域" (all: true), then one row per
    /// region on view with code, name, depth, leaf, expanded and selected.
    /// Rows change in place, so the column keeps its scroll position.
    Q_PROPERTY(nestvale::ListModelBase* regionRows READ regionRows CONSTANT)
    /// The top regions have come.
    Q_PROPERTY(bool hasRegions READ hasRegions NOTIFY regionsChanged)
    Q_PROPERTY(bool regionsLoading READ regionsLoading NOTIFY regionsChanged)
    Q_PROPERTY(QString regionsError READ regionsError NOTIFY regionsChanged)
    /// No region is chosen: every region.
    Q_PROPERTY(bool allRegions READ allRegions NOTIFY regionsChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE onSearchChanged NOTIFY searchQueryChanged)

public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchDelayMs = 500;

    PartnerTenantSelectionController(TenantRepository& tenants, ApiClient& api, QObject* parent = nullptr);

    ListModelBase* tenants() const { return _list; }
    const QList<Tenant>& tenantList() const { return _list->items(); }
    ListModelBase* regionRows() const { return _regionRows; }
    const QList<RegionColumnRow>& regionRowList() const { return _regionRows->items(); }
    bool hasRegions() const { return !_regions.isEmpty(); }
    bool regionsLoading() const { return _regionsLoading; }
    QString regionsError() const { return _regionsError; }
    bool allRegions() const { return !_selected.has_value(); }
    QString searchQuery() const { return _searchQuery; }
    std::optional<Region> selectedRegion() const { return _selected; }

    /// Stores the text; the list reloads once typing pauses.
    void onSearchChanged(const QString& text);
    /// A tap on a region row: a leaf filters; any other row opens or closes,
    /// and opening it filters by it and loads its children once.
    Q_INVOKABLE void tapRegion(const QString& code);
    /// "全部区域": no region filter.
    Q_INVOKABLE void selectAllRegions();
    /// Opens the regional application form for the listed organisation.
    void selectTenant(const Tenant& tenant);
    /// The same for a row, by its tenantId role; an id not listed is logged.
    Q_INVOKABLE void selectTenantRow(const QString& tenantId);

signals:
    void regionsChanged();
    void searchQueryChanged();

protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<Page<Tenant>> page(int pageNumber);
    void selectRegion(std::optional<Region> region);
    void fetchRegions();
    void fetchChildrenForRegion(const QString& code);
    Region* findRegion(QList<Region>& list, const QString& code);
    void appendRows(QList<RegionColumnRow>& out, const QList<Region>& list, int depth) const;
    /// Shows the tree's state in the region column.
    void showRegions();

    TenantRepository& _tenantRepository;
    GeographyRepository _geography;
    PagedListModel<Tenant>* _list;
    HeldListModel<RegionColumnRow, QString>* _regionRows;
    QTimer* _searchTimer;
    QList<Region> _regions;
    QSet<QString> _expanded;
    std::optional<Region> _selected;
    bool _regionsLoading = false;
    QString _regionsError;
    QString _searchQuery;
};

} // namespace nestvale
