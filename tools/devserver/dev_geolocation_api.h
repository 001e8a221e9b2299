#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

namespace nestvale::devserver {

/// The stand-in of the public IP-geolocation service: places for the sample
/// contents' publisher addresses (203.0.113.0/24), a 404 for any other.
class DevGeolocationApi
{
public:
    /// `session` logs the answers and outlives this object.
    explicit DevGeolocationApi(DevApi& session);

    /// Registers the route under "/geo"; this object must outlive the server.
    void install(test::RestServer& server);

private:
    test::Reply locate(const test::RecordedRequest& request);

    DevApi& _session;
};

} // namespace nestvale::devserver
