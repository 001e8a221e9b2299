/*
 * Runs an organisation's profile page: its record, its tabs, the feed under the chosen tab and the
 * page's actions. A load fetches the record and the custom categories side by side, then builds
 * the tabs from the stored layout or the defaults and reloads the feed. One paged list serves all
 * tabs and gets its pages from contentPage; a shared cursor remembers how far the server's pages
 * have been read and lets a newer tab or reload call off an older scan.
 */
#include "tenant_profile_controller.h"

#include "features/content/content_opener.h"
#include "features/content/content_state.h"
#include "features/content/feed_card_roles.h"
#include "features/custom_navigation/navigation_config.h"
#include "features/tenant_search/join_identities.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include <algorithm>

namespace nestvale {

namespace {

const QString kAbout = QStringLiteral("about");
const QString kQa = QStringLiteral("qa");

} // namespace

TenantProfileController::TenantProfileController(Dependencies d, const QVariant& argument, QObject* parent)
    : Controller(parent), _tenantRepository(d.tenants), _contentRepository(d.contents), _activities(d.activities),
      _session(d.session), _categoryRepository(d.categories), _database(d.database), _state(d.state),
      _tenantId(routeargument::integer(argument)), _objectStoreBase(d.objectStoreBase)
{
    _contents = new PagedListModel<FeedItem>(
        feedCardRoles(&d.clock, _objectStoreBase), &FeedItem::id,
        [this](Live live, int page, int) { return contentPage(live, page); },
        PagedListOptions{
            kPageSize, PageEnd::AtTotalPages,
            [](const std::exception& error) { return QStringLiteral("加载内容失败: ") + errorText(error); }},
        this);
    if (_state) _state->follow(_contents);
    // canEdit() is computed from the session's current account and the loaded record, so a change
    // of either has to announce it; otherwise a bound page would keep the old answer.
    connect(&_session, &AuthService::currentAccountChanged, this, &TenantProfileController::canEditChanged);
    connect(this, &TenantProfileController::tenantChanged, this, &TenantProfileController::canEditChanged);
}

void TenantProfileController::onInit()
{
    // Without an id no request can be made, so the page stops on an error. Loading is switched off
    // here because load(), which otherwise does so, does not run.
    if (!_tenantId) {
        setLoadError(QStringLiteral("无效的服务号ID"));
        setLoading(false);
        return;
    }
    fetchData();
}

// --- state -------------------------------------------------------------------------

QVariantMap TenantProfileController::tenantMap() const
{
    QVariantMap map;
    if (!_tenant) return map;
    // An absent value leaves its key out of the map, while the avatar below is present for any
    // loaded record, as an empty string when there is none.
    const auto put = [&map](const char* key, const std::optional<QString>& value) {
        if (value) map.insert(QString::fromUtf8(key), *value);
    };
    put("tenantName", _tenant->tenantName);
    put("summary", _tenant->summary);
    put("contactMobile", _tenant->contactMobile);
    put("type", _tenant->type);
    put("subtype", _tenant->subtype);
    put("adName", _tenant->adName);
    map.insert(QStringLiteral("avatar"), _tenant->fullAvatarUrl().value_or(QString()));
    return map;
}

// The current account must be an organisation and the very one shown. Account ids are text, so
// organisation 42 is compared as "42".
bool TenantProfileController::canEdit() const
{
    const std::optional<Account> current = _session.currentLocalAccount();
    // Until the record is in there is nothing to edit: the join button shows.
    return _tenant && _tenantId && _session.isTenant() && current &&
           current->accountId == QString::number(*_tenantId);
}

QVariantList TenantProfileController::tabRows() const
{
    QVariantList rows;
    for (const NavigationItem& tab : _tabs)
        rows.append(QVariantMap{{QStringLiteral("id"), tab.id}, {QStringLiteral("name"), tab.name}});
    return rows;
}

void TenantProfileController::setCurrentTab(int index)
{
    // An index out of range or a tap on the open tab changes nothing, so the open tab's rows are
    // not fetched again.
    if (index < 0 || index >= _tabs.size() || index == _currentTab) return;
    _currentTab = index;
    emit currentTabChanged();
    // The old tab's scan stops at its next reply.
    if (_cursor) _cursor->abandoned = true;
    // The tabs share one list: the new tab's rows replace the old at once.
    _contents->reload();
}

QString TenantProfileController::currentTabKind() const
{
    // With no tabs the index is past the end, which gives an empty kind. An id such as "custom_7"
    // falls under "contents".
    if (_currentTab >= _tabs.size()) return QString();
    const QString& id = _tabs[_currentTab].id;
    return id == kAbout || id == kQa ? id : QStringLiteral("contents");
}

void TenantProfileController::setLoading(bool on)
{
    if (_loading == on) return;
    _loading = on;
    emit isLoadingChanged();
}

void TenantProfileController::setLoadError(const QString& text)
{
    if (_loadError == text) return;
    _loadError = text;
    emit loadErrorChanged();
}

// --- loading -------------------------------------------------------------------------

void TenantProfileController::fetchData()
{
    if (!_tenantId) return;
    runLatest(_loadSlot, QStringLiteral("Organisation profile"), [this](Live live) { return load(live); },
              ActionOptions::clearing());
}

QCoro::Task<> TenantProfileController::load(Live live)
{
    // The old error is cleared before the fetches start, because fetchTenantDetails reports its
    // failure through the same text and a later reset would wipe it.
    setLoading(true);
    setLoadError(QString());
    // Both at once; each deals with its own failure.
    QCoro::Task<> record = fetchTenantDetails(live);
    QCoro::Task<> categories = fetchCustomCategories(live);
    // Both are awaited before a close ends this, so that neither outlives it.
    bool abandoned = false;
    try {
        co_await std::move(record);
    } catch (const ActionAbandoned&) {
        abandoned = true;
    }
    try {
        co_await std::move(categories);
    } catch (const ActionAbandoned&) {
        abandoned = true;
    }
    if (abandoned) throw ActionAbandoned{};
    // The tabs wait for both fetches, since the default ones are built from the custom categories.
    // A failed record does not stop them: its error is already handled, so tabs can appear along
    // with the message.
    try {
        co_await initializeTabs(live);
    } catch (const std::exception& e) {
        setLoadError(errorText(e));
    }
    setLoading(false);
}

QCoro::Task<> TenantProfileController::fetchTenantDetails(Live live)
{
    try {
        // The record is replaced only once the reply is in, so a failed refetch leaves the earlier
        // one in place.
        Tenant loaded = co_await live(_tenantRepository.getTenantById(*_tenantId));
        _tenant = std::move(loaded);
        emit tenantChanged();
        const QString id = QString::number(*_tenantId);
        const QList<Account> accounts = _session.accounts();
        // The session's whole account list is searched, not only the current account as in
        // canEdit(), so this can be true while another account is in use.
        const bool mine = std::any_of(accounts.cbegin(), accounts.cend(), [&](const Account& a) {
            return a.accountId == id && a.type == QLatin1String("business");
        });
        if (mine != _isMyBusinessAccount) {
            _isMyBusinessAccount = mine;
            emit isMyBusinessAccountChanged();
        }
    } catch (const std::exception& e) {
        setLoadError(QStringLiteral("加载服务号信息失败: ") + errorText(e));
    }
}

QCoro::Task<> TenantProfileController::fetchCustomCategories(Live live)
{
    try {
        // A failed refetch skips the assignment and keeps the categories of an earlier load.
        _customCategories = co_await live(_categoryRepository.getCustomContentCategories(*_tenantId));
    } catch (const std::exception&) {
        // Without them the default tabs have no custom tabs.
    }
}

QCoro::Task<> TenantProfileController::initializeTabs(Live live)
{
    const std::optional<QString> stored =
        co_await live(_database.getKv(navigation_config::storageKey(QString::number(*_tenantId))));
    std::optional<QList<NavigationItem>> decoded;
    if (stored) decoded = navigation_config::decode(*stored);
    QList<NavigationItem> tabs;
    // A layout that decodes wins over the defaults, less its hidden items: three stored items with
    // one hidden give two tabs. If all are hidden there are no tabs at all; the defaults serve
    // only a missing or undecodable layout.
    if (decoded) {
        for (const NavigationItem& item : *decoded)
            if (item.isVisible) tabs.append(item);
    } else {
        tabs = navigation_config::defaultItems(_customCategories);
    }
    // Tabs and index both change before either signal goes out, so no listener meets the new tabs
    // with an old index past their end. Each load thereby returns the page to its first tab.
    _tabs = tabs;
    _currentTab = 0;
    emit tabsChanged();
    emit currentTabChanged();
    if (!_tabsInitialized) {
        _tabsInitialized = true;
        emit isTabsInitializedChanged();
    }
    // This comes last because contentPage picks its request by the tab list and index set above.
    _contents->reload();
}

void TenantProfileController::refreshCurrentTab()
{
    _contents->refresh();
}

QCoro::Task<Page<FeedItem>> TenantProfileController::contentPage(Live live, int pageNumber)
{
    Page<FeedItem> result;
    result.pageNumber = pageNumber;
    // A total equal to the page's own number marks it as the last one, so the early returns below
    // end the list without rows.
    result.totalPages = pageNumber;
    if (!_tenantId || _currentTab >= _tabs.size()) co_return result;
    const QString tabId = _tabs[_currentTab].id;
    if (tabId == kAbout || tabId == kQa) co_return result; // no request
    // Page 1 starts the tab's paging again; a later page goes on from where
    // the earlier one stopped on the server.
    if (pageNumber == 1 || !_cursor) {
        // A scan still waiting on the old cursor finds this mark at its next reply and stops, so
        // it cannot advance the new cursor.
        if (_cursor) _cursor->abandoned = true;
        _cursor = std::make_shared<Cursor>();
    }
    // This copy keeps the cursor alive when a newer scan replaces _cursor during a wait, so the
    // mark on it can still be read.
    const std::shared_ptr<Cursor> cursor = _cursor;

    // Nothing of the controller is read after a wait.
    const bool custom = tabId.startsWith(QStringLiteral("custom_"));
    // A custom tab is narrowed by the server through its category. Any other tab is sifted here by
    // type, with both sides in lower case, so "HELP" and "help" match.
    const std::optional<qint64> category = custom ? navigation_config::categoryIdOf(tabId) : std::nullopt;
    const QString type = custom ? QString() : tabId.toLower();
    ContentRepository* repository = &_contentRepository;
    ContentState* state = _state;
    const qint64 tenantId = *_tenantId;

    // A content-type tab asks a few pages for a page of its own type, so
    // that one page of other types does not read as the end of the list;
    // past that bound, or once the tab is left, it asks no more.
    for (int scanned = 0; !cursor->done && result.items.size() < kPageSize; ++scanned) {
        // Once kScanPages server pages are read the tab counts as finished, even if matches lie
        // further on; the rows found so far are still returned.
        if (scanned == kScanPages) {
            cursor->done = true;
            break;
        }
        // Once the page closed the wait ends here, before the freed repository is reached again.
        const Page<FeedItem> got =
            co_await live(repository->getContentsByTenantId(tenantId, cursor->serverPage, category));
        if (cursor->abandoned) co_return result;
        ++cursor->serverPage;
        // The raw reply is measured, before the type filter: a full server page with two matches
        // lets the scan go on, a short one ends it.
        if (got.items.size() < kPageSize) cursor->done = true;
        // Every match is kept, even beyond kPageSize, because the cursor has already moved past
        // this server page and cut rows would be lost. One row short of a full page, a reply with
        // three matches gives kPageSize + 2 rows.
        for (const FeedItem& item : got.items)
            if (custom || item.contentType.toLower() == type) result.items.append(item);
        if (custom) break;
    }
    if (state) state->apply(result.items);
    // The real total is unknown, so one page more is promised while the cursor can go on: page 2
    // reports 3 then, and 2 once the cursor is done, which ends the list.
    result.totalPages = cursor->done ? pageNumber : pageNumber + 1;
    co_return result;
}

// --- actions -----------------------------------------------------------------------

void TenantProfileController::onFeedItemTap(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    // A tap is ignored while another item is opening, so a double tap does not push two pages.
    if (_opening.isOn() || !itemId || !_contents->find(*itemId)) return;
    runBackground(QStringLiteral("Opening an organisation's item"),
                  [this, id = *itemId](Live live) { return openItem(live, id); });
}

QCoro::Task<> TenantProfileController::openItem(Live live, qint64 id)
{
    _opening.set(true);
    try {
        const FeedItem detail = co_await live(_contentRepository.getContentDetail(id));
        // An entry that points to other content opens that content's id: entry 7 with actual
        // content 12 asks for activity 12. The help and feed pages further down get the tapped id,
        // 7, instead.
        const qint64 target = detail.actualContentId.value_or(detail.id);
        const QString type = detail.contentType;
        if (type == QLatin1String("ACTIVITY")) {
            const ActivityModel activity = co_await live(_activities.getActivityDetail(target));
            // Each branch drops the flag before it pushes, so the list takes taps again when the
            // user comes back.
            _opening.set(false);
            Router::instance().push(Routes::activityDetail(), QVariant::fromValue(activity));
        } else if (type == QLatin1String("QUESTIONNAIRE")) {
            _opening.set(false);
            Router::instance().push(Routes::questionnaireDetail(), QVariant::fromValue(target));
        } else {
            _opening.set(false);
            const QVariantMap argument{{QStringLiteral("contentId"), QVariant::fromValue(id)}};
            Router::instance().push(type == QLatin1String("HELP") ? Routes::helpDetail() : Routes::feedDetail(),
                                    argument);
        }
    } catch (const std::exception& e) {
        _opening.set(false);
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法打开详情页: ") + errorText(e));
    }
}

void TenantProfileController::openVideo(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    // The item already in the list is enough here, so no detail request is made; an unknown id
    // does nothing.
    if (const FeedItem* item = itemId ? _contents->find(*itemId) : nullptr) ContentOpener::openVideo(*item, _objectStoreBase);
}

void TenantProfileController::toggleLike(const QString&)
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("点赞功能待实现"));
}

