#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/language-setting": registers LanguageSettingController lazily.
struct LanguageSettingBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
