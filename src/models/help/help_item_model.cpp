/*
 * Reads the short form of a help request, and its publisher, for lists. HelpItemModel::fromJson
 * hands the nested publisher object to PubUser::fromJson, which keeps only the user id. Both read
 * more keys than they store, so those values are checked although the structs have no place for
 * them.
 */
#include "help_item_model.h"

#include "models/request/resource_put_request.h"
#include "models/support/json_reader.h"

namespace nestvale {

PubUser PubUser::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("PubUser"));
    PubUser p;
    // Stays unset when absent, so a missing user is distinct from id 0.
    p.userId = r.optInt(QStringLiteral("userId"));
    r.optString(QStringLiteral("idType"));
    r.optString(QStringLiteral("userNickname"));
    r.optString(QStringLiteral("userAvatarUri"));
    r.optInt(QStringLiteral("tenantId"));
    r.optString(QStringLiteral("tenantName"));
    return p;
}

HelpItemModel HelpItemModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("HelpItemModel"));
    HelpItemModel h;
    h.id = r.requiredInt(QStringLiteral("id"));
    h.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    r.requiredDateTime(QStringLiteral("updateTime"));
    h.content = r.stringOr(QStringLiteral("content"), QStringLiteral("无内容"));
    h.categoryCode = r.stringOr(QStringLiteral("categoryCode"), QString());
    // Without a publisher object the field stays unset, and the rest of the request is still read.
    if (const auto pub = r.optObject(QStringLiteral("pubUser"))) h.pubUser = PubUser::fromJson(*pub);
    h.pubUserContact = r.stringOr(QStringLiteral("pubUserContact"), QStringLiteral("无联系方式"));
    h.contactDetailAddress = r.stringOr(QStringLiteral("contactDetailAddress"), QStringLiteral("无地址"));
    r.optString(QStringLiteral("pubAdCode"));
    r.optString(QStringLiteral("pubType"));
    // Optional here, so a request without a content id still loads; code that opens the detail
    // page through it must test for a value.
    h.contentId = r.optInt(QStringLiteral("contentId"));
    r.optString(QStringLiteral("status"));
    r.optString(QStringLiteral("stage"));
    r.optBool(QStringLiteral("blocked"));
    // The list is thrown away, but its entries still pass through ResourcePutRequest::fromJson,
    // and an exception from there would abort the whole item.
    r.listOf<ResourcePutRequest>(QStringLiteral("resources"), &ResourcePutRequest::fromJson);
    return h;
}

} // namespace nestvale
