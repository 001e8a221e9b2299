/*
 * Fills in a request's missing base address, reading the session afresh each time, so a change of
 * account type shows in the next request.
 */
#include "dynamic_base_url_interceptor.h"

#include "platform/http/api_client.h"
#include "platform/http/request_session.h"

namespace nestvale {

DynamicBaseUrlInterceptor::DynamicBaseUrlInterceptor(AppConfig config)
    : _config(std::move(config))
{
}

void DynamicBaseUrlInterceptor::onRequest(ApiRequest& request) const
{
    if (!request.baseUrl.isEmpty())
        return;
    request.baseUrl = RequestSession::current().isTenant ? _config.tenantApiBaseUrl() : _config.apiBaseUrl();
}

} // namespace nestvale
