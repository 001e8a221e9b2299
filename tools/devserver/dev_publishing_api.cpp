#include "dev_publishing_api.h"

#include "dev_support.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::devserver {

DevPublishingApi::DevPublishingApi(DevApi& session) : _session(session) {}

void DevPublishingApi::install(test::RestServer& server)
{
    _session.serve(server, "GET", QStringLiteral("/tenants"), this, &DevPublishingApi::searchTenants);
    _session.serve(server, "GET", QStringLiteral("/tenant/customContentCategories"), this,
                   &DevPublishingApi::customCategories);
}

test::Reply DevPublishingApi::searchTenants(const test::RecordedRequest& request)
{
    if (!_session.signedIn(request)) return DevApi::unauthorized();
    const auto subtype = request.queryValue(QStringLiteral("subtype"));
    const QString name = request.queryValue(QStringLiteral("tenantName")).value_or(QString());
    QJsonArray matches;
    for (qint64 id : {SampleData::kCommunityCentreId, SampleData::kVolunteerGroupId, SampleData::kPlatformId,
                      SampleData::kNeighbourhoodId}) {
        const SampleTenant* tenant = _session.data().tenant(id);
        if (!tenant) continue;
        const QJsonObject& record = tenant->record;
        if (subtype && record.value(QStringLiteral("subtype")).toString() != *subtype) continue;
        if (!record.value(QStringLiteral("tenantName")).toString().contains(name, Qt::CaseInsensitive))
            continue;
        matches.append(record);
    }
    return test::envelope(pageFor(matches, request));
}

test::Reply DevPublishingApi::customCategories(const test::RecordedRequest& request)
{
    if (!_session.signedIn(request)) return DevApi::unauthorized();
    return test::envelope(QJsonArray{
        QJsonObject{{"id", kStoriesCategoryId}, {"customCategory", "社区故事"}, {"order", 1}},
        QJsonObject{{"id", kVolunteeringCategoryId}, {"customCategory", "义工招募"}, {"order", 2}},
    });
}

} // namespace nestvale::devserver
