#pragma once

#include "platform/registry/service_registry.h"

#include <memory>

namespace nestvale {

class PostFeedController;

/// Builds the publish tab's controller from the registry (the dashboard's
/// binding registers it).
struct PostFeedBinding
{
    static std::unique_ptr<PostFeedController> makeController(ServiceRegistry& registry);
};

} // namespace nestvale
