/*
 * Keeps the partner applications of both programmes, investment and regional, in one in-memory
 * list and serves them to applicants and to the platform's operator. Most routes come in pairs
 * whose handlers only fix the programme and pass on to a shared method: listOf(), detail(),
 * review(), apply() or supplement(). An application starts as PENDING, and review() moves it on to
 * a first approval, a request for materials or a final decision. supplement() sends it from the
 * request for materials back to PENDING. The session tells who is calling, and every handler
 * checks that before it touches the list.
 */
#include "dev_partner_api.h"

#include "dev_support.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace nestvale::devserver {

using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

// Ids for applications made at run time start above the sample ids, which end at
// 1790000000000040104, so the two cannot collide.
constexpr qint64 kFirstNewId = 1790000000000049001;
const QString kInvestment = QStringLiteral("INVESTMENT");
const QString kRegional = QStringLiteral("REGIONAL");

// A resource list with one file, in the form an application stores it: "visits.pdf" becomes the
// uri "/partner/visits.pdf". It only names the file and puts nothing in the object store.
QJsonArray plan(const QString& name)
{
    return QJsonArray{QJsonObject{{"type", "FILE"}, {"uri", "/partner/" + name}, {"isCoverImage", false}}};
}

} // namespace

// The sample dates are counted back from `now`, so the applications keep the same ages and the
// same order in the lists whenever the server starts.
DevPartnerApi::DevPartnerApi(DevApi& session, const QDateTime& now) : _session(&session), _nextId(kFirstNewId)
{
    const qint64 demo = SampleData::kDemoUserId;
    const qint64 staff = SampleData::kStaffUserId;
    const qint64 leaving = SampleData::kPendingDeletionUserId;
    const qint64 community = SampleData::kNeighbourhoodId;
    const QDateTime day = now.toUTC();
    // The values stand in the order id, applicant, programme, organisation, years, status,
    // description, files, feedback and creation time. Investment applications have no
    // organisation, while regional ones name the community they are for. applicationJson() and the
    // duplicate check in apply() rely on this difference.
    _applications = {
        {1790000000000040001, demo, kInvestment, std::nullopt, 3, QStringLiteral("PENDING"),
         QStringLiteral("计划在东区开设长者日间护理点，首年投入 80 万港元。"), plan("care-plan.pdf"),
         std::nullopt, day.addDays(-2)},
        {1790000000000040002, staff, kInvestment, std::nullopt, 5, QStringLiteral("APPROVED"),
         QStringLiteral("投资社区共享厨房。"), plan("kitchen.pdf"), QStringLiteral("资料齐全，欢迎加入。"),
         day.addDays(-30)},
        {1790000000000040003, leaving, kInvestment, std::nullopt, 1, QStringLiteral("REJECTED"),
         QStringLiteral("短期合作意向。"), QJsonArray{}, QStringLiteral("合作年限过短，且缺少资金证明。"),
         day.addDays(-40)},
        {1790000000000040004, demo, kRegional, community, 2, QStringLiteral("REJECTED"),
         QStringLiteral("负责东区街坊会的活动推广。"), QJsonArray{},
         QStringLiteral("请补充过往的社区服务经验。"), day.addDays(-60)},
        {1790000000000040005, staff, kRegional, community, 3, QStringLiteral("APPROVED"),
         QStringLiteral("协助街坊会开展长者探访。"), plan("visits.pdf"), std::nullopt, day.addDays(-25)},
        {1790000000000040006, demo, kRegional, community, 3, QStringLiteral("PENDING"),
         QStringLiteral("再次申请：附上近两年的义工服务记录。"), plan("volunteer-record.pdf"), std::nullopt,
         day.addDays(-1)},
        // The applicant's side: the platform asks for materials.
        {1790000000000040007, demo, kInvestment, std::nullopt, 10, QStringLiteral("SUPPLEMENT_MATERIALS"),
         QStringLiteral("投资社区长者食堂，需补充资金证明。"), plan("canteen.pdf"),
         QStringLiteral("请补充近三个月的资金证明。"), day.addDays(-5)},
        {1790000000000040008, demo, kRegional, community, 2, QStringLiteral("SUPPLEMENT_MATERIALS"),
         QStringLiteral("负责东区街坊会的长者陪诊服务。"), QJsonArray{},
         QStringLiteral("请补充陪诊服务的培训证明。"), day.addDays(-3)},
    };
    // For the operator's review: each programme also has one application
    // passed at the first review and one waiting for materials.
    _applications += QList<Application>{
        {1790000000000040101, leaving, kInvestment, std::nullopt, 10, QStringLiteral("PRE_APPROVED"),
         QStringLiteral("投资社区长者饭堂，首期三年。"), plan("canteen.pdf"), std::nullopt, day.addDays(-5)},
        {1790000000000040102, leaving, kInvestment, std::nullopt, 5, QStringLiteral("SUPPLEMENT_MATERIALS"),
         QStringLiteral("投资社区托管中心。"), QJsonArray{}, QStringLiteral("请补充资金证明。"), day.addDays(-8)},
        {1790000000000040103, leaving, kRegional, community, 2, QStringLiteral("PRE_APPROVED"),
         QStringLiteral("负责街坊会的义工招募。"), plan("recruiting.pdf"), std::nullopt, day.addDays(-6)},
        {1790000000000040104, leaving, kRegional, community, 1, QStringLiteral("SUPPLEMENT_MATERIALS"),
         QStringLiteral("协助街坊会管理活动场地。"), QJsonArray{}, QStringLiteral("请补充场地管理经验。"),
         day.addDays(-9)},
    };
}

