/*
 * Answers a signed-in user's requests about their profile, organisation, certifications, positions
 * and block list, out of memory. install() ties each path to a member function, and serve() wraps
 * that function for logging. Apart from the avatar pictures, a handler first finds the caller
 * through signedIn() or refuseUnlessMember(), then checks the input, then reads or edits the data
 * and answers with an envelope or an error reply. Accounts and organisations are shared with
 * DevApi, so an edit here shows wherever that data is read; blocks, applications and positions
 * belong to this object and are seeded anew by its constructor.
 */
#include "dev_user_api.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace nestvale::devserver {

using test::businessError;
using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

// The sample data's users and organisations.
constexpr qint64 kDemoUserId = 1790000000000000001;
constexpr qint64 kPendingDeletionUserId = 1790000000000000002;
constexpr qint64 kCommunityCentreId = 1790000000000000101;
constexpr qint64 kVolunteerGroupId = 1790000000000000102;
// Ids of this area, beyond 2^53 as the real server's are.
constexpr qint64 kFirstNeighbourId = 1790000000000000011;
constexpr qint64 kFirstApplicationId = 1790000000000000401;
constexpr qint64 kFirstBlockId = 1790000000000000501;

Reply notFound(const QString& message)
{
    return businessError(404, message);
}

/// A round-shouldered person on a ground whose hue follows the name.
QByteArray drawAvatar(const QString& name)
{
    // The explicit seed leaves the name as the only thing that varies the hash, so repeated
    // requests for one avatar get the same colour. The remainder keeps the hue within 0 to 359,
    // the range fromHsv() accepts.
    const int hue = int(qHash(name, 7) % 360);
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(hue, 90, 225));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(hue, 150, 120));
    painter.drawEllipse(QPointF(48, 38), 18, 18);
    // The ellipse runs from y 62 to y 118 while the image ends at 96, so its lower part is cut off
    // and only the shoulders show, below a head that spans y 20 to 56.
    painter.drawEllipse(QRectF(18, 62, 60, 56));
    // Drawing is finished before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The first page of `all` as the request asks for it; every entry when it
/// asks for no paging.
QJsonObject pageOfRequest(const QJsonArray& all, const RecordedRequest& request)
{
    const int total = int(all.size());
    // Everything goes out as one page whose size equals the total. An empty list reports 0 pages
    // rather than 1, which agrees with what the rounding below gives for a total of 0.
    if (request.queryValue(QStringLiteral("paginationNeeded")) == QStringLiteral("false"))
        return test::pageOf(all, 1, total, total, total > 0 ? 1 : 0);
    // toInt() gives 0 for text that is not a number, so such a pageNumber, like 0 or a negative
    // one, becomes page 1.
    const int number = std::max(1, request.queryValue(QStringLiteral("pageNumber")).value_or("1").toInt());
    // A missing pageSize means 20, but one that is not a number reads as 0 and is raised to 1.
    // Sizes above 100 are cut to 100.
    const int size =
        std::clamp(request.queryValue(QStringLiteral("pageSize")).value_or("20").toInt(), 1, 100);
    QJsonArray records;
    // With 25 entries and a size of 20, page 2 starts at index 20 and takes the last 5, while page
    // 3 would start at 40 and stay empty, still with the true total.
    for (int i = (number - 1) * size; i < total && records.size() < size; ++i)
        records.append(all.at(i));
    // Adding size - 1 rounds the page count up: 25 entries at 20 a page give 44 / 20 = 2 pages,
    // and 20 entries give 39 / 20 = 1.
    return test::pageOf(records, number, size, total, (total + size - 1) / size);
}

// Whole seconds in UTC with a closing "Z", the same form as the seeded times, so old and new
// entries read alike.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

