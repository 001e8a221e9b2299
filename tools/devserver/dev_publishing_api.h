#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QHash>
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

    /// The community centre's custom categories.
    static constexpr qint64 kStoriesCategoryId = 1790000000000000501;
    static constexpr qint64 kVolunteeringCategoryId = 1790000000000000502;
    /// The volunteer group's one category.
    static constexpr qint64 kBeachCategoryId = 1790000000000000503;

private:
    test::Reply searchTenants(const test::RecordedRequest& request);
    test::Reply customCategories(const test::RecordedRequest& request);
    // --- the custom navigation page's category changes ---
    test::Reply createCategory(const test::RecordedRequest& request);
    test::Reply renameCategory(const test::RecordedRequest& request);
    test::Reply deleteCategory(const test::RecordedRequest& request);

    /// The organisation a category request is about: the "tenantId" asked
    /// for, else the caller's organisation; none for a guest without one.
    std::optional<qint64> categoryOwner(const test::RecordedRequest& request);
    /// The caller's organisation for a change of its categories; null with
    /// the refusal in `refusal` when it acts for none.
    QJsonArray* ownCategories(const test::RecordedRequest& request, test::Reply& refusal);

    DevApi& _session;
    /// Each organisation's categories; an organisation not listed has none.
    QHash<qint64, QJsonArray> _categories;
    qint64 _nextCategoryId = kBeachCategoryId + 1;
};

} // namespace nestvale::devserver
