/*
 * Registers the factory for the language page's controller; the language service is looked up when
 * the factory runs, through the captured registry reference.
 */
#include "language_setting_binding.h"

#include "features/language_setting/language_setting_controller.h"
#include "services/language_service.h"

namespace nestvale {

void LanguageSettingBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<LanguageSettingController>([&registry] {
        return std::make_unique<LanguageSettingController>(*registry.find<LanguageService>());
    });
}

} // namespace nestvale
