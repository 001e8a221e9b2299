#pragma once

#include "models/content/feed_item.h"
#include "models/content/navigation_item.h"
#include "models/custom_content_category.h"
#include "models/tenant.h"
#include "platform/controller/controller.h"
#include "platform/list/paged_list_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace nestvale {

class ActivityRepository;
class AppDatabase;
class AuthService;
class Clock;
class ContentRepository;
class ContentState;
class CustomContentCategoryRepository;
class TenantRepository;

/// "/tenant-profile": one organisation's public page: its record, the tabs
/// its custom navigation stored (or the default ones and its categories),
/// the contents of the selected tab, joining and, for the organisation's own
/// account, editing.
class TenantProfileController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// The tabs exist (after the first load).
    Q_PROPERTY(bool isTabsInitialized READ isTabsInitialized NOTIFY isTabsInitializedChanged)
    /// The record, the categories and the tabs are loading.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// The record for the about view: tenantName, summary, contactMobile,
    /// type, subtype, adName (absent keys: the record has none), avatar;
    /// empty while none is loaded.
    Q_PROPERTY(QVariantMap tenant READ tenantMap NOTIFY tenantChanged)
    Q_PROPERTY(bool hasTenant READ hasTenant NOTIFY tenantChanged)
    /// Why the record or the page could not load; empty when it did.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    /// The organisation is among the local accounts as a business account.
    Q_PROPERTY(bool isMyBusinessAccount READ isMyBusinessAccount NOTIFY isMyBusinessAccountChanged)
    /// The current account is this organisation's: the only case in which
    /// its record may be edited (both edits change the current account's).
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
    Q_PROPERTY(bool isGroupAccount READ isGroupAccount NOTIFY tenantChanged)
    /// The tabs in display order, each a map with id and name.
    Q_PROPERTY(QVariantList tabs READ tabRows NOTIFY tabsChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    /// What the selected tab shows: "about", "qa" or "contents".
    Q_PROPERTY(QString currentTabKind READ currentTabKind NOTIFY currentTabChanged)
    /// The selected tab's contents as content card rows (feedCardRoles()).
    Q_PROPERTY(nestvale::ListModelBase* contents READ contents CONSTANT)
    /// A tapped item is being fetched before its page opens.
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)

public:
    static constexpr int kPageSize = 20;
    /// A content-type tab reads at most this many server pages for one page
    /// of its own type; short of that, its list ends there.
    static constexpr int kScanPages = 3;

    struct Dependencies
    {
        TenantRepository& tenants;
        ContentRepository& contents;
        ActivityRepository& activities;
        AuthService& session;
        CustomContentCategoryRepository& categories;
        AppDatabase& database;
        Clock& clock;
        QString objectStoreBase;
        /// Likes and favourites made elsewhere show on the cards; null: not followed.
        ContentState* state = nullptr;
    };

    /// `argument`: the organisation's id, an integer; anything else shows "无效的服务号ID".
    TenantProfileController(Dependencies dependencies, const QVariant& argument, QObject* parent = nullptr);

    bool isTabsInitialized() const { return _tabsInitialized; }
    bool isLoading() const { return _loading; }
    const std::optional<Tenant>& tenant() const { return _tenant; }
    QVariantMap tenantMap() const;
    bool hasTenant() const { return _tenant.has_value(); }
    QString loadError() const { return _loadError; }
    bool isMyBusinessAccount() const { return _isMyBusinessAccount; }
    bool canEdit() const;
    bool isGroupAccount() const { return _tenant && _tenant->subtype == QLatin1String("GROUP"); }
    const QList<NavigationItem>& tabs() const { return _tabs; }
    QVariantList tabRows() const;
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int index);
    QString currentTabKind() const;
    const QList<CustomContentCategory>& customCategories() const { return _customCategories; }
    ListModelBase* contents() const { return _contents; }
    const QList<FeedItem>& filteredContents() const { return _contents->items(); }
    bool opening() const { return _opening.isOn(); }

    /// Loads the record, the categories, the tabs and the first tab's contents.
    Q_INVOKABLE void fetchData();
    /// The selected tab's contents from their first page (pull to refresh).
    Q_INVOKABLE void refreshCurrentTab();
    /// Opens the page of a listed item after fetching its detail; ids as decimal text.
    Q_INVOKABLE void onFeedItemTap(const QString& id);
    Q_INVOKABLE void openVideo(const QString& id);
    Q_INVOKABLE void toggleLike(const QString& id);
    Q_INVOKABLE void toggleFavorite(const QString& id);
    /// The sheet of join identities; the chosen one is sent.
    Q_INVOKABLE void joinTenant();
    /// The editing page, for the organisation's own account only; a saved
    /// edit reloads the page.
    Q_INVOKABLE void goToEditPage();
    Q_INVOKABLE void openCustomerService();
    Q_INVOKABLE void openAppointments();

signals:
    void isTabsInitializedChanged();
    void isLoadingChanged();
    void tenantChanged();
    void loadErrorChanged();
    void isMyBusinessAccountChanged();
    void canEditChanged();
    void tabsChanged();
    void currentTabChanged();
    void openingChanged();

protected:
    void onInit() override;

private:
    /// Where a tab's paging stands on the server: a content-type tab may take
    /// several server pages to fill one page of its own.
    struct Cursor
    {
        int serverPage = 1;
        bool done = false;
        /// Its tab was left, or the list loaded again: the scan stops.
        bool abandoned = false;
    };

    QCoro::Task<> load(Live live);
    QCoro::Task<> fetchTenantDetails(Live live);
    QCoro::Task<> fetchCustomCategories(Live live);
    QCoro::Task<> initializeTabs(Live live);
    QCoro::Task<Page<FeedItem>> contentPage(Live live, int pageNumber);
    QCoro::Task<> openItem(Live live, qint64 id);
    QCoro::Task<> applyToJoin(Live live);
    QCoro::Task<> edit(Live live);
    void setLoading(bool on);
    void setLoadError(const QString& text);

    TenantRepository& _tenantRepository;
    ContentRepository& _contentRepository;
    ActivityRepository& _activities;
    AuthService& _session;
    CustomContentCategoryRepository& _categoryRepository;
    AppDatabase& _database;
    ContentState* _state;

    std::optional<qint64> _tenantId;
    QString _objectStoreBase;
    std::optional<Tenant> _tenant;
    QList<CustomContentCategory> _customCategories;
    QList<NavigationItem> _tabs;
    int _currentTab = 0;
    bool _tabsInitialized = false;
    bool _loading = true;
    bool _isMyBusinessAccount = false;
    QString _loadError;
    std::shared_ptr<Cursor> _cursor;
    PagedListModel<FeedItem>* _contents;
    LatestSlot _loadSlot;
    BusyFlag _opening{[this] { emit openingChanged(); }};
};

} // namespace nestvale
