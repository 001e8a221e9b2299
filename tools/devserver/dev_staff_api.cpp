/*
 * Answers requests about an organisation's staff by laying in-memory changes over the records that
 * the content area lists. Each handler first calls refuseUnlessMember, which turns the token into
 * a user and an organisation, and then works within that organisation alone. The writing handlers
 * change only small tables of grants, resignations, joined applicants and application states;
 * staffOf merges them again on each read, so a change shows in the next reply. The constructor
 * fills the tables with sample entries and gives the user area a hook to read the granted
 * positions.
 */
#include "dev_staff_api.h"

#include "dev_content_api.h"
#include "dev_support.h"
#include "dev_user_api.h"

using nestvale::test::envelope;
using nestvale::test::RecordedRequest;
using nestvale::test::Reply;

namespace nestvale::devserver {

namespace {

constexpr qint64 kCentre = SampleData::kCommunityCentreId;
constexpr qint64 kOwnerRoleId = 1790000000000000301;
constexpr qint64 kAdminRoleId = 1790000000000000311;
constexpr qint64 kSocialWorkerRoleId = 1790000000000000312;
constexpr qint64 kVolunteerLeadRoleId = 1790000000000000313;
// A position id has to be one that `_users.positionOf` finds for the centre; an id it does not
// find is silently left out of replies.
constexpr qint64 kSocialWorkerPositionId = 1790000000000000401;
constexpr qint64 kVolunteerCoordinatorPositionId = 1790000000000000403;
// The sample loop counts up from this id and the next, so application 60001 belongs to applicant
// 61001, 60002 to 61002, and so on.
constexpr qint64 kFirstApplicationId = 1790000000000060001;
constexpr qint64 kFirstApplicantId = 1790000000000061001;
constexpr qint64 kFirstJoinedStaffId = 1790000000000070001;

/// The built-in identity every member has; it carries no permissions of its own.
QJsonObject identityRole(const QString& idType)
{
    // Any type other than VOLUNTEER and MEMBER gets the last name, so OWNER does as well as STAFF;
    // the code still carries the type itself.
    const QString name = idType == u"VOLUNTEER" ? QStringLiteral("义工")
                         : idType == u"MEMBER"  ? QStringLiteral("会员")
                                                : QStringLiteral("员工");
    // Id 0 matches no entry of `_roles`, so this role can be shown but not granted or asked for
    // its permissions.
    return {{"id", 0}, {"name", name}, {"code", idType}, {"enabled", true}};
}

// Reads a whole number from a request body; a string such as "12", a missing key or a fraction
// gives none.
std::optional<qint64> numberIn(const QJsonValue& value)
{
    // toInteger gives 0 for a fraction, so 2.5 fails the comparison with 0. The doubles serve only
    // for this test: near 1.79e18 they lie 256 apart, and the role ids ending in 301 and 311 would
    // round to the same one, so the result is taken from toInteger.
    if (!value.isDouble() || value.toDouble() != double(value.toInteger())) return std::nullopt;
    return value.toInteger();
}

} // namespace

DevStaffApi::DevStaffApi(DevApi& accounts, DevContentApi& content, DevUserApi& users)
    : _accounts(accounts), _content(content), _users(users), _nextJoinedId(kFirstJoinedStaffId)
{
    // The values follow the field order of RoleEntry: id, organisation, name, code, description,
    // permissions. Replies list the roles in this order, and the owner role has an empty
    // permission list.
    _roles = {
        {kOwnerRoleId, kCentre, QStringLiteral("超级管理员"), QStringLiteral("OWNER"),
         QStringLiteral("服务号负责人"), {}},
        {kAdminRoleId, kCentre, QStringLiteral("管理员"), QStringLiteral("ADMIN"), QStringLiteral("管理服务号的日常事务"),
         {QStringLiteral("管理员工、角色与岗位"), QStringLiteral("审批入会申请"), QStringLiteral("发布与管理资讯")}},
        {kSocialWorkerRoleId, kCentre, QStringLiteral("社工"), QStringLiteral("SOCIAL_WORKER"),
         QStringLiteral("跟进个案与求助"), {QStringLiteral("受理与处理求助"), QStringLiteral("查看个案")}},
        {kVolunteerLeadRoleId, kCentre, QStringLiteral("志愿者统筹"), QStringLiteral("VOLUNTEER_LEAD"),
         QStringLiteral("安排义工与活动"), {QStringLiteral("管理活动"), QStringLiteral("确认活动报名")}},
    };
    // 王美玲 is a social worker of the centre, in role and position.
    for (const QJsonValue& v : _content.staffOf(kCentre)) {
        const QJsonObject s = v.toObject();
        if (s.value("userId").toInteger() != SampleData::kStaffUserId) continue;
        // Roles are keyed by the staff record's id, positions by organisation and user id, which
        // is why the record has to be looked up here first.
        _grantedRoles[s.value("id").toInteger()] = {kSocialWorkerRoleId};
        _grantedPositions[{kCentre, SampleData::kStaffUserId}] = {kSocialWorkerPositionId};
    }
    // The demo user coordinates the volunteers: a position that is not
    // built in, so the slot form (which lists only those) offers it.
    _grantedPositions[{kCentre, SampleData::kDemoUserId}] = {kVolunteerCoordinatorPositionId};
    // The hook looks the positions up at call time, so later grants are included without telling
    // the user area. It captures `this`, so it may run only while this object lives at the same
    // address.
    _users.grantedPositions = [this](qint64 tenantId, qint64 userId) {
        QJsonArray out;
        for (qint64 id : _grantedPositions.value({tenantId, userId}))
            if (const auto p = _users.positionOf(tenantId, id)) out.append(*p);
        return out;
    };

    // More than a page of residents asking to join the centre.
    const QStringList surnames{QStringLiteral("张"), QStringLiteral("刘"), QStringLiteral("黄"), QStringLiteral("林"), QStringLiteral("何"), QStringLiteral("郭")};
    // Six surnames and four given names make 24 different pairs: the surname changes with each
    // entry, the given name after every six.
    const QStringList givenNames{QStringLiteral("嘉欣"), QStringLiteral("志强"), QStringLiteral("丽华"), QStringLiteral("俊杰")};
    const QStringList kinds{QStringLiteral("STAFF"), QStringLiteral("VOLUNTEER"), QStringLiteral("MEMBER")};
    // With the default page size of 20, the 24 entries fill one page and leave four for the
    // second. Entry 7, for example, takes surname 1, given name 1 and kind 1 (VOLUNTEER), and was
    // created eight hours ago; the list therefore runs from newest to oldest.
    for (int i = 0; i < 24; ++i) {
        _applications.append({kFirstApplicationId + i, kCentre, kFirstApplicantId + i,
                              surnames[i % surnames.size()] + givenNames[(i / surnames.size()) % givenNames.size()],
                              kinds[i % kinds.size()], QStringLiteral("PENDING"),
                              isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * (i + 1)))});
    }
}

