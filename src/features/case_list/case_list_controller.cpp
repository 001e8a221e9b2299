/*
 * Feeds a paged case list whose requests carry the current search keyword. A typed change is
 * stored and announced at once but reaches the list only when the debounce timer fires, while
 * clearing the search skips that wait. Opening a case hands the loaded item itself to the detail
 * route.
 */
#include "case_list_controller.h"

#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "route_names.h"

namespace nestvale {

CaseListController::CaseListController(ContentRepository& contents, ContentState& state, Clock& clock,
                                       QString objectStoreBase, QObject* parent)
    : OwnContentController(clock, std::move(objectStoreBase), state, parent)
{
    ContentRepository* repo = &contents;
    // The keyword is read when a page is asked for: a further page goes on with the list's own keyword,
    // since a keyword change reloads the list first.
    _list = makeList(
        [this, repo](Live, int number, int) { return repo->getPrivateCases(_searchKeyword, number); },
        pageSize, PageEnd::OnShortPage, QStringLiteral("加载个案列表失败: "));
    _debounce.setSingleShot(true);
    _debounce.setInterval(searchDelay);
    connect(&_debounce, &QTimer::timeout, _list, &FeedList::reload);
}

void CaseListController::onInit()
{
    _list->refresh();
}

void CaseListController::onClose()
{
    _debounce.stop();
}

void CaseListController::setSearchKeyword(const QString& keyword)
{
    if (_searchKeyword == keyword) return;
    _searchKeyword = keyword;
    emit searchKeywordChanged();
    // Each change restarts the single-shot timer, so typing "a", "ab", "abc" with gaps under 500
    // ms leads to one reload, for "abc". A closed page starts none.
    if (!isClosed()) _debounce.start();
}

void CaseListController::clearSearch()
{
    // A timer still pending would otherwise reload the list a second time.
    _debounce.stop();
    if (!_searchKeyword.isEmpty()) {
        _searchKeyword.clear();
        emit searchKeywordChanged();
    }
    _list->reload();
}

void CaseListController::openCase(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    // An id that does not parse, or is not among the loaded items, opens nothing.
    if (const FeedItem* item = itemId ? findItem(*itemId) : nullptr)
        Router::instance().push(Routes::feedDetail(), QVariant::fromValue(*item));
}

void CaseListController::publishCase()
{
    Router::instance().push(Routes::casePublish());
}

const FeedItem* CaseListController::findItem(qint64 id) const
{
    return _list->find(id);
}

} // namespace nestvale
