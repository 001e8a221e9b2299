#pragma once

#include "models/tenant.h"
#include "platform/list/paged_list_model.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QTimer;

namespace nestvale {

class TenantRepository;

/// The organisation list of the search, the generic picker and the help
/// request's provider picker: five kinds as tabs (the last two have no list
/// yet), a keyword searched 500 ms after the last change, pages until the
/// page number reaches the total pages. Only the newest tab and keyword
/// count: a reply to an earlier one is dropped, whatever order they arrive in.
class TenantListCore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page's controller")
    /// The kinds' labels, in tab order.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    /// The tab on view has no list yet ("功能即将推出").
    Q_PROPERTY(bool tabComingSoon READ tabComingSoon NOTIFY tabIndexChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// Roles: tenantId (decimal text: ids pass 2^53, past what a QML number
    /// holds exactly), name, summary, avatar (an address, or empty), subtype.
    Q_PROPERTY(nestvale::ListModelBase* list READ list CONSTANT)

public:
    static constexpr int kSearchDelayMs = 500;

    /// Which query key carries the tab's kind code.
    enum class KindFilter
    {
        Subtype,
        Type,
    };

    struct Options
    {
        KindFilter filter = KindFilter::Subtype;
        /// A row's name when the record has none, and its summary.
        std::function<QString()> unknownName;
        std::function<QString()> noSummary;
        /// A failure's snackbar: its title, and what goes before the failure's text form.
        std::function<QString()> failureTitle;
        std::function<QString()> failurePrefix;
    };

    TenantListCore(TenantRepository& tenants, Options options, QObject* parent = nullptr);

    QStringList tabs() const;
    int tabIndex() const { return _tabIndex; }
    /// Another tab: its list from page 1, keeping the keyword.
    void setTabIndex(int index);
    bool tabComingSoon() const;
    /// The tab at `index` has no list yet, whether on view or not.
    Q_INVOKABLE bool comingSoonAt(int index) const;
    QString searchText() const { return _searchText; }
    /// Another keyword: the list of the tab reloads once typing pauses.
    void setSearchText(const QString& text);
    /// The region-code filter sent with every page; empty: none.
    void setAdCodeContains(const QString& code) { _adCodeContains = code; }

    ListModelBase* list() const { return _list; }
    const QList<Tenant>& tenants() const { return _list->items(); }
    const Tenant* find(qint64 id) const { return _list->find(id); }

    /// Empties the list and loads page 1 of the tab and keyword now.
    Q_INVOKABLE void reload();
    /// Stops the pending search and drops every reply still to come.
    void stop();

signals:
    void tabIndexChanged();
    void searchTextChanged();

private:
    QCoro::Task<Page<Tenant>> page(int pageNumber);

    TenantRepository& _repository;
    Options _options;
    int _tabIndex = 0;
    QString _searchText;
    QString _adCodeContains;
    QTimer* _searchTimer;
    PagedListModel<Tenant>* _list;
};

} // namespace nestvale
