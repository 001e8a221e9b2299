/*
 * Registers the controllers of the publishing pages for a route. Each binding hands the registry a
 * factory, so services are looked up when a controller is built, not when the binding runs. The
 * two post forms draw the same set of services from one helper, while the help form and the
 * provider picker meet in one HelpController.
 */
#include "publishing_binding.h"

#include "features/publishing/help_controller.h"
#include "features/publishing/post_form_controller.h"
#include "platform/media/video_tools.h"
#include "platform/preferences/preference_store.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

PostFormServices postFormServices(ServiceRegistry& registry)
{
    // The four dereferenced services must be registered before a post form's controller is built.
    // The video tools stay pointers, because null is a valid answer for them.
    return PostFormServices{
        *registry.find<ContentRepository>(), *registry.find<CustomContentCategoryRepository>(),
        *registry.find<AuthService>(),       *registry.find<PreferenceStore>(),
        registry.tryFind<VideoProbe>(),      registry.tryFind<VideoThumbnailer>()};
}

void CreatePostBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<CreatePostController>(
        [&registry] { return std::make_unique<CreatePostController>(postFormServices(registry)); });
}

void CasePublishBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<CasePublishController>(
        [&registry] { return std::make_unique<CasePublishController>(postFormServices(registry)); });
}

void HelpBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // Already there when the picker opens from the form: the picker then
    // works on the form's instance.
    registry.lazyPut<HelpController>([&registry] {
        return std::make_unique<HelpController>(*registry.find<ContentRepository>(),
                                                *registry.find<TenantRepository>(),
                                                *registry.find<FileRepository>());
    });
    if (route.pattern == Routes::tenantSelection()) {
        // The factory may run after this call has returned, so it keeps a copy of the argument.
        // The registry is captured by reference and must outlive the factory.
        registry.lazyPut<TenantSelectionController>([&registry, argument = route.argument] {
            return std::make_unique<TenantSelectionController>(*registry.find<HelpController>(), argument);
        });
    }
}

} // namespace nestvale
