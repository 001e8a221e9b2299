/*
 * Answers organisation searches over the session's sample tenants, and reads and changes the
 * custom content categories an organisation owns. install binds the routes to the handlers. A read
 * finds its organisation through categoryOwner and can serve a guest, while a change goes through
 * ownCategories, which gives either a pointer into the shared category table or a refusal that the
 * handler returns at once. Changes are made in place in that table, so the next read shows them.
 */
#include "dev_publishing_api.h"

#include "dev_support.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::devserver {

DevPublishingApi::DevPublishingApi(DevApi& session) : _session(session)
{
    _categories.insert(SampleData::kCommunityCentreId,
                       QJsonArray{QJsonObject{{"id", kStoriesCategoryId}, {"customCategory", "社区故事"}, {"order", 1}},
                                  QJsonObject{{"id", kVolunteeringCategoryId}, {"customCategory", "义工招募"}, {"order", 2}}});
    _categories.insert(SampleData::kVolunteerGroupId,
                       QJsonArray{QJsonObject{{"id", kBeachCategoryId}, {"customCategory", "净滩日记"}, {"order", 1}}});
}

void DevPublishingApi::install(test::RestServer& server)
{
    _session.serve(server, "GET", QStringLiteral("/tenants"), this, &DevPublishingApi::searchTenants);
    _session.serve(server, "GET", QStringLiteral("/tenant/customContentCategories"), this,
                   &DevPublishingApi::customCategories);
    // The custom navigation page's category changes.
    _session.serve(server, "POST", QStringLiteral("/tenant/customContentCategories"), this,
                   &DevPublishingApi::createCategory);
    _session.serve(server, "PATCH", QStringLiteral("/tenant/customContentCategories/:id"), this,
                   &DevPublishingApi::renameCategory);
    _session.serve(server, "DELETE", QStringLiteral("/tenant/customContentCategories/:id"), this,
                   &DevPublishingApi::deleteCategory);
}

// Filters combine with "and". "subtype" and "type" must equal the record's value when sent; the
// region and the name are substring tests, so one that was not sent becomes an empty string, which
// any text contains.
test::Reply DevPublishingApi::searchTenants(const test::RecordedRequest& request)
{
    // Open to guests: the home page's organisation search needs no sign-in.
    const auto subtype = request.queryValue(QStringLiteral("subtype"));
    const auto type = request.queryValue(QStringLiteral("type"));
    const QString region = request.queryValue(QStringLiteral("adCodeContains")).value_or(QString());
    const QString name = request.queryValue(QStringLiteral("tenantName")).value_or(QString());
    QJsonArray matches;
    for (const SampleTenant& tenant : _session.data().tenants()) {
        const QJsonObject& record = tenant.record;
        if (subtype && record.value(QStringLiteral("subtype")).toString() != *subtype) continue;
        if (type && record.value(QStringLiteral("type")).toString() != *type) continue;
        if (!record.value(QStringLiteral("adCode")).toString().contains(region)) continue;
        if (!record.value(QStringLiteral("tenantName")).toString().contains(name, Qt::CaseInsensitive))
            continue;
        matches.append(record);
    }
    // Paging comes after filtering, so pages are cut from the matches and not from the whole
    // tenant list.
    return test::envelope(pageFor(matches, request));
}

std::optional<qint64> DevPublishingApi::categoryOwner(const test::RecordedRequest& request)
{
    bool ok = false;
    // A missing parameter and one that is not a number both leave ok false, so both fall back to
    // the caller's organisation.
    const qint64 asked = request.queryValue(QStringLiteral("tenantId")).value_or(QString()).toLongLong(&ok);
    if (ok) return asked;
    return _session.caller(request).tenantId;
}

test::Reply DevPublishingApi::customCategories(const test::RecordedRequest& request)
{
    // Open to guests: an organisation's page shows its tabs to anyone.
    const std::optional<qint64> owner = categoryOwner(request);
    // With no organisation to look up, a signed-in personal account gets an empty list and a guest
    // is told to sign in.
    if (!owner) return _session.signedIn(request) ? test::envelope(QJsonArray{}) : DevApi::unauthorized();
    // value() gives an empty array for an unlisted organisation without adding an entry to the
    // table.
    return test::envelope(_categories.value(*owner));
}

QJsonArray* DevPublishingApi::ownCategories(const test::RecordedRequest& request, test::Reply& refusal)
{
    const DevApi::Caller caller = _session.caller(request);
    if (!caller) {
        refusal = DevApi::unauthorized();
        return nullptr;
    }
    if (!caller.tenantId) {
        refusal = refused(QStringLiteral("请先切换到服务号账号"));
        return nullptr;
    }
    // operator[] adds an empty array for an organisation that has none yet, so its first category
    // has somewhere to go. The pointer leads into the hash and must not be kept past a later
    // insertion there.
    return &_categories[*caller.tenantId];
}

namespace {

// Position of the category named by the route's ":id", or -1 when the id is not a number or
// belongs to another organisation's list.
qsizetype categoryIndex(const QJsonArray& categories, const test::RecordedRequest& request)
{
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) return -1;
    for (qsizetype i = 0; i < categories.size(); ++i)
        if (categories[i].toObject().value("id").toInteger() == id) return i;
    return -1;
}

} // namespace

test::Reply DevPublishingApi::createCategory(const test::RecordedRequest& request)
{
    test::Reply refusal;
    QJsonArray* categories = ownCategories(request, refusal);
    if (!categories) return refusal;
    const QString name = request.json().toObject().value("customCategory").toString();
    if (name.trimmed().isEmpty()) return refused(QStringLiteral("分类名称不能为空"));
    // Ids come from one counter for all organisations, while the order is the list's size before
    // the append plus one: the community centre's two categories are followed by one with order 3.
    categories->append(QJsonObject{
        {"id", _nextCategoryId++}, {"customCategory", name}, {"order", int(categories->size()) + 1}});
    return test::envelope();
}

test::Reply DevPublishingApi::renameCategory(const test::RecordedRequest& request)
{
    test::Reply refusal;
    QJsonArray* categories = ownCategories(request, refusal);
    if (!categories) return refusal;
    const qsizetype i = categoryIndex(*categories, request);
    if (i < 0) return notFound(QStringLiteral("分类"));
    // toObject() gives a copy, so the changed object has to be written back into the array; its id
    // and order stay as they were.
    QJsonObject category = (*categories)[i].toObject();
    category.insert("customCategory", request.json().toObject().value("customCategory").toString());
    (*categories)[i] = category;
    return test::envelope();
}

test::Reply DevPublishingApi::deleteCategory(const test::RecordedRequest& request)
{
    test::Reply refusal;
    QJsonArray* categories = ownCategories(request, refusal);
    if (!categories) return refusal;
    const qsizetype i = categoryIndex(*categories, request);
    if (i < 0) return notFound(QStringLiteral("分类"));
    // Later categories move down one index, so an index from categoryIndex holds only until the
    // array changes.
    categories->removeAt(i);
    return test::envelope();
}

} // namespace nestvale::devserver
