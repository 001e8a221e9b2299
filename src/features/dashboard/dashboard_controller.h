#pragma once

#include "platform/controller/controller.h"
#include "platform/registry/service_registry.h"

#include <QString>
#include <QVariantList>

#include <functional>

#include <vector>

namespace nestvale {

/// One tab of the dashboard. `page` is the tab page's QML file under src/,
/// empty while the tab's own page is not there yet (a titled stand-in shows).
struct DashboardTab
{
    QString key; ///< translation key of the label, also the tab's name
    QString icon;
    QString selectedIcon;
    /// The tab page's QML file under src/; empty: the title stands in.
    QString page;
    bool organisationOnly = false;
    /// Looks up the page's controller (the dashboard's binding registered it).
    QObject* (*controller)(ServiceRegistry&) = nullptr;
};

/// A tab page's controller of type T, for DashboardTab::controller.
template<typename T>
QObject* tabController(ServiceRegistry& registry)
{
    return registry.find<T>();
}

/// One entry of the publishing sheet.
struct PublishEntry
{
    enum class ShownFor { Everyone, PersonalOrGuest, Organisation };
    /// The dashboard's own sheet, or the publish tab's twin of it.
    enum class Sheet { Dashboard, Tab };
    QString key; ///< translation key of the label
    QString icon;
    QString route;
    ShownFor shownFor = ShownFor::Everyone;
    bool onTabSheet = true;
};

/// The dashboard's selected tab and its publishing sheet. App-wide: it is
/// registered at start-up and keeps the selected tab across dashboard
/// routes and account switches.
class DashboardController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")
    /// The selected tab, possibly out of range for the current account kind
    /// until the shell puts it back to 0.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    /// The tabs of the current account kind: key, icon, selectedIcon, page.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    /// The tab the shell shows: selectedIndex while it is in range, else 0.
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY shownIndexChanged)
    /// The chat has unread messages (the messages tab shows a red dot).
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY hasUnreadChanged)

public:
    /// `isOrganisation` answers whether an organisation account is current;
    /// accountKindChanged() tells when that may have changed.
    explicit DashboardController(std::function<bool()> isOrganisation, QObject* parent = nullptr);

    /// The whole tab table, in order; organisation-only rows included.
    static const std::vector<DashboardTab>& tabTable();
    /// The whole publishing sheet, in order.
    static const std::vector<PublishEntry>& publishTable();

    int selectedIndex() const { return _selectedIndex; }
    QVariantList tabs() const;
    int tabCount() const;
    int shownIndex() const;
    bool hasUnread() const { return _unreadTotal > 0; }
    /// 3 for an organisation account, else 2.
    int publishIndex() const;
    /// The sheet's entries for the current account kind: key, icon, route.
    QVariantList publishEntries() const;
    /// The entries of `sheet` for an organisation account or another one.
    static QVariantList publishEntriesFor(bool organisation, PublishEntry::Sheet sheet);
    /// Shows a publishing sheet of `entries` and opens the chosen route.
    static QCoro::Task<> showPublishSheet(QVariantList entries);

    /// The bottom bar's tap: a second tap on the selected publish tab opens
    /// the publishing sheet, any other tap selects the tab.
    Q_INVOKABLE void changeIndex(int index);
    /// After a frame: an index out of range for the current tabs becomes 0.
    Q_INVOKABLE void settleIndex();

    /// The chat's unread total (the chat service reports it).
    void setTotalUnreadCount(qint64 total);
    /// The current account's kind may have changed (the session reports it).
    void accountKindChanged();

signals:
    void selectedIndexChanged();
    void tabsChanged();
    void shownIndexChanged();
    void hasUnreadChanged();

private:
    void setSelectedIndex(int index);
    bool isOrganisation() const;

    std::function<bool()> _isOrganisation;
    int _selectedIndex = 0;
    qint64 _unreadTotal = 0;
};

} // namespace nestvale
