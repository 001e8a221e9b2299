#include "dynamic_base_url_interceptor.h"

#include "services/api_client.h"
#include "services/auth_service.h"

namespace nestvale {

DynamicBaseUrlInterceptor::DynamicBaseUrlInterceptor(AppConfig config)
    : _config(std::move(config))
{
}

void DynamicBaseUrlInterceptor::onRequest(ApiRequest& request) const
{
    if (!request.baseUrl.isEmpty())
        return;
    request.baseUrl = AuthService::isCurrentAccountTenant() ? _config.tenantApiBaseUrl() : _config.apiBaseUrl();
}

} // namespace nestvale
