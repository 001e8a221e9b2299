/*
 * Filters one fixed table of cards against the session each time the page reads them. cards()
 * takes the tenant flag and the account's subtype from the session, lets cardsFor() pick the rows,
 * and turns those into maps for QML. A tap comes back as a key, which open() resolves in the same
 * table, except that the customer-service card takes its own path carrying the current account
 * along. No filtered list is stored, so a session change only has to make the page read again.
 */
#include "work_hub_cards.h"

#include "models/tenant.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {

// Shared by the table row and the test in open(), so that the card and its special path cannot
// drift apart.
const QString kCustomerServiceKey = QStringLiteral("customer_service");

} // namespace

// The session is kept by reference, so it has to outlive this object.
WorkHubCards::WorkHubCards(AuthService& session, RouteKnown routeKnown, QObject* parent)
    : QObject(parent), _session(session), _routeKnown(std::move(routeKnown))
{
    // The filter depends on both the account's subtype and the tenant flag, so a change of either
    // has to reach the page.
    connect(&_session, &AuthService::currentAccountChanged, this, &WorkHubCards::cardsChanged);
    connect(&_session, &AuthService::isTenantChanged, this, &WorkHubCards::cardsChanged);
}

const std::vector<WorkHubCard>& WorkHubCards::table()
{
    using When = WorkHubCard::ShownWhen;
    // Row order is display order, and keys must stay unique because open() takes the first match.
    static const std::vector<WorkHubCard> cards{
        {QStringLiteral("info_management"), {}, QStringLiteral("article"), When::Always, Routes::infoManagement()},
        {QStringLiteral("help_management"), {}, QStringLiteral("help_outline"), When::Always,
         Routes::helpManagement()},
        {QStringLiteral("staff_management"), {}, QStringLiteral("person_add"), When::Organisation,
         Routes::applicationManagement()},
        {QStringLiteral("activity_management"), {}, QStringLiteral("event_note"), When::Always,
         Routes::workActivityManagement()},
        {QStringLiteral("my_questionnaires"), {}, QStringLiteral("poll"), When::Always, Routes::myQuestionnaires()},
        {QStringLiteral("neighborhood_certification_approval_title"), {}, QStringLiteral("verified_user"),
         When::Always, Routes::neighborhoodCertificationApproval()},
        // The partner hub's title is this text in every language.
        {QStringLiteral("partner_hub"), QStringLiteral("合伙人管理中心"), QStringLiteral("handshake"), When::Platform,
         Routes::platformPartnerHub()},
        {QStringLiteral("custom_service_account"), {}, QStringLiteral("navigation"), When::Organisation,
         Routes::customNavigation()},
        {QStringLiteral("case_management"), {}, QStringLiteral("cases"), When::Organisation, Routes::caseList()},
        {kCustomerServiceKey, {}, QStringLiteral("support_agent"), When::Organisation, Routes::customerService()},
        {QStringLiteral("position_management"), {}, QStringLiteral("work_history"), When::Organisation,
         Routes::positionManagement()},
        {QStringLiteral("schedule_management"), {}, QStringLiteral("schedule"), When::Organisation,
         Routes::mySchedules()},
    };
    return cards;
}

std::vector<WorkHubCard> WorkHubCards::cardsFor(bool isTenant, const QString& subtype, const RouteKnown& routeKnown)
{
    using When = WorkHubCard::ShownWhen;
    std::vector<WorkHubCard> shown;
    for (const WorkHubCard& card : table()) {
        // A tenant with subtype "PLATFORM" passes all three tests, and a tenant with another
        // subtype passes Always and Organisation. Without the tenant flag only Always rows remain,
        // whatever the subtype says.
        const bool qualifies = card.shownWhen == When::Always ||
                               (card.shownWhen == When::Organisation && isTenant) ||
                               (card.shownWhen == When::Platform && isTenant && subtype == u"PLATFORM");
        // An empty routeKnown is tested first because calling it would throw; it yields no cards.
        if (qualifies && routeKnown && routeKnown(card.route)) shown.push_back(card);
    }
    return shown;
}

QVariantList WorkHubCards::cards() const
{
    const QString subtype = _session.currentAccountMap().value(QStringLiteral("subtype")).toString();
    QVariantList list;
    for (const WorkHubCard& card : cardsFor(_session.isTenant(), subtype, _routeKnown)) {
        const bool fixed = !card.fixedTitle.isEmpty();
        // "partner_hub" goes out with its fixed text and fixed = true, "case_management" with its
        // key as title and fixed = false, which tells the page to translate it.
        list.append(QVariantMap{{QStringLiteral("key"), card.key},
                                {QStringLiteral("title"), fixed ? card.fixedTitle : card.key},
                                {QStringLiteral("fixed"), fixed},
                                {QStringLiteral("icon"), card.icon}});
    }
    return list;
}

void WorkHubCards::open(const QString& key)
{
    // Has to precede the search: the table also holds this key, and its row would push the route
    // without the tenant.
    if (key == kCustomerServiceKey) {
        openCustomerService();
        return;
    }
    for (const WorkHubCard& card : table()) {
        if (card.key == key) {
            Router::instance().push(card.route);
            return;
        }
    }
}

void WorkHubCards::openCustomerService()
{
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account || account->type != u"business") {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法获取服务号信息"));
        return;
    }
    bool numeric = false;
    // A failed conversion also returns 0, so the flag, not the number, decides whether the id is
    // usable.
    const qint64 id = account->accountId.toLongLong(&numeric);
    if (!numeric) return;
    Tenant tenant;
    tenant.id = id;
    tenant.tenantName = account->name;
    tenant.summary = account->summary;
    tenant.avatarUri = account->avatarUrl;
    tenant.type = account->type;
    tenant.subtype = account->subtype;
    Router::instance().push(Routes::customerService(),
                            QVariantMap{{QStringLiteral("tenantId"), id},
                                        {QStringLiteral("tenant"), QVariant::fromValue(tenant)}});
}

} // namespace nestvale