// The order of the steps matters: addresses need _publicBase, which the initialiser list sets, and
// seedOrganisationArea() appends to the neighbours and applications, so it has to follow the
// assignments that replace those two lists.
DevUserApi::DevUserApi(DevApi& accounts, QString publicBase)
    : _accounts(accounts), _publicBase(std::move(publicBase)), _nextBlockId(kFirstBlockId)
{
    SampleData& data = _accounts.data();
    for (const auto& [id, name] :
         {std::pair{kDemoUserId, "demo"}, std::pair{kPendingDeletionUserId, "leaving"}}) {
        // A picture that is already set is kept, and an id the sample data does not know is
        // skipped.
        if (SampleUser* u = data.user(id); u && !u->avatarUri) u->avatarUri = avatarAddress(name);
    }
    for (const auto& [id, name] :
         {std::pair{kCommunityCentreId, "community-centre"}, std::pair{kVolunteerGroupId, "volunteers"}}) {
        SampleTenant* t = data.tenant(id);
        if (t && !t->record.contains(QStringLiteral("avatarUri")))
            t->record.insert(QStringLiteral("avatarUri"), avatarAddress(name));
    }

    // The third neighbour has no picture on purpose of the data: its entries are described without
    // an avatar field, so both shapes of the reply occur.
    _neighbours = {
        {kFirstNeighbourId, QStringLiteral("张伟"), avatarAddress("neighbour-1")},
        {kFirstNeighbourId + 1, QStringLiteral("黄小玲"), avatarAddress("neighbour-2")},
        {kFirstNeighbourId + 2, QStringLiteral("Kelvin"), std::nullopt},
        {kFirstNeighbourId + 3, QStringLiteral("林太"), avatarAddress("neighbour-4")},
    };
    // Blocks the first three neighbours only, leaving the fourth free to be blocked through the
    // API. addBlock() makes none of the checks that block() makes for a request.
    for (int i = 0; i < 3; ++i)
        addBlock(kDemoUserId, kFirstNeighbourId + i);

    _applications = {
        {kFirstApplicationId, kDemoUserId, kCommunityCentreId, QStringLiteral("APPROVED"),
         QStringLiteral("2024-03-05T09:00:00Z"), QStringLiteral("2024-03-06T15:30:00Z")},
        {kFirstApplicationId + 1, kDemoUserId, kVolunteerGroupId, QStringLiteral("PENDING"),
         QStringLiteral("2024-04-01T11:00:00Z"), QStringLiteral("2024-04-01T11:00:00Z")},
    };
    seedOrganisationArea();
}

// The name is put into the address as it is. avatarPicture() answers only names of 1 to 40
// lower-case letters, digits and hyphens, so a name passed here has to keep to that.
QString DevUserApi::avatarAddress(const QString& name) const
{
    return _publicBase + QStringLiteral("/dev/avatars/") + name + QStringLiteral(".png");
}

// A ":id" or ":name" segment reaches the handler through request.params under that name, so
// renaming one here means changing the lookup in the handler too.
void DevUserApi::install(test::RestServer& server)
{
    serve(server, "GET", "/personal/tenant/infos", &DevUserApi::tenantUserInfo);
    serve(server, "GET", "/personal/idCertifications/applications", &DevUserApi::certificationApplications);
    serve(server, "PATCH", "/personal/user/nicknames", &DevUserApi::updateNickname);
    serve(server, "PUT", "/personal/user/avatars", &DevUserApi::updateAvatar);
    serve(server, "PUT", "/personal/tenant/avatars", &DevUserApi::updateTenantAvatar);
    // The organisation directory and profile.
    serve(server, "PATCH", "/personal/tenant/infos", &DevUserApi::updateTenantInfo);
    serve(server, "POST", "/tenants/:id/joinApplications", &DevUserApi::applyToJoin);
    serve(server, "DELETE", "/personal/user/delete", &DevUserApi::deleteAccount);
    serve(server, "GET", "/personal/user/idBlocks", &DevUserApi::blockList);
    serve(server, "POST", "/personal/user/idBlocks", &DevUserApi::block);
    serve(server, "DELETE", "/personal/user/idBlocks/:id", &DevUserApi::unblock);
    // Organisation verification, positions and neighbourhood certification.
    serve(server, "GET", "/personal/idCertifications/applicationApprovals", &DevUserApi::certificationApprovals);
    serve(server, "POST", "/common/idCertifications/applications", &DevUserApi::requestCertification);
    // This path takes refusals as well: the "status" in the body, not the path, says whether the
    // application is approved or rejected.
    serve(server, "POST", "/common/idCertifications/applications/:id/approve", &DevUserApi::decideCertification);
    serve(server, "GET", "/tenant/positions", &DevUserApi::positionList);
    serve(server, "POST", "/tenant/positions", &DevUserApi::createPosition);
    serve(server, "PATCH", "/tenant/positions/:id", &DevUserApi::renamePosition);
    serve(server, "DELETE", "/tenant/positions/:id", &DevUserApi::deletePosition);
    serve(server, "POST", "/tenant/verifications", &DevUserApi::submitVerification);
    // Pictures are not logged: a list shows many at once.
    server.on("GET", "/dev/avatars/:name", [this](const RecordedRequest& r) { return avatarPicture(r); });
}