void TenantProfileController::toggleFavorite(const QString&)
{
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("收藏功能待实现"));
}

void TenantProfileController::joinTenant()
{
    if (!_tenantId) return;
    runBackground(QStringLiteral("Joining an organisation"), [this](Live live) { return applyToJoin(live); },
                  ActionOptions::snackbar(QStringLiteral("失败")));
}

QCoro::Task<> TenantProfileController::applyToJoin(Live live)
{
    const QList<JoinIdentity> entries = joinIdentities(isGroupAccount());
    QStringList labels;
    QStringList icons;
    // Labels and icons are filled in the order of the entries, so the index the sheet returns also
    // selects the identity to send.
    for (const JoinIdentity& e : entries) {
        labels << tr_(QString::fromUtf8(e.label));
        icons << QString::fromUtf8(e.icon);
    }
    const int chosen =
        co_await live(Feedback::instance().bottomSheet(tr_(QStringLiteral("select_join_type")), labels, icons));
    // An index outside the entries ends the action quietly, with no request and no message.
    if (chosen < 0 || chosen >= entries.size()) co_return;
    co_await live(_tenantRepository.applyToJoinTenant(QString::fromUtf8(entries[chosen].identity), *_tenantId));
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("已发送加入申请"));
}

void TenantProfileController::goToEditPage()
{
    // Both edits change the current account's organisation: only its own page offers them.
    if (!canEdit() || !_tenant) return;
    runBackground(QStringLiteral("Editing an organisation"), [this](Live live) { return edit(live); });
}

QCoro::Task<> TenantProfileController::edit(Live live)
{
    const QVariant result =
        co_await live(Router::instance().toNamed(Routes::tenantProfileEdit(), QVariant::fromValue(*_tenant)));
    // The type is checked first because toBool() would also accept other values, such as the text
    // "true". Only a real true from the edit page loads the profile again.
    if (result.metaType() == QMetaType::fromType<bool>() && result.toBool()) fetchData();
}

void TenantProfileController::openCustomerService()
{
    if (!_tenantId) return;
    QVariantMap argument{{QStringLiteral("tenantId"), QVariant::fromValue(*_tenantId)}};
    // The key is present even before the record has loaded, then with an invalid QVariant; the id
    // alone is enough to open the page.
    argument.insert(QStringLiteral("tenant"), _tenant ? QVariant::fromValue(*_tenant) : QVariant());
    Router::instance().push(Routes::customerService(), argument);
}

void TenantProfileController::openAppointments()
{
    if (!_tenantId) return;
    // The booking page takes the organisation's id itself.
    Router::instance().push(Routes::appointmentPersonnel(), QVariant::fromValue(*_tenantId));
}

} // namespace nestvale
