#pragma once

#include "models/region.h"
#include "platform/controller/controller.h"
#include "platform/list/paged_list_model.h"

#include <QList>

namespace nestvale {

class GeographyRepository;

/// Drills down the divisions under the top division, one level per choice,
/// and closes its page with the chosen Region. Each level is one list of
/// the kit's (a single page); a new level reloads it, so a slow answer for an
/// earlier level never replaces the newer list.
class GeographyController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by GeographyBinding")
    /// The children shown for choice (roles: code, name).
    Q_PROPERTY(nestvale::ListModelBase* regions READ regionList CONSTANT)
    /// The names of the chosen regions, from the top down.
    Q_PROPERTY(QStringList pathNames READ pathNames NOTIFY selectedPathChanged)
    Q_PROPERTY(bool isDisplayingFinalLevel READ isDisplayingFinalLevel NOTIFY selectedPathChanged)

public:
    /// The path never grows beyond this many regions.
    static constexpr int kDeepestLevel = 5;

    explicit GeographyController(GeographyRepository& geography, QObject* parent = nullptr);

    const QList<Region>& regions() const { return _regions->items(); }
    const QList<Region>& selectedPath() const { return _selectedPath; }
    ListModelBase* regionList() const { return _regions; }
    QStringList pathNames() const;
    bool isDisplayingFinalLevel() const { return _selectedPath.size() >= kDeepestLevel; }

    /// Loads the children of a division into the list.
    Q_INVOKABLE void fetchRegions(const QString& code);
    /// A row of the list (its position): goes one level down, or at the
    /// deepest level closes the page with that region.
    Q_INVOKABLE void selectRegion(int index);
    /// A region of the breadcrumb strip: keeps the path up to it and lists its children.
    Q_INVOKABLE void jumpToBreadcrumb(int index);
    /// Closes the page with the last chosen region, or without a result.
    Q_INVOKABLE void confirmSelection();

signals:
    void selectedPathChanged();

protected:
    void onInit() override;

private:
    GeographyRepository& _geography;
    /// The division whose children the list shows.
    QString _parentCode;
    PagedListModel<Region, QString>* _regions = nullptr;
    QList<Region> _selectedPath;
};

} // namespace nestvale