// Adapts a member function to the callback the server stores. The pointer is captured by value
// because the callback runs long after this call has returned.
void DevUserApi::serve(test::RestServer& server, const QByteArray& method, const QString& path,
                       Handler handler)
{
    routeLogged(server, method, path, _accounts.log,
                [this, handler](const RecordedRequest& r) { return (this->*handler)(r); });
}

// --- profile -----------------------------------------------------------------------

std::optional<Reply> DevUserApi::refuseUnlessMember(const RecordedRequest& request, SampleUser** user,
                                                    SampleTenant** tenant)
{
    // A reply that is returned must be sent as it is, with `tenant` left unset. When none is
    // returned, callers use both pointers without a check of their own.
    TokenClaims claims;
    *user = _accounts.signedIn(request, &claims);
    if (!*user) return DevApi::unauthorized();
    SampleData& data = _accounts.data();
    // The token must be for an organisation, and the membership is looked up again on each
    // request, so the claim alone is not enough. The tests run in this order because tenantId may
    // be read only once it is known to be set.
    if (claims.idType != u"TENANT" || !claims.tenantId || !data.isMember(**user, *claims.tenantId))
        return forbidden(QStringLiteral("当前账户不是服务号"));
    *tenant = data.tenant(*claims.tenantId);
    return std::nullopt;
}

Reply DevUserApi::tenantUserInfo(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* member = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &member)) return *refusal;
    const QJsonObject& tenant = member->record;
    const qint64 tenantId = member->id();

    // Uses the same list that holdsPosition() searches, so the positions shown here and the
    // answers given to other areas agree.
    const QJsonArray positions = heldPositions(*user, tenantId);
    QJsonObject info{{"userId", user->id},
                     {"username", user->username},
                     {"nickname", user->nickname},
                     {"tenantId", tenantId},
                     {"tenantName", tenant.value("tenantName")},
                     // The organisation's members joined when it was set up.
                     {"joinTime", tenant.value("createTime")},
                     {"positions", positions}};
    // Optional details are left out of the reply when unset, instead of being sent as null or
    // empty text.
    if (user->avatarUri) info.insert("userAvatarUri", *user->avatarUri);
    if (tenant.contains("avatarUri")) info.insert("tenantAvatarUri", tenant.value("avatarUri"));
    if (user->mobile) info.insert("mobile", *user->mobile);
    if (user->email) info.insert("email", *user->email);
    return envelope(info);
}

