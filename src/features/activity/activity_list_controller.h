#pragma once

#include "features/activity/activity_list_base.h"

namespace nestvale {

class ActivityRepository;

/// The public activities. The home page's activity tab and "/activity-list"
/// show the same one; the detail gets the tapped record itself.
class ActivityListController : public nestvale::ActivityListBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityListBinding")

public:
    /// The repository outlives the controller.
    /// Picture paths are shown under `objectStoreBase`.
    ActivityListController(ActivityRepository& repository, QString objectStoreBase, QObject* parent = nullptr);

    /// Fetches the list again.
    Q_INVOKABLE void fetchActivities() { fetch(); }
};

} // namespace nestvale
