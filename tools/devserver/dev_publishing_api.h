#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QJsonArray>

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
    // --- the custom navigation page's category changes ---
    test::Reply createCategory(const test::RecordedRequest& request);
    test::Reply renameCategory(const test::RecordedRequest& request);
    test::Reply deleteCategory(const test::RecordedRequest& request);

    DevApi& _session;
    QJsonArray _categories;
    qint64 _nextCategoryId = kVolunteeringCategoryId + 1;
};

} // namespace nestvale::devserver
