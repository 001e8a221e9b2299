/*
 * Loads the signed-in user's contents page by page and keeps only the help requests. onInit() asks
 * the list for its first page; the list then calls the loader set up in the constructor, which
 * filters each page before handing it over.
 */
#include "my_help_requests_controller.h"

#include "repositories/content_repository.h"

namespace nestvale {

MyHelpRequestsController::MyHelpRequestsController(ContentRepository& contents, ContentState& state,
                                                   Clock& clock, QString objectStoreBase, QObject* parent)
    : OwnContentController(clock, std::move(objectStoreBase), state, parent)
{
    // The loader runs after the constructor has returned and holds only this pointer, so the
    // repository must outlive the list.
    ContentRepository* repo = &contents;
    _list = makeList(
        [repo](Live, int number, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> page = co_await repo->getPersonalContents(QStringLiteral("HELP"), number, size);
            // The end is judged on what stays.
            page.items.removeIf(
                [](const FeedItem& item) { return item.contentType != QLatin1String("HELP"); });
            co_return page;
        },
        pageSize, PageEnd::OnShortPage, QStringLiteral("加载我的求助列表失败: "));
}

void MyHelpRequestsController::onInit()
{
    _list->refresh();
}

const FeedItem* MyHelpRequestsController::findItem(qint64 id) const
{
    return _list->find(id);
}

} // namespace nestvale
