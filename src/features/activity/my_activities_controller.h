#pragma once

#include "features/activity/activity_list_base.h"

namespace nestvale {

class ActivityRepository;

/// The activities the signed-in user attends; the detail gets
/// {"activity": the tapped record}.
class MyActivitiesController : public nestvale::ActivityListBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by MyActivitiesBinding")

public:
    /// The repository outlives the controller.
    /// Picture paths are shown under `objectStoreBase`.
    MyActivitiesController(ActivityRepository& repository, QString objectStoreBase, QObject* parent = nullptr);

    /// Fetches the list again.
    Q_INVOKABLE void fetchMyActivities() { fetch(); }
};

} // namespace nestvale
