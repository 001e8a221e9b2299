#pragma once

#include "models/region.h"
#include "platform/controller/controller.h"

#include <QList>
#include <QVariantList>

namespace nestvale {

class GeographyRepository;

/// Drills down the divisions under the top division, one level per choice,
/// and closes its page with the chosen Region. Only the answer to the latest
/// fetch is shown, so a slow earlier answer never replaces a newer list.
class GeographyController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by GeographyBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// The children shown for choice: maps with code and name.
    Q_PROPERTY(QVariantList regions READ regionRows NOTIFY regionsChanged)
    /// The names of the chosen regions, from the top down.
    Q_PROPERTY(QStringList pathNames READ pathNames NOTIFY selectedPathChanged)
    Q_PROPERTY(bool isDisplayingFinalLevel READ isDisplayingFinalLevel NOTIFY selectedPathChanged)

public:
    /// The path never grows beyond this many regions.
    static constexpr int kDeepestLevel = 5;

    explicit GeographyController(GeographyRepository& geography, QObject* parent = nullptr);

    bool isLoading() const { return _loading.isOn(); }
    const QList<Region>& regions() const { return _regions; }
    const QList<Region>& selectedPath() const { return _selectedPath; }
    QVariantList regionRows() const;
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
    void isLoadingChanged();
    void regionsChanged();
    void selectedPathChanged();

protected:
    void onInit() override;

private:
    void setRegions(QList<Region> regions);

    GeographyRepository& _geography;
    LatestSlot _fetchSlot;
    BusyFlag _loading;
    QList<Region> _regions;
    QList<Region> _selectedPath;
};

} // namespace nestvale