// The paths of the two programmes differ, but their ids live in one list. Each route therefore
// needs the handler of its own programme, since find() rejects an id that belongs to the other.
void DevPartnerApi::install(test::RestServer& server)
{
    _session->serve(server, "GET", "/personal/user/partners/applications", this,
                    &DevPartnerApi::myInvestment);
    _session->serve(server, "GET", "/personal/user/tenants/franchises/applications", this,
                    &DevPartnerApi::myRegional);
    _session->serve(server, "GET", "/platform/partners/joinApplications", this, &DevPartnerApi::operatorList);
    _session->serve(server, "GET", "/platform/franchises/applications", this,
                    &DevPartnerApi::operatorRegionalList);
    _session->serve(server, "GET", "/platform/partners/joinApplications/:id", this,
                    &DevPartnerApi::investmentDetail);
    _session->serve(server, "GET", "/platform/franchises/applications/:id", this,
                    &DevPartnerApi::regionalDetail);
    _session->serve(server, "POST", "/platform/partners/joinApplications/:id/approve", this,
                    &DevPartnerApi::reviewInvestment);
    _session->serve(server, "POST", "/platform/franchises/applications/:id/approve", this,
                    &DevPartnerApi::reviewRegional);
    _session->serve(server, "POST", "/api/partners/joinApplications", this, &DevPartnerApi::applyInvestment);
    _session->serve(server, "POST", "/tenants/:tenantId/franchises/applications", this,
                    &DevPartnerApi::applyRegional);
    _session->serve(server, "PATCH", "/api/partners/joinApplications/:id/supplementMaterials", this,
                    &DevPartnerApi::supplementInvestment);
    _session->serve(server, "PATCH", "/tenants/franchises/:id/supplementMaterials", this,
                    &DevPartnerApi::supplementRegional);
}

// Null when the id is not a number, is unknown or belongs to the other programme:
// 1790000000000040004 is regional and is not found as an investment. The pointer leads into the
// list itself, so changes through it are kept, but it must not be used after apply() has appended
// an entry.
DevPartnerApi::Application* DevPartnerApi::find(const RecordedRequest& request, const QString& type)
{
    const auto id = idIn(request.params.value(QStringLiteral("id")));
    const auto it = std::find_if(_applications.begin(), _applications.end(),
                                 [&](const Application& a) { return id && a.id == *id && a.type == type; });
    return it == _applications.end() ? nullptr : &*it;
}

// The role comes from the organisation the token speaks for, not from the user. A caller without
// an organisation is never the operator, and neither is one whose organisation is unknown.
bool DevPartnerApi::isOperator(const DevApi::Caller& caller) const
{
    if (!caller.tenantId) return false;
    const SampleTenant* t = _session->data().tenant(*caller.tenantId);
    return t && t->record.value(QStringLiteral("subtype")).toString() == u"PLATFORM";
}

QJsonObject DevPartnerApi::applicationJson(const Application& a) const
{
    QJsonObject o{{"id", a.id},
                  {"applyUserId", a.applicantId},
                  {"type", a.type},
                  {"tenure", a.tenure},
                  {"status", a.status},
                  {"description", a.description},
                  {"resources", a.resources},
                  {"createTime", isoTime(a.createTime)}};
    // Only regional applications have an organisation. Its type can be fixed here because
    // applyRegional() accepts nothing but communities.
    if (a.tenantId) {
        o.insert("tenantId", *a.tenantId);
        o.insert("applyTenantType", "COMMUNITY");
    }
    // The key is left out when there is no feedback, rather than sent as null.
    if (a.feedback) o.insert("feedback", *a.feedback);
    return o;
}

