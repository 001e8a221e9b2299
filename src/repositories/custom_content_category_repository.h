#pragma once

#include "models/custom_content_category.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// An organisation's own content categories (the tabs of its profile page).
class CustomContentCategoryRepository
{
public:
    explicit CustomContentCategoryRepository(ApiClient& api);

    /// The categories of one organisation; without an id the server picks
    /// the current organisation.
    QCoro::Task<QList<CustomContentCategory>>
    getCustomContentCategories(std::optional<qint64> tenantId = std::nullopt);
    QCoro::Task<void> createCustomContentCategory(QString name);
    /// A rename or a delete fails on a transport or HTTP failure and on a
    /// refusal in the envelope; a reply without a body is a success.
    QCoro::Task<void> updateCustomContentCategory(qint64 id, QString name);
    QCoro::Task<void> deleteCustomContentCategory(qint64 id);

private:
    static QCoro::Task<void> readCreated(QCoro::Task<ApiResponse> pending);

    ApiClient* _api;
};

} // namespace nestvale