void DevStaffApi::install(test::RestServer& server)
{
    // Binds this object and the handler to a route through the shared `_accounts`. The names after
    // a colon in a path are the keys under which handlers read `request.params`.
    const auto serve = [&](const QByteArray& method, const QString& path, Reply (DevStaffApi::*handler)(const RecordedRequest&)) {
        _accounts.serve(server, method, path, this, handler);
    };
    serve("GET", "/tenants/:id/staffs", &DevStaffApi::staffs);
    serve("GET", "/personal/tenant/roles", &DevStaffApi::tenantRoles);
    serve("GET", "/personal/roles", &DevStaffApi::myRoles);
    serve("GET", "/roles/:id/permissions", &DevStaffApi::permissions);
    serve("POST", "/personal/tenant/staffs/:id/roles", &DevStaffApi::grantRole);
    serve("DELETE", "/personal/tenant/staffs/:id", &DevStaffApi::resign);
    serve("POST", "/tenant/positions/grantPosition", &DevStaffApi::grantPosition);
    serve("GET", "/tenants/:id/joinApplications", &DevStaffApi::applications);
    serve("PUT", "/tenants/:id/joinApplications/:application/approvals", &DevStaffApi::decide);
}

// An empty result means the caller may go on and `member` is filled in; otherwise the reply must
// be returned at once, since `member` may be incomplete.
std::optional<Reply> DevStaffApi::refuseUnlessMember(const RecordedRequest& request, Member* member)
{
    TokenClaims claims;
    member->user = _accounts.signedIn(request, &claims);
    if (!member->user) return DevApi::unauthorized();
    // A valid sign-in is not enough: the token must be of type TENANT, name an organisation, and
    // belong to one of its members. The organisation is dereferenced only after the check that it
    // is present.
    if (claims.idType != u"TENANT" || !claims.tenantId || !_accounts.data().isMember(*member->user, *claims.tenantId))
        return forbidden(QStringLiteral("当前账户不是服务号"));
    member->tenantId = *claims.tenantId;
    return std::nullopt;
}

QJsonObject DevStaffApi::roleJson(const RoleEntry& r) const
{
    return {{"id", r.id}, {"name", r.name}, {"code", r.code}, {"description", r.description}, {"enabled", true}};
}

// Both ids must match, so another organisation's role counts as not found. The pointer refers into
// `_roles`, which only the constructor fills; adding entries later could invalidate it.
const DevStaffApi::RoleEntry* DevStaffApi::role(qint64 tenantId, qint64 roleId) const
{
    for (const RoleEntry& r : _roles)
        if (r.tenantId == tenantId && r.id == roleId) return &r;
    return nullptr;
}