// With `operatorView` the caller must be the operator and gets everyone's applications; without it
// any signed-in user gets only their own, the operator included.
Reply DevPartnerApi::listOf(const RecordedRequest& request, const QString& type, bool operatorView)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    if (operatorView && !isOperator(caller)) return forbidden(QStringLiteral("仅平台运营账户可以审核申请"));
    const QString status = request.queryValue(QStringLiteral("status")).value_or(QString());
    QList<const Application*> shown;
    for (const Application& a : _applications) {
        // An empty or missing status means no filter. A status that no application has gives an
        // empty list, not an error.
        if (a.type != type || (!status.isEmpty() && a.status != status)) continue;
        if (operatorView || a.applicantId == caller.user->id) shown.append(&a);
    }
    // Newest first; applications of the same time keep their order in the list. The demo user's
    // regional ones, 60, 1 and 3 days old, come out as 1, 3 and 60.
    std::stable_sort(shown.begin(), shown.end(), [](const Application* a, const Application* b) {
        return a->createTime > b->createTime;
    });
    QJsonArray all;
    for (const Application* a : shown)
        all.append(applicationJson(*a));
    // Paging comes last, so that it works on the filtered and sorted list.
    return envelope(pageFor(all, request, false));
}

Reply DevPartnerApi::myInvestment(const RecordedRequest& request)
{
    return listOf(request, kInvestment, false);
}

Reply DevPartnerApi::myRegional(const RecordedRequest& request)
{
    return listOf(request, kRegional, false);
}

Reply DevPartnerApi::operatorList(const RecordedRequest& request)
{
    // The investment list, or the regional one when the filter asks for it.
    const QString type = request.queryValue(QStringLiteral("type")).value_or(QString());
    // Any other value of the filter, or none, falls back to the investments.
    return listOf(request, type == kRegional ? kRegional : kInvestment, true);
}

Reply DevPartnerApi::operatorRegionalList(const RecordedRequest& request)
{
    return listOf(request, kRegional, true);
}

// Someone else's application gets the same answer as one that does not exist, so an applicant
// cannot tell the two apart.
Reply DevPartnerApi::detail(const RecordedRequest& request, const QString& type)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    const Application* a = find(request, type);
    // The operator sees every application, an applicant only their own.
    if (!a || (!isOperator(caller) && a->applicantId != caller.user->id))
        return notFound(QStringLiteral("申请不存在"));
    return envelope(applicationJson(*a));
}

Reply DevPartnerApi::investmentDetail(const RecordedRequest& request)
{
    return detail(request, kInvestment);
}

Reply DevPartnerApi::regionalDetail(const RecordedRequest& request)
{
    return detail(request, kRegional);
}

// Moves an application one step on for the operator. The checks run from the caller to the
// application to the decision, and nothing is changed until all of them have passed.
Reply DevPartnerApi::review(const RecordedRequest& request, const QString& type)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    if (!isOperator(caller)) return forbidden(QStringLiteral("仅平台运营账户可以审核申请"));
    Application* a = find(request, type);
    if (!a) return notFound(QStringLiteral("申请不存在"));
    const QJsonObject body = request.json().toObject();
    const QString status = body.value(QStringLiteral("status")).toString();
    // The review's steps: a pending application may be asked for materials,
    // pass the first review or be rejected; one that passed may be approved
    // or rejected. Anything else is decided already or not a step.
    static const QHash<QString, QStringList> steps{
        {QStringLiteral("PENDING"),
         {QStringLiteral("SUPPLEMENT_MATERIALS"), QStringLiteral("PRE_APPROVED"), QStringLiteral("REJECTED")}},
        {QStringLiteral("PRE_APPROVED"), {QStringLiteral("APPROVED"), QStringLiteral("REJECTED")}},
    };
    static const QStringList decisions{QStringLiteral("SUPPLEMENT_MATERIALS"), QStringLiteral("PRE_APPROVED"),
                                       QStringLiteral("APPROVED"), QStringLiteral("REJECTED")};
    // A status that is no decision at all, such as PENDING or an empty one, is a malformed
    // request. The two checks after this one refuse real decisions that come at the wrong time.
    if (!decisions.contains(status)) return badRequest();
    if (a->status == u"APPROVED" || a->status == u"REJECTED") return refused(QStringLiteral("该申请已审核"));
    // A status without an entry in `steps` yields an empty list, so nothing can be decided while
    // materials are awaited; supplement() has to bring the application back to PENDING first.
    // APPROVED straight from PENDING is refused too, because the first review must come before it.
    if (!steps.value(a->status).contains(status)) return refused(QStringLiteral("该申请当前状态不能执行此操作"));
    a->status = status;
    const QString feedback = body.value(QStringLiteral("feedback")).toString().trimmed();
    // A decision without feedback leaves the earlier text in place, so a request for materials
    // stays readable after the next step.
    if (!feedback.isEmpty()) a->feedback = feedback;
    return envelope();
}

