#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

namespace nestvale::devserver {

/// The administrative divisions of the development server: three levels
/// (districts, neighbourhoods, estates) under the top division the region
/// pickers start from, which is the one child of its country. Open to guests, as the real server is.
class DevGeographyApi
{
public:
    /// `session` logs the answers and outlives this object.
    explicit DevGeographyApi(DevApi& session);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

private:
    test::Reply children(const test::RecordedRequest& request);

    DevApi& _session;
};

} // namespace nestvale::devserver