QJsonArray DevStaffApi::staffOf(qint64 tenantId) const
{
    // Works on copies, so the records of the content area and `_joined` keep their original form
    // and nothing is added twice on the next call.
    QJsonArray all = _content.staffOf(tenantId);
    for (const QJsonValue& joined : _joined.value(tenantId))
        all.append(joined);
    QJsonArray out;
    for (const QJsonValue& v : all) {
        QJsonObject s = v.toObject();
        const qint64 id = s.value("id").toInteger();
        // Resigned staff are dropped here, which hides them from all callers, including the checks
        // made before a grant.
        if (_resigned.contains(id)) continue;
        QJsonArray roles = s.value("userRoles").toArray();
        // The identity role is added only to a record without roles of its own, and before the
        // granted ones, so a plain volunteer with one grant shows two roles, the identity first.
        if (roles.isEmpty()) roles.append(identityRole(s.value("idType").toString()));
        for (qint64 roleId : _grantedRoles.value(id))
            if (const RoleEntry* r = role(tenantId, roleId)) roles.append(roleJson(*r));
        QJsonArray positions;
        for (qint64 positionId : _grantedPositions.value({tenantId, s.value("userId").toInteger()}))
            if (const auto p = _users.positionOf(tenantId, positionId)) positions.append(*p);
        s.insert("userRoles", roles);
        // Replaces any positions the record came with; `_grantedPositions` alone decides what is
        // shown.
        s.insert("positions", positions);
        out.append(s);
    }
    return out;
}

// Searches the merged list, so joined applicants are found, while someone who has resigned is not
// and a second resignation answers 404.
std::optional<QJsonObject> DevStaffApi::staffRecord(qint64 tenantId, qint64 staffId) const
{
    for (const QJsonValue& v : staffOf(tenantId))
        if (v.toObject().value("id").toInteger() == staffId) return v.toObject();
    return std::nullopt;
}

Reply DevStaffApi::staffs(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto tenantId = idIn(request.params.value("id"));
    // An unknown or unreadable id answers 404; an existing organisation other than the caller's
    // gets 403 from the next check.
    if (!tenantId || !_accounts.data().tenant(*tenantId)) return notFound(QStringLiteral("服务号"));
    if (*tenantId != member.tenantId) return forbidden(QStringLiteral("只有本服务号可以查看员工"));
    // Whole without paging keys or with "paginationNeeded=false" (the processor choice).
    return envelope(pageFor(staffOf(*tenantId), request, false));
}

Reply DevStaffApi::tenantRoles(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    QJsonArray out;
    for (const RoleEntry& r : _roles)
        if (r.tenantId == member.tenantId) out.append(roleJson(r));
    return envelope(pageFor(out, request, false));
}

Reply DevStaffApi::myRoles(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    // Stays empty, and is answered as an empty page, when the user has no current staff record.
    QJsonArray out;
    for (const QJsonValue& v : staffOf(member.tenantId)) {
        const QJsonObject s = v.toObject();
        if (s.value("userId").toInteger() == member.user->id) out = s.value("userRoles").toArray();
    }
    return envelope(pageFor(out, request, false));
}

Reply DevStaffApi::permissions(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto roleId = idIn(request.params.value("id"));
    // A role id that is not a number ends in the same 404 as an unknown role, not in a bad
    // request.
    const RoleEntry* r = roleId ? role(member.tenantId, *roleId) : nullptr;
    if (!r) return notFound(QStringLiteral("角色不存在"));
    QJsonArray out;
    for (const QString& p : r->permissions)
        out.append(QJsonObject{{"description", p}});
    return envelope(pageFor(out, request, false));
}

Reply DevStaffApi::grantRole(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto staffId = idIn(request.params.value("id"));
    const auto roleId = numberIn(request.json().toObject().value("roleId"));
    if (!staffId || !roleId) return badRequest();
    const std::optional<QJsonObject> staff = staffRecord(member.tenantId, *staffId);
    if (!staff) return notFound(QStringLiteral("员工不存在"));
    if (!role(member.tenantId, *roleId)) return notFound(QStringLiteral("角色不存在"));
    // Compares with the merged roles, so a role that came with the record is refused just like one
    // granted earlier.
    for (const QJsonValue& held : staff->value("userRoles").toArray())
        if (held.toObject().value("id").toInteger() == *roleId) return refused(QStringLiteral("该员工已拥有此角色"));
    // The first grant creates the list for this staff record; staffOf turns the id into a full
    // role when it is next read.
    _grantedRoles[*staffId].append(*roleId);
    return envelope();
}

