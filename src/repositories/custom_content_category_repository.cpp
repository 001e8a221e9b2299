/*
 * Reads and changes custom content categories through one REST path, with the id appended for a
 * rename or delete. Each method builds its request on the shared client and returns the task
 * without awaiting it, so errors from the reply surface when the caller awaits. Creation alone
 * takes the raw reply and passes it through its own reader.
 */
#include "custom_content_category_repository.h"

#include "repositories/support/endpoint.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nestvale {

// Only the address is kept, so the client must outlive the repository.
CustomContentCategoryRepository::CustomContentCategoryRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<QList<CustomContentCategory>>
CustomContentCategoryRepository::getCustomContentCategories(std::optional<qint64> tenantId)
{
    return rest::get(QStringLiteral("/tenant/customContentCategories"))
        .query(QueryParameters().addIfPresent("tenantId", tenantId))
        .rule(rest::prefixed("获取自定义分类列表失败: "))
        .list<CustomContentCategory>(*_api);
}

QCoro::Task<void> CustomContentCategoryRepository::createCustomContentCategory(QString name)
{
    // The reply is read here: the server may send its envelope as plain text.
    return readCreated(rest::post(QStringLiteral("/tenant/customContentCategories"))
                           .body(json::Object{{"customCategory", name}})
                           .raw(*_api));
}

// Static and given the task by value, so it needs nothing from the repository while suspended.
QCoro::Task<void> CustomContentCategoryRepository::readCreated(QCoro::Task<ApiResponse> pending)
{
    ApiResponse reply = co_await std::move(pending);
    // Without a body there is no envelope to check, and the creation counts as done.
    if (!reply.hasBody()) co_return;
    if (reply.data.isString()) {
        QJsonParseError error{};
        const QJsonDocument decoded = QJsonDocument::fromJson(reply.data.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw ParseError(QStringLiteral("createCustomContentCategory: the reply is not JSON (%1)")
                                 .arg(error.errorString()));
        // Text holding {"code":0} goes on as an object; text holding [1] becomes an array, which
        // the next check refuses.
        reply.data = decoded.isObject() ? QJsonValue(decoded.object()) : QJsonValue(decoded.array());
    }
    if (!reply.data.isObject())
        throw ParseError(QStringLiteral("createCustomContentCategory: expected an object reply"));
    rest::prefixed("创建自定义分类失败: ").check(reply);
}

QCoro::Task<void> CustomContentCategoryRepository::updateCustomContentCategory(qint64 id, QString name)
{
    return rest::patch(rest::path("/tenant/customContentCategories/", id))
        .body(json::Object{{"customCategory", name}})
        // A refusal in the envelope is a failure, not a rename that seemed to go through.
        .rule(rest::whenBodyCame("更新自定义分类失败: "))
        .none(*_api);
}

QCoro::Task<void> CustomContentCategoryRepository::deleteCustomContentCategory(qint64 id)
{
    // The id alone selects the category; no body is sent.
    return rest::delete_(rest::path("/tenant/customContentCategories/", id))
        .rule(rest::whenBodyCame("删除自定义分类失败: "))
        .none(*_api);
}

} // namespace nestvale