// Names and pictures are looked up when the reply is built, not stored with the application, so a
// changed nickname or organisation name shows on older applications too. If a lookup finds
// nothing, the ids are still given, without the name.
QJsonObject DevUserApi::describe(const Application& a) const
{
    const SampleData& data = _accounts.data();
    const SampleTenant* tenant = data.tenant(a.tenantId);
    QJsonObject certifier{{"idType", "TENANT"}, {"tenantId", a.tenantId}};
    if (tenant) {
        certifier.insert("tenantName", tenant->record.value("tenantName"));
        if (tenant->record.contains("avatarUri"))
            certifier.insert("tenantAvatarUri", tenant->record.value("avatarUri"));
    }
    QJsonObject applicant{{"userId", a.applicantId}, {"idType", "USER"}};
    if (const std::optional<Person> p = person(a.applicantId)) {
        applicant.insert("userNickname", p->nickname);
        if (p->avatarUri) applicant.insert("userAvatarUri", *p->avatarUri);
    }
    return QJsonObject{{"id", a.id},
                       {"createTime", a.createTime},
                       {"updateTime", a.updateTime},
                       {"certification", "NEIGHBOURHOOD"},
                       {"certifierIdType", "TENANT"},
                       {"certifierId", a.tenantId},
                       {"certifier", certifier},
                       {"applicant", applicant},
                       {"status", a.status}};
}

// Lists what the user applied for, at whichever organisation; certificationApprovals() is the view
// from the other side.
Reply DevUserApi::certificationApplications(const RecordedRequest& request)
{
    const SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const std::optional<QString> kind = request.queryValue(QStringLiteral("certification"));
    QJsonArray mine;
    for (const Application& a : _applications) {
        // A missing or empty filter lets everything through. Another kind of certification gives
        // an empty page rather than an error, as the entries here are all of one kind.
        if (a.applicantId == user->id && (!kind || kind->isEmpty() || *kind == u"NEIGHBOURHOOD"))
            mine.append(describe(a));
    }
    return envelope(pageOfRequest(mine, request));
}

// --- changes -----------------------------------------------------------------------

Reply DevUserApi::updateNickname(const RecordedRequest& request)
{
    SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    // A body that is not a JSON object turns into an empty object, so the value is undefined and
    // the string test below refuses it.
    const QJsonValue nickname = request.json().toObject().value("nickname");
    if (!nickname.isString()) return badRequest();
    const QString text = nickname.toString();
    // Trimming serves only this test. The nickname is stored as sent, and spaces around it count
    // towards the limit of 20.
    if (text.trimmed().isEmpty()) return badRequest(QStringLiteral("昵称不能为空"));
    if (text.size() > 20) return badRequest(QStringLiteral("昵称不能超过20个字"));
    user->nickname = text;
    return envelope();
}

namespace {

/// The picture's path (or address) of an uploaded-file reference; none
/// when the reference is not a picture's.
std::optional<QString> picturePath(const QJsonValue& body)
{
    const QJsonObject file = body.toObject();
    const QJsonValue path = file.value("path");
    // A missing resourceType is undefined, which does not equal "IMAGE", so a reference has to
    // state its type to be accepted.
    if (!path.isString() || path.toString().isEmpty() || file.value("resourceType") != QJsonValue("IMAGE"))
        return std::nullopt;
    return path.toString();
}

} // namespace

Reply DevUserApi::updateAvatar(const RecordedRequest& request)
{
    SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const std::optional<QString> path = picturePath(request.json());
    if (!path) return badRequest();
    // Only the reference is kept; the file behind it is not looked at here. Lists that describe
    // this user pick up the new picture through person().
    user->avatarUri = *path;
    return envelope();
}

Reply DevUserApi::updateTenantAvatar(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const std::optional<QString> path = picturePath(request.json());
    if (!path) return badRequest();
    // The record is shared by the whole organisation, so the new picture shows for its other
    // members and on the applications addressed to it.
    tenant->record.insert(QStringLiteral("avatarUri"), *path);
    return envelope();
}

Reply DevUserApi::updateTenantInfo(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const QJsonObject body = request.json().toObject();
    // The name is required on every edit, even one meant to change only the summary, and the check
    // comes before anything is written, so a refused request changes nothing.
    if (body.value(QStringLiteral("tenantName")).toString().trimmed().isEmpty())
        return businessError(400, QStringLiteral("服务号名称不能为空"));
    // Only these fields can be edited; others in the body are ignored, and a field the body leaves
    // out keeps its value.
    for (const char* key : {"tenantName", "contactMobile", "summary", "adCode", "adName"}) {
        const QString k = QString::fromUtf8(key);
        if (body.contains(k)) tenant->record.insert(k, body.value(k).toString());
    }
    return envelope();
}