Reply DevStaffApi::grantPosition(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const QJsonObject body = request.json().toObject();
    const auto userId = numberIn(body.value("userId"));
    const auto positionId = numberIn(body.value("tenantPositionId"));
    if (!userId || !positionId) return badRequest();
    // The body names a user id, not a staff record id, so the staff list is searched by user. It
    // is kept in a variable because both iterators must come from the same array.
    const QJsonArray staff = staffOf(member.tenantId);
    const bool isStaff = std::any_of(staff.begin(), staff.end(), [&](const QJsonValue& v) {
        return v.toObject().value("userId").toInteger() == *userId;
    });
    if (!isStaff) return notFound(QStringLiteral("该用户不是本服务号的员工"));
    if (!_users.positionOf(member.tenantId, *positionId)) return notFound(QStringLiteral("岗位不存在"));
    // The lookup creates an empty list for a first grant, so it comes after the checks. The
    // reference is valid only until the hash changes again.
    QList<qint64>& held = _grantedPositions[{member.tenantId, *userId}];
    if (held.contains(*positionId)) return refused(QStringLiteral("该员工已有此岗位"));
    held.append(*positionId);
    return envelope();
}

Reply DevStaffApi::resign(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto staffId = idIn(request.params.value("id"));
    if (!staffId) return badRequest();
    const std::optional<QJsonObject> staff = staffRecord(member.tenantId, *staffId);
    if (!staff) return notFound(QStringLiteral("员工不存在"));
    // The owner is recognised by the record's identity type, not by a granted role.
    if (staff->value("idType").toString() == u"OWNER") return forbidden(QStringLiteral("服务号负责人不能离职"));
    // Only marks the record id; the record itself stays where it is and staffOf filters it out.
    _resigned.insert(*staffId);
    return envelope();
}

Reply DevStaffApi::applications(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto tenantId = idIn(request.params.value("id"));
    if (!tenantId || !_accounts.data().tenant(*tenantId)) return notFound(QStringLiteral("服务号"));
    if (*tenantId != member.tenantId) return forbidden(QStringLiteral("只有本服务号可以查看申请"));
    // Without a status the filter is off and applications in all states are listed.
    const QString status = request.queryValue("status").value_or(QString());
    QJsonArray out;
    for (const Application& a : _applications) {
        if (a.tenantId != *tenantId || (!status.isEmpty() && a.status != status)) continue;
        out.append(QJsonObject{{"id", a.id},
                               {"tenantId", a.tenantId},
                               {"applyUser", QJsonObject{{"userId", a.userId}, {"userNickname", a.nickname}}},
                               {"applyIdType", a.idType},
                               {"status", a.status},
                               {"createTime", a.createTime},
                               {"updateTime", a.createTime}});
    }
    return envelope(pageFor(out, request, false));
}

Reply DevStaffApi::decide(const RecordedRequest& request)
{
    Member member;
    if (const auto refusal = refuseUnlessMember(request, &member)) return *refusal;
    const auto tenantId = idIn(request.params.value("id"));
    const auto applicationId = idIn(request.params.value("application"));
    const QString status = request.queryValue("status").value_or(QString());
    // The decision comes from the query, not the body. PENDING is not accepted, so an application
    // cannot be reopened.
    if (!tenantId || !applicationId || (status != u"APPROVED" && status != u"REJECTED")) return badRequest();
    if (*tenantId != member.tenantId) return forbidden(QStringLiteral("只有本服务号可以处理申请"));
    const auto a = std::find_if(_applications.begin(), _applications.end(), [&](const Application& x) {
        return x.id == *applicationId && x.tenantId == *tenantId;
    });
    if (a == _applications.end()) return notFound(QStringLiteral("申请不存在"));
    // Only a pending application can be decided, which keeps a repeated approval from adding a
    // second staff record.
    if (a->status != u"PENDING") return refused(QStringLiteral("该申请已处理"));
    const SampleTenant* tenant = _accounts.data().tenant(*tenantId);
    // Checked before the status changes, so a group's application stays pending and can still be
    // rejected.
    if (status == u"APPROVED" && tenant && tenant->record.value("subtype").toString() == u"GROUP")
        return refused(QStringLiteral("团体号没有员工/岗位概念，无法批准"));
    a->status = status;
    if (status == u"APPROVED") {
        // The roles are left empty so that staffOf supplies the identity role: an approved
        // VOLUNTEER appears as 义工. The ids count up from kFirstJoinedStaffId, the first approval
        // taking 70001 at the end and the next 70002.
        _joined[*tenantId].append(QJsonObject{{"id", _nextJoinedId++},
                                              {"tenantId", *tenantId},
                                              {"userId", a->userId},
                                              {"enabled", true},
                                              {"nickname", a->nickname},
                                              {"idType", a->idType},
                                              {"userRoles", QJsonArray{}},
                                              {"positions", QJsonArray{}}});
    }
    return envelope();
}

} // namespace nestvale::devserver
