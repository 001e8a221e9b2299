/*
 * Serves the content, comment, reaction and help-request routes of the development server from one
 * in-memory set of samples, which the handlers change in place. The constructor renders the sample
 * media into the object store, and install() binds paths to handlers. A typical handler resolves
 * the viewer from the token, parses ids, looks up the record, checks rights and then edits its
 * JSON. A help request moves from publishHelp() through acceptHelp(), addProcessItem(),
 * assignProcessor() and updateProcessItem() to sign(), each step relying on what the earlier ones
 * left. Files must be uploaded to the store before a record may name them.
 */
#include "dev_content_api.h"

#include "dev_api.h"
#include "dev_object_store.h"
#include "sample_media.h"

#include <QJsonDocument>

#include <algorithm>

namespace nestvale::devserver {

using test::businessError;
using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

// Besides the shared 400 and 403 answers.
constexpr int kNotFound = 404;
// Answers a request that is well formed but does not fit the record's present state, such as
// accepting a help twice or signing a task again.
constexpr int kConflict = 409;

// Callers pass just the noun: the ending for "does not exist" is added here, so "内容" becomes
// "内容不存在".
Reply notFound(const QString& what)
{
    return businessError(kNotFound, what + QStringLiteral("不存在"));
}

/// A path parameter that must be a decimal id.
std::optional<qint64> idParam(const RecordedRequest& r, const QString& name)
{
    // Text, overflowing numbers, zero and negative values all give none, which the handlers treat
    // like an id that nothing has.
    bool ok = false;
    const qint64 id = r.params.value(name).toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// Unlike idParam(), this lets zero and negative numbers through. A missing and an unreadable value
// both give none, so the caller cannot tell them apart.
std::optional<qint64> idQuery(const RecordedRequest& r, const QString& name)
{
    bool ok = false;
    const qint64 id = r.queryValue(name).value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The fallback is for a missing or unreadable value; a readable one is moved into the range. With
// pageSize, "abc" gives 20, "500" gives 100 and "0" gives 1.
int intQuery(const RecordedRequest& r, const QString& name, int fallback, int low, int high)
{
    bool ok = false;
    const int value = r.queryValue(name).value_or(QString()).toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

// Numbering starts at 1. The upper bounds of page and size keep their product within an int:
// 100000 times 100 is 10,000,000.
int pageNumberOf(const RecordedRequest& r)
{
    return intQuery(r, QStringLiteral("pageNumber"), 1, 1, 100000);
}

int pageSizeOf(const RecordedRequest& r, int fallback = 20)
{
    return intQuery(r, QStringLiteral("pageSize"), fallback, 1, 100);
}

QString now()
{
    return serverTime(QDateTime::currentDateTimeUtc());
}

// Has to agree with what bytesOf() renders: AVI for a video, PNG for pictures and avatars alike.
QByteArray contentTypeOf(SampleMedia::Kind kind)
{
    return kind == SampleMedia::Kind::Video ? QByteArray("video/x-msvideo") : QByteArray("image/png");
}

QByteArray bytesOf(const SampleMedia& m)
{
    // There is no default case, so a compiler can warn when a new kind is added without a
    // renderer. The empty return below is for values outside the enum.
    switch (m.kind) {
    case SampleMedia::Kind::Picture:
        return samplePicturePng(m.seed);
    case SampleMedia::Kind::Avatar:
        return sampleAvatarPng(m.seed);
    case SampleMedia::Kind::Video:
        return sampleVideoAvi(m.seed);
    }
    return {};
}

} // namespace

// The samples are built from the `accounts` parameter and not from the member, so this does not
// depend on the order in which the members are declared.
DevContentApi::DevContentApi(DevApi& accounts, DevObjectStore& store)
    : _accounts(accounts), _store(store), _samples(ContentSamples::standard(accounts.data()))
{
    // Everything is rendered once, up front, so the sample files are in the store before the first
    // request asks for one.
    for (const SampleMedia& m : _samples.media)
        _store.put(m.key, bytesOf(m), contentTypeOf(m.kind));
}

void DevContentApi::install(test::RestServer& server)
{
    // The route registered last wins: "/contents/:id" before the fixed names beside it.
    route(server, "GET", "/contents/:id", &DevContentApi::detail);
    // If "/contents/:id" were registered after this, "recommendations" would be taken for an id,
    // fail to parse and be answered as missing content.
    route(server, "GET", "/contents/recommendations", &DevContentApi::feed);
    route(server, "GET", "/contents", &DevContentApi::tenantContents);
    route(server, "GET", "/personal/user/contents", &DevContentApi::personalContents);
    route(server, "GET", "/personal/tenant/contents", &DevContentApi::ownTenantContents);
    route(server, "DELETE", "/contents/:id", &DevContentApi::remove);
    route(server, "GET", "/contents/:id/comments", &DevContentApi::comments);
    route(server, "POST", "/contents/:id/comments", &DevContentApi::addComment);
    route(server, "POST", "/contents/:id/like", &DevContentApi::like);
    route(server, "DELETE", "/contents/:id/cancelLike", &DevContentApi::unlike);
    route(server, "POST", "/contents/:id/collect", &DevContentApi::collect);
    route(server, "DELETE", "/contents/:id/cancelCollect", &DevContentApi::uncollect);
    route(server, "POST", "/contents/:id/report", &DevContentApi::report);
    route(server, "POST", "/personal/tenant/contents/:id/block", &DevContentApi::block);
    route(server, "GET", "/content/info/categories/0/children", &DevContentApi::infoCategories);
    route(server, "POST", "/content/infos", &DevContentApi::publish);

    route(server, "GET", "/content/help/categories", &DevContentApi::helpCategories);
    route(server, "POST", "/content/helps", &DevContentApi::publishHelp);
    route(server, "GET", "/content/helps", &DevContentApi::helps);
    route(server, "GET", "/content/helps/:id", &DevContentApi::helpDetail);
    route(server, "POST", "/content/helps/:id/processInstances", &DevContentApi::acceptHelp);
    route(server, "GET", "/content/helps/:id/processInstances", &DevContentApi::processInstances);
    route(server, "GET", "/content/helps/:id/processInstances/:instance/items", &DevContentApi::processItems);
    route(server, "POST", "/content/helps/:id/processInstances/:instance/items",
          &DevContentApi::addProcessItem);
    route(server, "PUT", "/content/helps/:id/processInstances/:instance/items/:item",
          &DevContentApi::updateProcessItem);
    route(server, "POST", "/content/helps/:id/processInstances/:instance/items/:item/processors",
          &DevContentApi::assignProcessor);
    route(server, "GET", "/content/helps/processInstanceItems/:item/signs/items",
          &DevContentApi::signatureTasks);
    route(server, "PUT", "/content/helps/sign/items/:task", &DevContentApi::sign);
    // The processor choice lists the organisation's staff.
    route(server, "GET", "/tenants/:id/staffs", &DevContentApi::staffs);
}

// Wraps a member function as a logged route. The closure holds `this`, so this object has to live
// as long as the server may call its routes.
void DevContentApi::route(test::RestServer& server, const QByteArray& method, const QString& path,
                          Route handler)
{
    routeLogged(server, method, path, _accounts.log,
                [this, handler](const RecordedRequest& r) { return (this->*handler)(r); });
}

// No user means not signed in. The organisation is set when the token is an organisation's and the
// user belongs to it; a token naming an organisation the user is not a member of leaves it unset,
// so the request counts as one from a personal account. Handlers therefore test the user first and
// the organisation second.
DevContentApi::Viewer DevContentApi::viewerOf(const RecordedRequest& request)
{
    TokenClaims claims;
    Viewer viewer;
    viewer.user = _accounts.signedIn(request, &claims);
    if (viewer.user && claims.idType == u"TENANT" && claims.tenantId &&
        _accounts.data().isMember(*viewer.user, *claims.tenantId))
        viewer.tenant = _accounts.data().tenant(*claims.tenantId);
    return viewer;
}

// For handlers that need just the person: whether the account in use is personal or an
// organisation's is dropped here.
std::optional<qint64> DevContentApi::viewerId(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    return v.user ? std::optional<qint64>(v.user->id) : std::nullopt;
}

// --- lists and detail ---------------------------------------------------------------

Reply DevContentApi::feed(const RecordedRequest& request)
{
    // Guests see it too; the app sends no token here, so flags stay false for it.
    FeedQuery query;
    query.recommendations = true;
    query.contentType = request.queryValue("contentType").value_or(QString());
    query.keyword = request.queryValue("keyword").value_or(QString());
    return envelope(_samples.page(query, pageNumberOf(request), pageSizeOf(request), viewerId(request)));
}

Reply DevContentApi::tenantContents(const RecordedRequest& request)
{
    FeedQuery query;
    query.tenantId = idQuery(request, "tenantId");
    // Both parts are required: the organisation's id, and a pubIdType of exactly "TENANT".
    if (!query.tenantId || request.queryValue("pubIdType") != u"TENANT") return badRequest();
    query.customCategoryId = idQuery(request, "customContentCategoryId");
    return envelope(_samples.page(query, pageNumberOf(request), pageSizeOf(request), viewerId(request)));
}

Reply DevContentApi::personalContents(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    FeedQuery query;
    // publish() sets this owner only for posts made from a personal account. What the same person
    // posts for an organisation carries ownerTenantId and belongs to ownTenantContents().
    query.ownerUserId = v.user->id;
    query.contentType = request.queryValue("contentType").value_or(QString());
    return envelope(_samples.page(query, pageNumberOf(request), pageSizeOf(request), v.user->id));
}

Reply DevContentApi::ownTenantContents(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    if (!v.tenant) return forbidden(QStringLiteral("当前账户不是服务号"));
    FeedQuery query;
    query.ownerTenantId = v.tenant->id();
    // Anything but the exact text "true", a missing parameter included, asks for the ordinary
    // contents.
    query.privateCases = request.queryValue("privateCase") == u"true";
    query.keyword = request.queryValue("keyword").value_or(QString());
    return envelope(_samples.page(query, pageNumberOf(request), pageSizeOf(request), v.user->id));
}

Reply DevContentApi::detail(const RecordedRequest& request)
{
    const auto id = idParam(request, "id");
    SampleContent* c = id ? _samples.content(*id) : nullptr;
    // Blocked content gets the same answer as content that does not exist, so the caller cannot
    // tell the two cases apart.
    if (!c || c->blocked) return notFound(QStringLiteral("内容"));
    // Raised before the answer is built, so itemFor() already works from the new number: 12
    // becomes 13, and a record without a count starts at 1. Repeated reads by one viewer each
    // count.
    c->record.insert("viewCount", c->record.value("viewCount").toInteger() + 1);
    return envelope(_samples.itemFor(*c, viewerId(request)));
}

Reply DevContentApi::remove(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const auto id = idParam(request, "id");
    SampleContent* c = id ? _samples.content(*id) : nullptr;
    if (!c) return notFound(QStringLiteral("内容"));
    // Ownership follows the account in use. As an organisation, the viewer may delete what that
    // organisation posted; as a person, what they posted under their own name. A member who wants
    // to delete the organisation's post has to switch to its account first.
    const bool mine =
        v.tenant ? c->ownerTenantId == v.tenant->id() : (c->ownerUserId == v.user->id && !c->ownerTenantId);
    if (!mine) return forbidden(QStringLiteral("只能删除自己发布的内容"));
    // The conditions compare with the parsed id and not with `c`, which points into the list being
    // shrunk and must not be used from here on. The comments go too, so none is left that names
    // missing content.
    _samples.contents.removeIf([&](const SampleContent& s) { return s.id() == *id; });
    _samples.comments.removeIf([&](const SampleComment& s) { return s.contentId() == *id; });
    return envelope();
}

// --- comments and reactions ---------------------------------------------------------

Reply DevContentApi::comments(const RecordedRequest& request)
{
    const auto id = idParam(request, "id");
    if (!id || !_samples.content(*id)) return notFound(QStringLiteral("内容"));
    const std::optional<qint64> root = idQuery(request, "rootCommentId");
    QList<QJsonObject> thread;
    for (const SampleComment& c : _samples.comments) {
        // Without a requested root this compares none with none and so picks the top-level
        // comments; with one it picks the replies of that thread. The root comment itself is not
        // among its replies.
        if (c.contentId() == *id && c.rootId() == root) thread.append(c.record);
    }
    // Top-level comments newest first; a thread's replies in the order written.
    if (!root) std::reverse(thread.begin(), thread.end());
    const int size = pageSizeOf(request);
    const int page = pageNumberOf(request);
    QJsonArray records;
    // With 45 comments and a size of 20, page 3 covers the indices 40 to 44. Page 4 would start at
    // 60, so the loop does not run and the answer is an empty page that still gives the total of
    // 45.
    for (int i = (page - 1) * size; i < qMin(int(thread.size()), page * size); ++i)
        records.append(thread.at(i));
    return envelope(test::pageOf(records, page, size, int(thread.size())));
}

Reply DevContentApi::addComment(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const auto id = idParam(request, "id");
    SampleContent* content = id ? _samples.content(*id) : nullptr;
    if (!content) return notFound(QStringLiteral("内容"));
    const QJsonObject body = request.json().toObject();
    const QString text = body.value("content").toString().trimmed();
    if (text.isEmpty()) return badRequest(QStringLiteral("评论内容不能为空"));
    // The size counts UTF-16 units, so an emoji outside the basic plane takes two of the 500.
    if (text.size() > 500) return badRequest(QStringLiteral("评论不能超过500字"));

    const QString time = now();
    QJsonObject comment{{"id", _samples.nextId()},
                        {"createTime", time},
                        {"updateTime", time},
                        {"contentId", *id},
                        {"contentType", content->contentType()},
                        {"pubId", _samples.pubIdOf(*v.user, v.tenant)},
                        {"content", text},
                        {"likeCount", 0},
                        {"blocked", false},
                        {"deleted", false}};
    const QJsonValue replied = body.value("repliedCommentId");
    // A missing or null id means a top-level comment. Any other value must be the number of a
    // comment on this same content; a string such as "12" is answered as not found and is not
    // turned into a top-level comment.
    if (!replied.isUndefined() && !replied.isNull()) {
        SampleComment* answered = replied.isDouble() ? _samples.comment(replied.toInteger()) : nullptr;
        if (!answered || answered->contentId() != *id) return notFound(QStringLiteral("回复的评论"));
        // Threads are one level deep. An answer to reply 31 in the thread of comment 30 gets 30 as
        // its root and 31 as the comment replied to.
        const qint64 rootId = answered->rootId().value_or(answered->id());
        comment.insert("rootCommentId", rootId);
        comment.insert("repliedCommentId", answered->id());
        // This is a copy taken now: later changes to the answered comment do not show in it. If
        // that comment is a reply, its own copy of what it answered comes along inside.
        comment.insert("repliedComment", answered->record);
        comment.insert("isRoot", false);
        if (SampleComment* root = _samples.comment(rootId))
            root->record.insert("replyCount", root->record.value("replyCount").toInteger() + 1);
    } else {
        comment.insert("isRoot", true);
        comment.insert("replyCount", 0);
    }
    // Appended after the last use of `answered` and `root`: both point at stored comments, and a
    // growing list may move its elements.
    _samples.comments.append(SampleComment{comment});
    // Counts replies as well as top-level comments, while replyCount on a root counts just its own
    // thread.
    content->record.insert("commentCount", content->record.value("commentCount").toInteger() + 1);
    return envelope();
}

// Shared by the four like and favourite routes: `set` chooses which set of user ids changes and
// `on` whether the viewer is put in or taken out. The person's id is stored even when an
// organisation account is in use, so switching accounts does not give a second like.
Reply DevContentApi::react(const RecordedRequest& request, QSet<qint64> SampleContent::*set, bool on)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const auto id = idParam(request, "id");
    SampleContent* c = id ? _samples.content(*id) : nullptr;
    if (!c || c->blocked) return notFound(QStringLiteral("内容"));
    // Repeating a like or favourite changes nothing, as a second tap on a stale page would.
    if (on)
        (c->*set).insert(v.user->id);
    else
        (c->*set).remove(v.user->id);
    return envelope();
}

Reply DevContentApi::like(const RecordedRequest& request)
{
    return react(request, &SampleContent::likedBy, true);
}

Reply DevContentApi::unlike(const RecordedRequest& request)
{
    return react(request, &SampleContent::likedBy, false);
}

Reply DevContentApi::collect(const RecordedRequest& request)
{
    return react(request, &SampleContent::favoritedBy, true);
}

Reply DevContentApi::uncollect(const RecordedRequest& request)
{
    return react(request, &SampleContent::favoritedBy, false);
}

// Checks the report and answers with success, but stores nothing: the content stays as it was, for
// the reporter too.
Reply DevContentApi::report(const RecordedRequest& request)
{
    if (!viewerOf(request).user) return DevApi::unauthorized();
    const auto id = idParam(request, "id");
    if (!id || !_samples.content(*id)) return notFound(QStringLiteral("内容"));
    if (request.json().toObject().value("type").toString().isEmpty())
        return badRequest(QStringLiteral("请选择举报类型"));
    return envelope();
}

Reply DevContentApi::block(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    if (!v.tenant) return forbidden(QStringLiteral("当前账户不是服务号"));
    const auto id = idParam(request, "id");
    SampleContent* c = id ? _samples.content(*id) : nullptr;
    if (!c) return notFound(QStringLiteral("内容"));
    // The record stays in the list. From now on detail() and react() answer as if it were gone,
    // while remove() can still find and delete it.
    c->blocked = true;
    return envelope();
}

Reply DevContentApi::infoCategories(const RecordedRequest&)
{
    return envelope(_samples.infoCategories);
}

// --- publishing ---------------------------------------------------------------------

std::optional<QJsonArray> DevContentApi::storedResources(const QJsonValue& entries, bool withCover) const
{
    // None and an empty array mean different things to the callers. A missing list gives an empty
    // array and is accepted, but a single path that is empty or not in the store makes the whole
    // result none, so no record is created with part of its files.
    QJsonArray out;
    for (const QJsonValue& v : entries.toArray()) {
        const QJsonObject e = v.toObject();
        const QString path = e.value("path").toString();
        if (path.isEmpty() || !_store.has(path)) return std::nullopt;
        // An entry without a type counts as a plain file. The uuid is the name up to its first
        // dot, so "ab12.tar.gz" gives "ab12".
        QJsonObject r{{"type", e.value("resourceType").toString(QStringLiteral("FILE"))},
                      {"uri", path},
                      {"uuid", e.value("name").toString().section(u'.', 0, 0)}};
        if (withCover) r.insert("isCoverImage", e.value("isCoverImage").toBool());
        out.append(r);
    }
    return out;
}

Reply DevContentApi::publish(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QString title = body.value("title").toString().trimmed();
    const QString text = body.value("content").toString();
    // One of the two is enough. Blanks alone do not count as text, although the text is stored
    // untrimmed, while the title is trimmed.
    if (title.isEmpty() && text.trimmed().isEmpty())
        return badRequest(QStringLiteral("标题和内容不能都为空"));
    const std::optional<QJsonArray> resources = storedResources(body.value("resources"), true);
    if (!resources) return badRequest(QStringLiteral("资源文件不存在，请重新上传"));
    // A value that is not a JSON boolean, such as the string "true", counts as false here.
    const bool privateCase = body.value("privateCase").toBool(false);
    if (privateCase && !v.tenant) return forbidden(QStringLiteral("只有服务号可以发布个案"));

    const QString time = now();
    QJsonObject record{{"id", _samples.nextId()},
                       {"createTime", time},
                       {"updateTime", time},
                       {"title", title},
                       {"content", text},
                       {"contentType", "INFO"},
                       {"pubId", _samples.pubIdOf(*v.user, v.tenant)},
                       {"resources", *resources},
                       {"status", "PUBLISHED"},
                       {"viewCount", 0},
                       {"likeCount", 0},
                       {"collectCount", 0},
                       {"commentCount", 0},
                       {"shareCount", 0},
                       {"pubIp", "127.0.0.1"},
                       {"pubTime", time}};
    if (body.value("contentInfoType").toString() == u"VIDEO") record.insert("subtype", "VIDEO");
    // Translates the category's code into its id. Unlike in publishHelp(), a code that matches
    // nothing is not refused; the record then simply has no categoryId.
    for (const QJsonValue& c : _samples.infoCategories) {
        if (c.toObject().value("code") == body.value("categoryCode"))
            record.insert("categoryId", c.toObject().value("id"));
    }
    SampleContent item;
    item.record = record;
    item.privateCase = privateCase;
    // Exactly one of the two owners is set. The lists and the ownership check in remove() depend
    // on that to keep a person's posts apart from an organisation's.
    if (v.tenant)
        item.ownerTenantId = v.tenant->id();
    else
        item.ownerUserId = v.user->id;
    if (body.value("customContentCategoryId").isDouble())
        item.customCategoryId = body.value("customContentCategoryId").toInteger();
    // New content goes to the front of the list, as the items made by publishHelp() do.
    _samples.contents.prepend(item);
    return envelope();
}

// --- help requests ------------------------------------------------------------------

Reply DevContentApi::helpCategories(const RecordedRequest&)
{
    return envelope(_samples.helpCategories);
}

QJsonObject DevContentApi::helpListEntry(const SampleHelp& help) const
{
    // Copies a fixed choice of fields, so a list row is smaller than the full record helpDetail()
    // gives. Inserting an undefined value into a QJsonObject leaves the key out, so a field the
    // record lacks is missing from the row as well, not null.
    QJsonObject entry;
    for (const char* key : {"id", "createTime", "updateTime", "content", "categoryCode", "pubUser",
                            "pubUserContact", "contactDetailAddress", "pubAdCode", "pubType", "contentId",
                            "status", "stage", "blocked", "resources"})
        entry.insert(QLatin1String(key), help.record.value(QLatin1String(key)));
    return entry;
}

Reply DevContentApi::publishHelp(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QString text = body.value("content").toString().trimmed();
    if (text.isEmpty()) return badRequest(QStringLiteral("求助内容不能为空"));
    bool knownCategory = false;
    // The code must match a known category, because the record keeps the code itself and not an id
    // looked up from it.
    for (const QJsonValue& c : _samples.helpCategories)
        knownCategory |= c.toObject().value("code") == body.value("categoryCode");
    if (!knownCategory) return badRequest(QStringLiteral("请选择求助分类"));
    const std::optional<QJsonArray> resources = storedResources(body.value("resources"), false);
    if (!resources) return badRequest(QStringLiteral("资源文件不存在，请重新上传"));

    SampleHelp help;
    help.publisherId = v.user->id;
    for (const QJsonValue& t : body.value("designatedTenants").toArray()) {
        bool ok = false;
        // Organisation ids are expected as strings: "42" is read, while the JSON number 42 gives
        // an empty string and refuses the request. That happens before an id is drawn or anything
        // is stored, so a refusal leaves no half-made help behind.
        const qint64 tenantId = t.toString().toLongLong(&ok);
        if (!ok) return badRequest(QStringLiteral("指定的服务号无效"));
        help.designatedTenants.append(tenantId);
    }
    const QString time = now();
    // Both ids are drawn first because the two records name each other: the help holds contentId,
    // and the content item holds helpId.
    const qint64 helpId = _samples.nextId();
    const qint64 contentId = _samples.nextId();
    // No organisation is passed, so a help request is published in the person's name even when an
    // organisation account is in use. The content item below gets the same owner.
    const QJsonObject pub = _samples.pubIdOf(*v.user);
    help.record = QJsonObject{{"id", helpId},
                              {"createTime", time},
                              {"updateTime", time},
                              {"content", text},
                              {"pubUser", pub},
                              {"pubUserContact", body.value("pubUserContact").toString()},
                              {"pubAdCode", body.value("pubAdCode").toString()},
                              {"pubType", help.designatedTenants.isEmpty() ? "PUBLIC" : "DESIGNATED"},
                              {"categoryCode", body.value("categoryCode")},
                              {"status", "PUBLISHED"},
                              {"stage", "PENDING"},
                              {"resources", *resources},
                              {"contentId", contentId},
                              {"blocked", false}};
    // Address parts that the body leaves out are stored as empty strings, so these keys are
    // present in each new help.
    for (const char* key :
         {"contactAddrContinent", "contactAddrCountry", "contactAddrProvince", "contactAddrCity",
          "contactAddrDistrict", "contactAddrCommunity", "contactDetailAddress"})
        help.record.insert(QLatin1String(key), body.value(QLatin1String(key)).toString());
    _samples.helps.prepend(help);

    // Works on a copy: the first picture is marked as the cover for the content item, while the
    // help's own resources stay without the mark.
    QJsonArray cover = *resources;
    if (!cover.isEmpty()) {
        QJsonObject first = cover.at(0).toObject();
        first.insert("isCoverImage", true);
        cover.replace(0, first);
    }
    SampleContent item;
    item.ownerUserId = v.user->id;
    // The public side of the help, as it appears among the contents. Its title is the first 20
    // characters of the text, and both helpId and actualContentId lead back to the help.
    item.record = QJsonObject{{"id", contentId},        {"createTime", time}, {"updateTime", time},
                              {"title", text.left(20)}, {"content", text},    {"contentType", "HELP"},
                              {"pubId", pub},           {"resources", cover}, {"status", "PUBLISHED"},
                              {"viewCount", 0},         {"likeCount", 0},     {"collectCount", 0},
                              {"commentCount", 0},      {"shareCount", 0},    {"pubIp", "127.0.0.1"},
                              {"pubTime", time},        {"helpId", helpId},   {"actualContentId", helpId}};
    _samples.contents.prepend(item);
    return envelope();
}

Reply DevContentApi::helpDetail(const RecordedRequest& request)
{
    const auto id = idParam(request, "id");
    const SampleHelp* help = id ? _samples.help(*id) : nullptr;
    if (!help) return notFound(QStringLiteral("求助"));
    return envelope(help->record);
}

Reply DevContentApi::helps(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    if (!v.tenant) return forbidden(QStringLiteral("当前账户不是服务号"));
    const QString role = request.queryValue("userRole").value_or(QString());
    const QString stage = request.queryValue("stage").value_or(QString());
    if (role != u"CANDIDATE" && role != u"PROCESSOR") return badRequest();
    QJsonArray out;
    for (const SampleHelp& help : _samples.helps) {
        // True when this organisation already has a process instance for the help. Instances of
        // other organisations do not count, since several may work on the same help.
        bool handling = false;
        for (const SampleProcessInstance& i : _samples.instances)
            handling |= i.helpId() == help.id() && i.tenantId == v.tenant->id();
        const QString helpStage = help.record.value("stage").toString();
        // A candidate sees what it could still accept: open to everyone or designated to it, not
        // yet taken by it, and not finished; `stage` has no effect here. If a help is designated
        // to 7 and 9 and 7 accepts it, 7 finds it as PROCESSOR while 9 still finds it as
        // CANDIDATE.
        if (role == u"CANDIDATE") {
            const bool offered =
                help.designatedTenants.isEmpty() || help.designatedTenants.contains(v.tenant->id());
            if (offered && !handling && helpStage != u"FINISHED") out.append(helpListEntry(help));
        } else if (handling && (stage.isEmpty() || helpStage == stage)) {
            out.append(helpListEntry(help));
        }
    }
    return envelope(out);
}

Reply DevContentApi::acceptHelp(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    if (!v.tenant) return forbidden(QStringLiteral("当前账户不是服务号"));
    const auto id = idParam(request, "id");
    SampleHelp* help = id ? _samples.help(*id) : nullptr;
    if (!help) return notFound(QStringLiteral("求助"));
    // Each organisation may hold one instance per help, so a second attempt is a conflict, but
    // another organisation's instance does not stand in the way.
    for (const SampleProcessInstance& i : _samples.instances) {
        if (i.helpId() == *id && i.tenantId == v.tenant->id())
            return businessError(kConflict, QStringLiteral("已接受该求助"));
    }
    if (help->record.value("stage").toString() == u"FINISHED")
        return businessError(kConflict, QStringLiteral("该求助已完成"));
    const QString time = now();
    SampleProcessInstance instance;
    instance.tenantId = v.tenant->id();
    instance.record = QJsonObject{{"id", _samples.nextId()},
                                  {"createTime", time},
                                  {"updateTime", time},
                                  {"contentId", help->contentId()},
                                  {"helpId", *id},
                                  {"pubUserId", help->publisherId},
                                  {"responseTenantId", v.tenant->id()},
                                  {"responseUserId", v.user->id},
                                  {"stage", "IN_PROGRESS"},
                                  {"status", "ACCEPTED"}};
    // The instance ties this organisation to the help; adding, changing and assigning records
    // later compare the viewer's organisation with its tenantId.
    _samples.instances.append(instance);
    // Leaves PENDING with the first acceptance. A further organisation writes the same value
    // again, and a finished help does not get here, so the stage does not move backwards.
    help->record.insert("stage", "IN_PROGRESS");
    return envelope();
}

Reply DevContentApi::processInstances(const RecordedRequest& request)
{
    if (!viewerOf(request).user) return DevApi::unauthorized();
    const auto id = idParam(request, "id");
    if (!id || !_samples.help(*id)) return notFound(QStringLiteral("求助"));
    QJsonArray out;
    for (const SampleProcessInstance& i : _samples.instances)
        if (i.helpId() == *id) out.append(i.record);
    // Everything goes on one page. The minimum of 1 keeps the page size from being zero when
    // nobody has accepted yet.
    return envelope(test::pageOf(out, 1, qMax(1, int(out.size()))));
}

Reply DevContentApi::processItems(const RecordedRequest& request)
{
    if (!viewerOf(request).user) return DevApi::unauthorized();
    const QString role = request.queryValue("userRole").value_or(QString());
    // The role has to be one of these two, but it does not change the answer: both get the same
    // records.
    if (role != u"PUBLISHER" && role != u"PROCESSOR") return badRequest();
    const auto instanceId = idParam(request, "instance");
    const SampleProcessInstance* instance = instanceId ? _samples.instance(*instanceId) : nullptr;
    // The instance must belong to the help named in the path. An unreadable help id gives none,
    // which equals no number, so it ends here too.
    if (!instance || instance->helpId() != idParam(request, "id"))
        return notFound(QStringLiteral("处理实例"));
    QJsonArray out;
    for (const SampleProcessItem& item : _samples.processItems)
        if (item.instanceId() == *instanceId) out.append(item.record);
    return envelope(out);
}

Reply DevContentApi::addProcessItem(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const auto instanceId = idParam(request, "instance");
    SampleProcessInstance* instance = instanceId ? _samples.instance(*instanceId) : nullptr;
    if (!instance || instance->helpId() != idParam(request, "id"))
        return notFound(QStringLiteral("处理实例"));
    // Being signed in is not enough: the request must come from the account of the organisation
    // that accepted, and a member using a personal account is refused.
    if (!v.tenant || v.tenant->id() != instance->tenantId)
        return forbidden(QStringLiteral("只有处理该求助的服务号可以添加记录"));
    const QJsonObject body = request.json().toObject();
    const QString type = body.value("type").toString();
    if (type != u"NORMAL" && type != u"FINISH") return badRequest();
    const std::optional<QJsonArray> resources = storedResources(body.value("resources"), false);
    if (!resources) return badRequest(QStringLiteral("资源文件不存在，请重新上传"));

    const QString time = now();
    const qint64 itemId = _samples.nextId();
    _samples.processItems.append(SampleProcessItem{QJsonObject{{"id", itemId},
                                                               {"createTime", time},
                                                               {"updateTime", time},
                                                               {"creatorId", v.user->id},
                                                               {"type", type},
                                                               // A new record waits for its processor.
                                                               {"status", "INIT"},
                                                               {"signed", false},
                                                               {"content", body.value("content").toString()},
                                                               {"resources", *resources},
                                                               {"helpId", instance->helpId()},
                                                               {"helpProcessInstanceId", instance->id()}}});
    // A closing record ends the work at once, before anyone signs: acceptHelp() refuses the help
    // from now on and helps() stops offering it to candidates. The one signature asked for is the
    // publisher's.
    if (type == u"FINISH") {
        // The closing record waits for the publisher's signature.
        instance->record.insert("stage", "FINISHED");
        SampleHelp* help = _samples.help(instance->helpId());
        if (help) {
            help->record.insert("stage", "FINISHED");
            addSignatureTask(*help, *instance, itemId);
        }
    }
    return envelope();
}

void DevContentApi::addSignatureTask(const SampleHelp& help, const SampleProcessInstance& instance,
                                     qint64 itemId, const QString& role, std::optional<qint64> signer)
{
    // Without a `signer` the task goes to the help's publisher. Two ids are drawn for each task,
    // the first for the task itself, which is the one sign() looks up, and the second for
    // helpSignatureId.
    _samples.signatureTasks.append(SampleSignatureTask{QJsonObject{{"id", _samples.nextId()},
                                                                   {"signIdType", role},
                                                                   {"signUserId", signer.value_or(help.publisherId)},
                                                                   {"signed", false},
                                                                   {"helpId", help.id()},
                                                                   {"helpProcessInstanceId", instance.id()},
                                                                   {"helpProcessInstanceItemId", itemId},
                                                                   {"helpSignatureId", _samples.nextId()},
                                                                   {"signUserIdType", "USER"},
                                                                   {"signUserRoleIds", QJsonArray{}}}});
}

// Finds the record named by the path for the handlers that change one. On failure it returns null
// and fills `refusal` with the answer to send; on success `refusal` is left alone. The sign-in is
// checked first, then the path, then the organisation.
SampleProcessItem* DevContentApi::ownItem(const RecordedRequest& request, Reply* refusal)
{
    const Viewer v = viewerOf(request);
    if (!v.user) {
        *refusal = DevApi::unauthorized();
        return nullptr;
    }
    const auto instanceId = idParam(request, "instance");
    const auto itemId = idParam(request, "item");
    const SampleProcessInstance* instance = instanceId ? _samples.instance(*instanceId) : nullptr;
    SampleProcessItem* item = itemId ? _samples.processItem(*itemId) : nullptr;
    // The three ids in the path must fit together: the record in the instance, and the instance in
    // the help. An existing record under the wrong help or instance is answered as not found.
    if (!instance || !item || instance->helpId() != idParam(request, "id") ||
        item->instanceId() != *instanceId) {
        *refusal = notFound(QStringLiteral("处理记录"));
        return nullptr;
    }
    if (!v.tenant || v.tenant->id() != instance->tenantId) {
        *refusal = forbidden(QStringLiteral("只有处理该求助的服务号可以修改记录"));
        return nullptr;
    }
    return item;
}

// Moves a record from INIT to IN_PROGRESS, which needs a processor, and from there to ACCEPTED,
// which needs a written text; COMPLETED is set by sign() and cannot be requested here. All checks
// come before the first change, so a refused request leaves the record as it was.
Reply DevContentApi::updateProcessItem(const RecordedRequest& request)
{
    Reply refusal;
    SampleProcessItem* item = ownItem(request, &refusal);
    if (!item) return refusal;
    const QJsonObject body = request.json().toObject();
    const QString status = body.value("toStatus").toString();
    // The client moves a record on by one step only: it is started, then
    // completed; signing completes it for good.
    if (status != u"IN_PROGRESS" && status != u"ACCEPTED") return badRequest(QStringLiteral("无效的处理状态"));
    const QString current = item->record.value("status").toString();
    if (status == u"IN_PROGRESS" && current != u"INIT")
        return businessError(kConflict, QStringLiteral("该记录已开始处理"));
    // Reached from INIT, the answer asks to start first. From ACCEPTED or COMPLETED it says that
    // the record is already completed.
    if (status == u"ACCEPTED" && current != u"IN_PROGRESS")
        return businessError(kConflict, current == u"INIT" ? QStringLiteral("请先开始处理")
                                                           : QStringLiteral("该记录已完成处理"));
    if (status == u"IN_PROGRESS" && !item->record.contains("processorId"))
        return businessError(kConflict, QStringLiteral("请先分配处理人"));
    if (status == u"ACCEPTED" && body.value("content").toString().trimmed().isEmpty())
        return businessError(kConflict, QStringLiteral("请填写处理记录"));
    item->record.insert("status", status);
    // A body without "content" keeps the earlier text. One that has it replaces the text, and when
    // starting a record that may even be an empty string.
    if (body.contains("content")) item->record.insert("content", body.value("content").toString().trimmed());
    item->record.insert("updateTime", now());
    if (status == u"ACCEPTED") {
        // A completed record is signed by its processor and by the publisher.
        SampleProcessInstance* instance = _samples.instance(item->instanceId());
        SampleHelp* help = instance ? _samples.help(instance->helpId()) : nullptr;
        // Keeps a record from being given signature tasks twice. A FINISH record got its publisher
        // task in addProcessItem(), so it gets none here, and its processor is not asked to sign.
        bool asked = false;
        for (const SampleSignatureTask& t : _samples.signatureTasks)
            asked |= t.itemId() == item->id();
        if (help && instance && !asked) {
            // If the processor is also the help's publisher, that person gets two tasks and has to
            // sign both before the record is completed.
            addSignatureTask(*help, *instance, item->id(), QStringLiteral("PROCESSOR"),
                             item->record.value("processorId").toInteger());
            addSignatureTask(*help, *instance, item->id());
        }
    }
    return envelope();
}

Reply DevContentApi::assignProcessor(const RecordedRequest& request)
{
    Reply refusal;
    SampleProcessItem* item = ownItem(request, &refusal);
    if (!item) return refusal;
    const QJsonValue processor = request.json().toObject().value("processorId");
    // The id must be a JSON number; a string is answered like an unknown user.
    const SampleUser* user = processor.isDouble() ? _accounts.data().user(processor.toInteger()) : nullptr;
    if (!user) return badRequest(QStringLiteral("处理人不存在"));
    const SampleProcessInstance* instance = _samples.instance(item->instanceId());
    // Membership is checked against the organisation that handles the help, as stored in the
    // instance.
    if (!instance || !_accounts.data().isMember(*user, instance->tenantId))
        return businessError(kConflict, QStringLiteral("处理人不是本服务号的员工"));
    // The processor can be set and replaced until work starts, then stays fixed.
    // updateProcessItem() relies on that: it requires a processor for the start and later sends
    // the signature task to the same person.
    if (item->record.value("status").toString() != u"INIT")
        return businessError(kConflict, QStringLiteral("该记录已开始处理，不能更换处理人"));
    item->record.insert("processorId", user->id);
    return envelope();
}

Reply DevContentApi::signatureTasks(const RecordedRequest& request)
{
    const auto viewer = viewerId(request);
    if (!viewer) return DevApi::unauthorized();
    const auto itemId = idParam(request, "item");
    if (!itemId || !_samples.processItem(*itemId)) return notFound(QStringLiteral("处理记录"));
    QJsonArray out;
    for (const SampleSignatureTask& t : _samples.signatureTasks) {
        if (t.itemId() != *itemId) continue;
        // "mine" depends on who asks, so it is added to a copy and the stored task stays free of
        // it.
        QJsonObject record = t.record;
        record.insert("mine", record.value("signUserId").toInteger() == *viewer);
        out.append(record);
    }
    return envelope(out);
}

Reply DevContentApi::sign(const RecordedRequest& request)
{
    const auto viewer = viewerId(request);
    if (!viewer) return DevApi::unauthorized();
    const auto taskId = idParam(request, "task");
    SampleSignatureTask* task = taskId ? _samples.signatureTask(*taskId) : nullptr;
    if (!task) return notFound(QStringLiteral("签字任务"));
    if (task->record.value("signUserId").toInteger() != *viewer)
        return forbidden(QStringLiteral("这不是您的签字任务"));
    if (task->record.value("signed").toBool()) return businessError(kConflict, QStringLiteral("已签字"));
    // Decoding is strict: one character outside the Base64 alphabet fails the whole text, so a
    // "data:image/png;base64," prefix is refused. What was decoded must then start with the
    // eight-byte PNG signature; the rest of the picture is not examined.
    const auto decoded =
        QByteArray::fromBase64Encoding(request.json().toObject().value("signContent").toString().toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith("\x89PNG\r\n\x1a\n"))
        return badRequest(QStringLiteral("签名图片无效"));

    // Named after the task, so each signature has its own file. A task that is already signed was
    // turned away above, so its picture is not overwritten.
    const QString path = QStringLiteral("/signatures/%1.png").arg(*taskId);
    _store.put(path, decoded.decoded, "image/png");
    task->record.insert("signed", true);
    task->record.insert("signResource", QJsonObject{{"type", "IMAGE"}, {"uri", path}});
    task->record.insert("signTime", now());
    // Looks at all tasks of the same record, including the one just marked, which is why the mark
    // is set before this loop. When the processor has signed and the publisher has not, the result
    // is false and the record is left alone.
    bool allSigned = true;
    for (const SampleSignatureTask& t : _samples.signatureTasks)
        if (t.itemId() == task->itemId()) allSigned &= t.record.value("signed").toBool();
    if (SampleProcessItem* item = _samples.processItem(task->itemId()); item && allSigned) {
        item->record.insert("signed", true);
        // Signed by everyone, a completed record is done; the signed finish record ends the help.
        if (item->record.value("status").toString() == u"ACCEPTED") item->record.insert("status", "COMPLETED");
        // For a record made by addProcessItem() both stages were already set when it was added, so
        // these writes change nothing there.
        if (item->record.value("type").toString() == u"FINISH") {
            if (SampleProcessInstance* instance = _samples.instance(item->instanceId())) {
                instance->record.insert("stage", "FINISHED");
                if (SampleHelp* help = _samples.help(instance->helpId())) help->record.insert("stage", "FINISHED");
            }
        }
    }
    return envelope();
}

QJsonArray DevContentApi::staffOf(qint64 tenantId) const
{
    // A staff record's id is its own, not the user's.
    constexpr qint64 kFirstStaffRecordId = 1790000000000050001;
    QJsonArray out;
    const QList<SampleUser>& users = _accounts.data().users();
    // The index gives each row its id: the user at position 2 gets the first id plus 2, ending in
    // 50003. The ids therefore stay the same as long as the order of the sample users does.
    for (qsizetype i = 0; i < users.size(); ++i) {
        const SampleUser& u = users[i];
        for (const Membership& m : u.memberships) {
            if (m.tenantId != tenantId) continue;
            const QJsonArray roles = m.role.value("roles").toArray();
            // An OWNER entry among the roles decides idType. Otherwise the membership's own idType
            // is used, or STAFF when it has none.
            const bool owner = std::any_of(roles.begin(), roles.end(), [](const QJsonValue& r) {
                return r.toObject().value("code").toString() == u"OWNER";
            });
            QJsonObject staff{{"id", kFirstStaffRecordId + i},
                              {"tenantId", tenantId},
                              {"userId", u.id},
                              {"enabled", true},
                              {"nickname", u.nickname},
                              {"idType", owner ? QStringLiteral("OWNER") : m.role.value("idType").toString("STAFF")},
                              {"userRoles", roles},
                              {"positions", QJsonArray{}}};
            if (u.avatarUri) staff.insert("avatarUri", *u.avatarUri);
            out.append(staff);
        }
    }
    return out;
}

Reply DevContentApi::staffs(const RecordedRequest& request)
{
    const Viewer v = viewerOf(request);
    if (!v.user) return DevApi::unauthorized();
    const auto tenantId = idParam(request, "id");
    if (!tenantId || !_accounts.data().tenant(*tenantId)) return notFound(QStringLiteral("服务号"));
    // The account in use must be this very organisation's. Belonging to it is not enough while
    // signed in with a personal account or for another organisation.
    if (!v.tenant || v.tenant->id() != *tenantId) return forbidden(QStringLiteral("只有本服务号可以查看员工"));
    const QJsonArray out = staffOf(*tenantId);
    // The choice wants every member: no paging.
    return envelope(test::pageOf(out, 1, qMax(1, int(out.size()))));
}

} // namespace nestvale::devserver
