#pragma once

#include "platform/registry/service_registry.h"

#include <memory>

namespace nestvale {

class PublishTabController;

/// Builds the publish tab's controller from the registry (the dashboard's
/// binding registers it).
struct PublishTabBinding
{
    static std::unique_ptr<PublishTabController> makeController(ServiceRegistry& registry);
};

} // namespace nestvale
