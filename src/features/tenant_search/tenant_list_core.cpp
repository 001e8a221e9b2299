/*
 * Feeds a searchable list of organisations that is divided into fixed kinds, one per tab. A change
 * of tab reloads at once, while a change of keyword starts a delay whose end reloads. Both go
 * through reload(), after which the list calls page() for the rows, and page() builds its request
 * from the current tab, keyword and region filter. Once stop() has cancelled the list, reload()
 * and new keywords start no more work.
 */
#include "tenant_list_core.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "repositories/tenant_repository.h"

#include <QTimer>

#include <iterator>

namespace nestvale {

namespace {

struct Kind
{
    const char* label;
    const char* code; ///< null: the kind has no list yet
};

// The order is the tab order, and `_tabIndex` is a direct index into this array: tab 0 asks for
// "GROUP", tab 3 has no code and makes no request.
constexpr Kind kKinds[] = {
    {"团体号", "GROUP"}, {"商业号", "ENTERPRISE"}, {"组织号", "ORGANIZATION"},
    {"行业号", nullptr}, {"常用号", nullptr},
};
constexpr int kKindCount = int(std::size(kKinds));
/// What the repository asks for per page.
constexpr int kPageSize = 20;

// The function is called at each use, not once, so a text that changes later, such as a translated
// one, is picked up.
QString textOr(const std::function<QString()>& text, const char* fallback)
{
    return text ? text() : QString::fromUtf8(fallback);
}

} // namespace

TenantListCore::TenantListCore(TenantRepository& tenants, Options options, QObject* parent)
    : QObject(parent), _repository(tenants), _options(std::move(options)), _searchTimer(new QTimer(this))
{
    _searchTimer->setSingleShot(true);
    _searchTimer->setInterval(kSearchDelayMs);
    connect(_searchTimer, &QTimer::timeout, this, &TenantListCore::reload);

    // The functions below capture copies of these texts instead of `this`, so they read nothing of
    // this object.
    const auto unknownName = _options.unknownName;
    const auto noSummary = _options.noSummary;
    // Ids leave as decimal text because a QML number is a double and cannot hold every 64-bit
    // integer: 9007199254740993 would arrive as 9007199254740992.
    const PagedListModel<Tenant>::Roles roles{
        {"tenantId", [](const Tenant& t) { return QVariant(QString::number(t.id)); }},
        {"name", [unknownName](const Tenant& t) {
             // The fallback replaces an absent name only; an empty one is shown empty.
             return QVariant(t.tenantName.value_or(textOr(unknownName, "未知服务号")));
         }},
        {"summary", [noSummary](const Tenant& t) {
             return QVariant(t.summary.value_or(textOr(noSummary, "暂无简介")));
         }},
        {"avatar", [](const Tenant& t) { return QVariant(t.fullAvatarUrl().value_or(QString())); }},
        {"subtype", [](const Tenant& t) { return QVariant(t.subtype.value_or(QString())); }},
    };
    const auto prefix = _options.failurePrefix;
    const PagedListOptions listOptions{kPageSize, PageEnd::AtTotalPages, [prefix](const std::exception& e) {
                                           return textOr(prefix, "加载服务号列表失败: ") + errorText(e);
                                       }};
    _list = new PagedListModel<Tenant>(
        roles, &Tenant::id, [this](Live, int number, int) { return page(number); }, listOptions, this);
    const auto title = _options.failureTitle;
    connect(_list, &ListModelBase::failed, this, [title](const QString& text) {
        Feedback::instance().showSnackbar(textOr(title, "错误"), text);
    });
}

QStringList TenantListCore::tabs() const
{
    QStringList out;
    for (const Kind& k : kKinds)
        out << QString::fromUtf8(k.label);
    return out;
}

void TenantListCore::setTabIndex(int index)
{
    // Refusing an index outside 0 to 4 keeps the unchecked array access in page() within bounds.
    if (index < 0 || index >= kKindCount || index == _tabIndex) return;
    _tabIndex = index;
    emit tabIndexChanged();
    reload();
}

bool TenantListCore::tabComingSoon() const
{
    return comingSoonAt(_tabIndex);
}

bool TenantListCore::comingSoonAt(int index) const
{
    return index >= 0 && index < kKindCount && kKinds[index].code == nullptr;
}

void TenantListCore::setSearchText(const QString& text)
{
    if (text == _searchText) return;
    _searchText = text;
    emit searchTextChanged();
    // Starting a running timer begins its wait again, so quick typing ends in a single reload with
    // the last keyword.
    if (!_list->isCancelled()) _searchTimer->start();
}

void TenantListCore::reload()
{
    if (_list->isCancelled()) return;
    // A reply still to come belongs to the earlier tab or keyword: it is dropped.
    _list->reload();
}

void TenantListCore::stop()
{
    // A search still waiting out its delay is dropped here.
    _searchTimer->stop();
    _list->cancel();
}

QCoro::Task<Page<Tenant>> TenantListCore::page(int pageNumber)
{
    const Kind& kind = kKinds[_tabIndex];
    if (!kind.code) co_return Page<Tenant>{}; // no request for a kind without a list
    TenantSearchFilter filter;
    const QString code = QString::fromUtf8(kind.code);
    // The code fills just one of the two fields. With the subtype filter, tab 1 asks for subtype
    // "ENTERPRISE" and leaves the type open.
    if (_options.filter == KindFilter::Type)
        filter.type = code;
    else
        filter.subtype = code;
    if (!_adCodeContains.isEmpty()) filter.adCodeContains = _adCodeContains;
    // Nothing of this object is read after the wait.
    TenantRepository* repository = &_repository;
    // This copy lives in the coroutine, so the keyword stays unchanged for the request even if the
    // user types on during the wait.
    const QString name = _searchText;
    const TenantPage answer = co_await repository->getAllTenants(name, pageNumber, filter);
    Page<Tenant> page;
    page.pageNumber = answer.pageNum;
    page.totalPages = answer.totalPages;
    page.items = answer.records;
    co_return page;
}

} // namespace nestvale
