#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

namespace nestvale::devserver {

/// What the publishing forms need besides the content area: the service
/// provider search of the help form (by subtype and name, paged) and an
/// organisation's own content categories. Publications themselves go to
/// the content area, where the feeds list them.
class DevPublishingApi
{
public:
    /// `session` checks sign-in, logs the answers and outlives this object.
    explicit DevPublishingApi(DevApi& session);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

    /// The custom categories every sample organisation has.
    static constexpr qint64 kStoriesCategoryId = 1790000000000000501;
    static constexpr qint64 kVolunteeringCategoryId = 1790000000000000502;

private:
    test::Reply searchTenants(const test::RecordedRequest& request);
    test::Reply customCategories(const test::RecordedRequest& request);

    DevApi& _session;
};

} // namespace nestvale::devserver