Reply DevUserApi::applyToJoin(const RecordedRequest& request)
{
    SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    // The organisation is checked before the body, so an unknown or malformed id gets a 404
    // whatever identity was sent.
    if (!ok || !_accounts.data().tenant(id)) return notFound(QStringLiteral("服务号"));
    const QString identity = request.json().toObject().value(QStringLiteral("applyIdType")).toString();
    if (identity != u"STAFF" && identity != u"VOLUNTEER" && identity != u"MEMBER") return badRequest();
    if (_accounts.data().isMember(*user, id)) return businessError(400, QStringLiteral("您已是该服务号成员"));
    return envelope();
}

Reply DevUserApi::deleteAccount(const RecordedRequest& request)
{
    SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    // Pending until the user signs in again and restores it.
    user->status = QStringLiteral("PRE_DELETED");
    return envelope();
}

// --- block list --------------------------------------------------------------------

std::optional<DevUserApi::Person> DevUserApi::person(qint64 id) const
{
    // Sample users are searched before the neighbours, and their current nickname and picture are
    // copied out, so the result does not follow later changes.
    if (const SampleUser* u = _accounts.data().user(id)) return Person{u->id, u->nickname, u->avatarUri};
    for (const Person& p : _neighbours) {
        if (p.id == id) return p;
    }
    return std::nullopt;
}

// Does not look for duplicates, which is up to the caller. The counter only goes up, so the id of
// a removed block is not given out again: after 501 to 503, the next is 504 even if 503 was
// deleted.
void DevUserApi::addBlock(qint64 ownerId, qint64 blockedUserId)
{
    _blocks.append({_nextBlockId++, ownerId, blockedUserId, nowText()});
}

// In this reply "blockedId" is an object describing the person, whereas the request that block()
// reads carries a plain number under the same name.
QJsonObject DevUserApi::describe(const BlockEntry& entry) const
{
    QJsonObject blocked{{"userId", entry.blockedUserId}, {"idType", "USER"}};
    if (const std::optional<Person> p = person(entry.blockedUserId)) {
        blocked.insert("userNickname", p->nickname);
        if (p->avatarUri) blocked.insert("userAvatarUri", *p->avatarUri);
    }
    return QJsonObject{{"id", entry.id},
                       {"createTime", entry.createTime},
                       {"blockedIdType", "USER"},
                       {"blockedId", blocked}};
}

Reply DevUserApi::blockList(const RecordedRequest& request)
{
    const SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    QJsonArray mine;
    for (const BlockEntry& e : _blocks) {
        if (e.ownerId == user->id) mine.append(describe(e));
    }
    return envelope(pageOfRequest(mine, request));
}

Reply DevUserApi::block(const RecordedRequest& request)
{
    const SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QJsonValue blockedId = body.value("blockedId");
    // toInteger() gives 0 for a number with a fraction, so 1.5 is compared with 0 and refused. Ids
    // beyond 2^53 still pass, because both sides are rounded to the same double; the exact id is
    // then taken with toInteger().
    if (body.value("blockedIdType") != QJsonValue("USER") || !blockedId.isDouble() ||
        blockedId.toDouble() != double(blockedId.toInteger()))
        return badRequest();
    const qint64 target = blockedId.toInteger();
    if (target == user->id) return badRequest(QStringLiteral("不能拉黑自己"));
    if (!person(target)) return notFound(QStringLiteral("用户不存在"));
    // The pair of owner and target is what must be unique; two users may each block the same
    // person.
    for (const BlockEntry& e : _blocks) {
        if (e.ownerId == user->id && e.blockedUserId == target)
            return businessError(409, QStringLiteral("该用户已在黑名单中"));
    }
    addBlock(user->id, target);
    return envelope();
}

