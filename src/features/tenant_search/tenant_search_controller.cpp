/*
 * Drives the organisation search page on top of a TenantListCore, which holds the tabs, the
 * keyword and the rows. The constructor only reads the route's argument; onInit hands it to the
 * core and starts the first load, and onClose stops the core. The row actions take an id as text,
 * find the row in the core's current list and go on with a copy of it.
 */
#include "tenant_search_controller.h"

#include "features/tenant_search/join_identities.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <algorithm>

namespace nestvale {

TenantSearchController::TenantSearchController(TenantRepository& tenants, AuthService& session,
                                               const QVariant& argument, QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session),
      _core(new TenantListCore(tenants, TenantListCore::Options{}, this))
{
    // Without a map both texts stay empty: no keyword and no region filter.
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = argument.toMap();
        // The type is compared exactly, so a missing key or a number is ignored instead of being
        // converted to text.
        if (map.value(QStringLiteral("keyword")).metaType() == QMetaType::fromType<QString>())
            _keyword = map.value(QStringLiteral("keyword")).toString();
        if (map.value(QStringLiteral("adCodeContains")).metaType() == QMetaType::fromType<QString>())
            _adCodeContains = map.value(QStringLiteral("adCodeContains")).toString();
    }
}

void TenantSearchController::onInit()
{
    // Set before the load below, because every page request carries it.
    _core->setAdCodeContains(_adCodeContains);
    // The keyword fills the field, which also starts the field's own delayed search.
    _core->setSearchText(_keyword);
    // Loads page 1 at once instead of after the 500 ms search delay.
    _core->reload();
}

void TenantSearchController::onClose()
{
    _core->stop();
}

void TenantSearchController::navigateToTenantProfile(const QString& tenantId)
{
    const std::optional<qint64> id = routeargument::idFromQml(tenantId);
    const Tenant* listed = id ? _core->find(*id) : nullptr;
    // A text that is no id and an id that is not in the list both end here without a message.
    if (!listed) return;
    // `listed` points into the core's list, which a reload empties, so the background task needs
    // its own copy.
    const Tenant tenant = *listed;
    // A guest has no accounts to keep it among.
    if (_session.isAuthenticated())
        runBackground(QStringLiteral("Keeping an opened organisation"),
                      [this, tenant](Live live) { return addIfMember(live, tenant); });
    // The profile opens without waiting for the membership check.
    Router::instance().push(Routes::tenantProfile(), QVariant::fromValue(tenant.id));
}

QCoro::Task<> TenantSearchController::addIfMember(Live live, Tenant tenant)
{
    // Only an organisation the user belongs to becomes a local account: any
    // other would be an account that cannot be switched to.
    AuthService* session = &_session;
    const QList<Tenant> mine = co_await live(_tenants.getTenants());
    // Only the ids are compared; an empty list of own organisations means no member, so nothing is
    // added.
    const bool member =
        std::any_of(mine.cbegin(), mine.cend(), [&](const Tenant& t) { return t.id == tenant.id; });
    if (!member) co_return;
    // The session's own work: it goes on when this page closes.
    co_await session->addNewTenantAccount(tenant);
}

void TenantSearchController::showJoinSheet(const QString& tenantId)
{
    const std::optional<qint64> id = routeargument::idFromQml(tenantId);
    const Tenant* listed = id ? _core->find(*id) : nullptr;
    if (!listed) return;
    runBackground(QStringLiteral("The join sheet"), [this, tenant = *listed](Live live) { return join(live, tenant); });
}

QCoro::Task<> TenantSearchController::join(Live live, Tenant tenant)
{
    const QList<JoinIdentity> entries = joinIdentities(tenant.subtype == QLatin1String("GROUP"));
    // Both lists follow the order of `entries`, so the sheet's answer is an index into it: 1 picks
    // entries[1].
    QStringList labels;
    QStringList icons;
    for (const JoinIdentity& e : entries) {
        labels << tr_(QString::fromUtf8(e.label));
        icons << QString::fromUtf8(e.icon);
    }
    const QString title = tr_(QStringLiteral("apply_to_join_as")) + QStringLiteral(" \u201c")
                          + tenant.tenantName.value_or(QString()) + QStringLiteral("\u201d");
    const int chosen = co_await live(Feedback::instance().bottomSheet(title, labels, icons));
    // With three entries only 0 to 2 pass; any other answer sends nothing.
    if (chosen < 0 || chosen >= entries.size()) co_return;
    applyToJoin(tenant, QString::fromUtf8(entries[chosen].identity));
}

void TenantSearchController::applyToJoin(const Tenant& tenant, const QString& applyIdType)
{
    // The task captures the id and not `tenant`, a reference that may end before the request does.
    runBackground(
        QStringLiteral("A join application"),
        [this, id = tenant.id, applyIdType](Live live) -> QCoro::Task<> {
            // If this throws, the success message is skipped and the failure is reported under the
            // title given below.
            co_await live(_tenants.applyToJoinTenant(applyIdType, id));
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("已发送加入申请"));
        },
        ActionOptions::snackbar(QStringLiteral("申请失败")));
}

} // namespace nestvale