Reply DevPartnerApi::reviewInvestment(const RecordedRequest& request)
{
    return review(request, kInvestment);
}

Reply DevPartnerApi::reviewRegional(const RecordedRequest& request)
{
    return review(request, kRegional);
}

// Adds a new application after checking the form. `tenantId` is the community of a regional
// application and nullopt for an investment; the callers have already checked the user and the
// organisation.
Reply DevPartnerApi::apply(const SampleUser& user, const QJsonObject& body, const QString& type,
                           std::optional<qint64> tenantId)
{
    const QJsonValue tenure = body.value(QStringLiteral("tenure"));
    const QString description = body.value(QStringLiteral("description")).toString().trimmed();
    // Wrong JSON types are a malformed request: the years must be a number, not "3", and the files
    // an array, which may be empty. The checks below answer with a message for the user instead.
    if (!tenure.isDouble() || !body.value(QStringLiteral("resources")).isArray()) return badRequest();
    // toInteger() gives 0 for a number that is not whole, so 2.5 years is refused here as well.
    if (tenure.toInteger() < 1) return refused(QStringLiteral("合作年限至少为一年"));
    if (description.isEmpty()) return refused(QStringLiteral("请填写申请说明"));
    // One waiting application is allowed per user, programme and community. Two empty
    // organisations compare equal, so a user has one for investments in all, but may apply to
    // several communities at once. Only PENDING counts: the demo user's sample investment blocks a
    // second one until it is reviewed.
    const bool pending = std::any_of(_applications.cbegin(), _applications.cend(), [&](const Application& a) {
        return a.applicantId == user.id && a.type == type && a.tenantId == tenantId && a.status == u"PENDING";
    });
    if (pending) return refused(QStringLiteral("您已有一份待审核的申请"));
    // The id is taken only now, so a refused request uses none up. The files start empty and are
    // filled in below.
    Application a{_nextId++,
                  user.id,
                  type,
                  tenantId,
                  tenure.toInteger(),
                  QStringLiteral("PENDING"),
                  description,
                  {},
                  std::nullopt,
                  QDateTime::currentDateTimeUtc()};
    for (const QJsonValue& file : body.value(QStringLiteral("resources")).toArray())
        a.resources.append(resourceFrom(file));
    // Appending may move the list's entries, which ends the life of pointers from find().
    _applications.append(a);
    return envelope();
}

Reply DevPartnerApi::applyInvestment(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    // The body has to name the programme itself here, while a regional application gets it from
    // the path.
    if (body.value(QStringLiteral("type")).toString() != kInvestment) return badRequest();
    return apply(*user, body, kInvestment, std::nullopt);
}

Reply DevPartnerApi::applyRegional(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    const auto tenantId = idIn(request.params.value(QStringLiteral("tenantId")));
    // An id that is not a number and one that no organisation has both end in the same "not found"
    // answer. Past that check `tenantId` surely has a value.
    const SampleTenant* t = tenantId ? _session->data().tenant(*tenantId) : nullptr;
    if (!t) return notFound(QStringLiteral("服务号不存在"));
    if (t->record.value(QStringLiteral("type")).toString() != u"COMMUNITY")
        return refused(QStringLiteral("只能申请成为社区组织的区域合伙人"));
    return apply(*user, request.json().toObject(), kRegional, tenantId);
}

// Lets the applicant, and nobody else, add files that the operator asked for. Another user's
// application is answered as not found.
Reply DevPartnerApi::supplement(const RecordedRequest& request, const QString& type)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    Application* a = find(request, type);
    if (!a || a->applicantId != user->id) return notFound(QStringLiteral("申请不存在"));
    // Materials are taken only while the platform asks for them; the
    // application then waits for its review again.
    if (a->status != u"SUPPLEMENT_MATERIALS") return refused(QStringLiteral("该申请当前无需补充资料"));
    const QJsonArray files = request.json().toObject().value(QStringLiteral("resources")).toArray();
    // A missing list, or one that is not an array, also reads as empty. The application then keeps
    // its status, so the applicant can try again.
    if (files.isEmpty()) return refused(QStringLiteral("请上传补充资料"));
    // The new files go behind the earlier ones and replace none: an application with one file has
    // two after one more is sent.
    for (const QJsonValue& file : files)
        a->resources.append(resourceFrom(file));
    // This opens the steps of review() again and makes the application count as waiting in
    // apply(). The feedback and the creation time stay, so it keeps its place in the lists.
    a->status = QStringLiteral("PENDING");
    return envelope();
}

Reply DevPartnerApi::supplementInvestment(const RecordedRequest& request)
{
    return supplement(request, kInvestment);
}

Reply DevPartnerApi::supplementRegional(const RecordedRequest& request)
{
    return supplement(request, kRegional);
}

} // namespace nestvale::devserver