// The id in the path is that of the block entry, as blockList() gives it, not that of the blocked
// user.
Reply DevUserApi::unblock(const RecordedRequest& request)
{
    const SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    const auto it = std::find_if(_blocks.begin(), _blocks.end(), [&](const BlockEntry& e) {
        // A malformed id and an entry owned by someone else both match nothing, so they end in the
        // same 404 as an id that does not exist.
        return ok && e.id == id && e.ownerId == user->id;
    });
    if (it == _blocks.end()) return notFound(QStringLiteral("黑名单记录不存在"));
    _blocks.erase(it);
    return envelope();
}

// --- pictures ----------------------------------------------------------------------

Reply DevUserApi::avatarPicture(const RecordedRequest& request)
{
    // Built once and reused. The capture leaves out the extension, so "demo.png" is drawn from the
    // name "demo".
    static const QRegularExpression name(QStringLiteral("^([a-z0-9-]{1,40})\\.png$"));
    const QRegularExpressionMatch match = name.match(request.params.value(QStringLiteral("name")));
    if (!match.hasMatch()) return Reply::text("not found", 404);
    // Any name that fits gets a picture, drawn afresh on each request. The same name gives the
    // same drawing, which is why clients may keep it for a day (86400 seconds).
    return Reply::text(drawAvatar(match.captured(1)), 200, "image/png")
        .withHeader("Cache-Control", "max-age=86400");
}

// --- organisation verification, positions and neighbourhood certification ------------

