#pragma once

#include "config/app_config.h"

#include <QString>

namespace nestvale {

struct ApiRequest;

/// Gives a request without a base address the session's base: the tenant
/// API while an organisation account is current, else the user API. A
/// request that carries its own base (an override) keeps it.
class DynamicBaseUrlInterceptor
{
public:
    explicit DynamicBaseUrlInterceptor(AppConfig config);

    void onRequest(ApiRequest& request) const;

private:
    AppConfig _config;
};

} // namespace nestvale