namespace {

constexpr qint64 kFirstApplicantId = 1790000000000031001;
constexpr qint64 kFirstCertificationId = 1790000000000032001;
// The same number as kFirstApplicationId. The two do not clash, since positions and applications
// are kept in separate lists and each is searched only for its own ids.
constexpr qint64 kFirstPositionId = 1790000000000000401;
// Lies above the seeded certification ids, which end in 32001 to 32024, so applications added
// later cannot take one of those.
constexpr qint64 kFirstOrganisationEntryId = 1790000000000033001;

// None when the segment is not a whole decimal number or does not fit in 64 bits, which lets
// callers tell that apart from a real id of 0.
std::optional<qint64> pathId(const RecordedRequest& request)
{
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

} // namespace

void DevUserApi::seedOrganisationArea()
{
    static const char* const names[] = {"陈伯", "李婆婆", "阿杰", "Mandy", "黄生", "周太", "小雯", "何先生",
                                        "梁姨", "Tony", "吴婆婆", "郑生", "阿欣", "冯太", "Jason", "许伯",
                                        "曾小姐", "罗生", "高婆婆", "阿豪", "谢太", "Cindy", "邓伯", "萧小姐"};
    const QDateTime start(QDate(2024, 6, 3), QTime(9, 0), Qt::UTC);
    // Each step goes back 5400 seconds, an hour and a half. Entry 0 is from 09:00 on 3 June, and
    // entry 21, the rejected one, from 31.5 hours earlier, 01:30 on 2 June. Entries 0 to 20 are
    // pending.
    for (int i = 0; i < int(std::size(names)); ++i) {
        const qint64 applicant = kFirstApplicantId + i;
        // Applicants join the neighbours so that person() can find a nickname when their
        // application is described. It also means they can be blocked.
        _neighbours.append({applicant, QString::fromUtf8(names[i]), std::nullopt});
        // The newest wait; the oldest few are decided already.
        const QString status = i >= 22 ? QStringLiteral("APPROVED") : i == 21 ? QStringLiteral("REJECTED")
                                                                          : QStringLiteral("PENDING");
        // Newest first, as the lists show them.
        const QString time = start.addSecs(-qint64(i) * 5400).toString(Qt::ISODate);
        // All 24 go to the community centre. With the demo user's approved application its list
        // holds 25, which is more than the default page of 20.
        _applications.append({kFirstCertificationId + i, applicant, kCommunityCentreId, status, time, time});
    }

    // The appointment area names the first two.
    _positions = {{kFirstPositionId, kCommunityCentreId, QStringLiteral("社工"), true},
                  {kFirstPositionId + 1, kCommunityCentreId, QStringLiteral("法律咨询"), true},
                  {kFirstPositionId + 2, kCommunityCentreId, QStringLiteral("义工统筹"), false},
                  {kFirstPositionId + 3, kCommunityCentreId, QStringLiteral("长者活动助理"), false}};
    // One counter serves the applications, positions and verification records added from now on,
    // so their ids do not repeat across the three lists.
    _nextOrganisationId = kFirstOrganisationEntryId;
}

Reply DevUserApi::certificationApprovals(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    QJsonArray addressed;
    for (const Application& a : _applications) {
        // Decided applications are listed along with those still waiting; nothing is filtered by
        // status.
        if (a.tenantId == tenant->id()) addressed.append(describe(a));
    }
    return envelope(pageOfRequest(addressed, request));
}

Reply DevUserApi::requestCertification(const RecordedRequest& request)
{
    const SampleUser* user = _accounts.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QJsonValue certifier = body.value("certifierId");
    if (body.value("certifierIdType").toString() != u"TENANT" ||
        body.value("certification").toString() != u"NEIGHBOURHOOD" ||
        !certifier.isDouble())
        return badRequest();
    const qint64 tenantId = certifier.toInteger();
    if (!_accounts.data().tenant(tenantId)) return notFound(QStringLiteral("服务号不存在"));
    const QString now = nowText();
    // Put at the front so that the newest request comes first in both the applicant's and the
    // organisation's list.
    _applications.prepend({_nextOrganisationId++, user->id, tenantId, QStringLiteral("PENDING"), now, now});
    return envelope();
}

Reply DevUserApi::decideCertification(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const std::optional<qint64> id = pathId(request);
    const QString status = request.json().toObject().value("status").toString();
    if (!id || (status != u"APPROVED" && status != u"REJECTED")) return badRequest();
    // An application addressed to another organisation is passed over and ends in the 404 below,
    // as if it did not exist.
    for (Application& a : _applications) {
        if (a.id != *id || a.tenantId != tenant->id()) continue;
        // A decision is final: a second one gets a 409 and leaves the first status and its time
        // unchanged.
        if (a.status != u"PENDING") return businessError(409, QStringLiteral("该申请已处理"));
        a.status = status;
        a.updateTime = nowText();
        return envelope();
    }
    return notFound(QStringLiteral("申请不存在"));
}

std::optional<QJsonObject> DevUserApi::positionOf(qint64 tenantId, qint64 positionId) const
{
    for (const PositionEntry& p : _positions) {
        if (p.tenantId != tenantId || p.id != positionId) continue;
        // The code comes from the last three digits of the id, without leading zeros: an id ending
        // in 401 gives "P401", and one ending in 33001 gives "P1". "enabled" is fixed, as entries
        // carry no such flag.
        return QJsonObject{{"id", p.id},
                           {"tenantId", p.tenantId},
                           {"positionName", p.name},
                           {"positionCode", QStringLiteral("P%1").arg(p.id % 1000)},
                           {"builtin", p.builtin},
                           {"enabled", true}};
    }
    return std::nullopt;
}

// Role positions come from the user's membership of this organisation, with the role's name and
// code renamed to the fields a position has. A membership without roles adds nothing.
QJsonArray DevUserApi::heldPositions(const SampleUser& user, qint64 tenantId) const
{
    QJsonArray positions;
    for (const Membership& m : user.memberships) {
        if (m.tenantId != tenantId) continue;
        for (const QJsonValue& role : m.role.value(QStringLiteral("roles")).toArray()) {
            const QJsonObject r = role.toObject();
            positions.append(QJsonObject{{"id", r.value("id")},
                                         {"tenantId", tenantId},
                                         {"positionName", r.value("name")},
                                         {"positionCode", r.value("code")},
                                         {"builtin", true},
                                         {"enabled", r.value("enabled")}});
        }
    }
    // The callback is set from outside and may be unset; calling an empty std::function would
    // throw.
    if (grantedPositions) {
        for (const QJsonValue& granted : grantedPositions(tenantId, user.id))
            positions.append(granted);
    }
    return positions;
}

bool DevUserApi::holdsPosition(qint64 tenantId, qint64 userId, qint64 positionId) const
{
    // Only sample users can hold a position. Neighbours are not among them, so the answer for a
    // neighbour is false.
    const SampleUser* member = _accounts.data().user(userId);
    if (!member) return false;
    for (const QJsonValue& held : heldPositions(*member, tenantId))
        if (held.toObject().value("id").toInteger() == positionId) return true;
    return false;
}

Reply DevUserApi::positionList(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    // "builtin" and "enabled" narrow the list when given, as the server's do.
    const auto wanted = [&](const char* key, bool value) {
        const std::optional<QString> filter = request.queryValue(QLatin1String(key));
        // A filter must be exactly "true" or "false"; other text, such as "1", matches neither
        // value and leaves the list empty.
        return !filter || *filter == (value ? u"true" : u"false");
    };
    QJsonArray own;
    for (const PositionEntry& p : _positions) {
        if (p.tenantId != tenant->id()) continue;
        // The result can be used without a check because p itself is in the list that positionOf()
        // searches. Going through it keeps a listed position the same as one looked up singly.
        const QJsonObject position = *positionOf(p.tenantId, p.id);
        if (wanted("builtin", position.value("builtin").toBool()) && wanted("enabled", position.value("enabled").toBool()))
            own.append(position);
    }
    // Paging comes after the filters, so the total counts only the positions that passed.
    return envelope(pageOfRequest(own, request));
}

Reply DevUserApi::createPosition(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const QString name = request.json().toObject().value("positionName").toString().trimmed();
    if (name.isEmpty()) return badRequest();
    // Added as not built in, so the organisation can later rename or delete it.
    _positions.append({_nextOrganisationId++, tenant->id(), name, false});
    return envelope();
}

Reply DevUserApi::renamePosition(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const std::optional<qint64> id = pathId(request);
    const QString name = request.json().toObject().value("positionName").toString().trimmed();
    if (!id || name.isEmpty()) return badRequest();
    for (PositionEntry& p : _positions) {
        if (p.id != *id || p.tenantId != tenant->id()) continue;
        // Built-in positions are fixed for renaming and deleting alike. This is tested only after
        // the owner, so another organisation's position gives a 404, not a 409.
        if (p.builtin) return businessError(409, QStringLiteral("内置岗位不能修改"));
        p.name = name;
        return envelope();
    }
    return notFound(QStringLiteral("岗位不存在"));
}

Reply DevUserApi::deletePosition(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const std::optional<qint64> id = pathId(request);
    if (!id) return badRequest();
    for (qsizetype i = 0; i < _positions.size(); ++i) {
        const PositionEntry& p = _positions.at(i);
        if (p.id != *id || p.tenantId != tenant->id()) continue;
        if (p.builtin) return businessError(409, QStringLiteral("内置岗位不能删除"));
        // `p` refers into the list and must not be used after this removal, nor may the loop go on
        // with the shifted indexes; the return right after takes care of both.
        _positions.removeAt(i);
        return envelope();
    }
    return notFound(QStringLiteral("岗位不存在"));
}

Reply DevUserApi::submitVerification(const RecordedRequest& request)
{
    SampleUser* user = nullptr;
    SampleTenant* tenant = nullptr;
    if (const std::optional<Reply> refusal = refuseUnlessMember(request, &user, &tenant)) return *refusal;
    const QJsonObject body = request.json().toObject();
    const QJsonArray resources = body.value("resources").toArray();
    // Both a description that is not blank and at least one resource are needed. The resources
    // themselves are not examined but stored as sent.
    if (body.value("description").toString().trimmed().isEmpty() || resources.isEmpty()) return badRequest();
    const QString now = nowText();
    // The newest record decides what the profile shows: under review now.
    tenant->verifications.prepend(QJsonObject{{"id", _nextOrganisationId++},
                                              {"createTime", now},
                                              {"updateTime", now},
                                              {"status", "VERIFYING"},
                                              {"description", body.value("description")},
                                              {"resources", resources}});
    return envelope();
}

} // namespace nestvale::devserver
