/*
 * Runs one keyword search and acts on the matches. The constructor builds a paged model around a
 * fetch function, onInit() starts the fetch, and the fetched items become card rows. The page then
 * calls back with an id as text, which each action parses and looks up in that model, so an
 * unreadable id or one without a row does nothing.
 */
#include "content_search_results_controller.h"

#include "features/content/content_state.h"
#include "features/content/feed_card_roles.h"
#include "features/content/publisher_sheet.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "repositories/content_repository.h"

namespace nestvale {

namespace {

// An argument that is not a map, or has no "keyword", gives an empty text, which the fetch answers
// without a request.
QString keywordOf(const QVariant& argument)
{
    return argument.toMap().value(QStringLiteral("keyword")).toString();
}

} // namespace

ContentSearchResultsController::ContentSearchResultsController(Dependencies d, const QVariant& argument,
                                                               QObject* parent)
    : Controller(parent), _session(d.session), _blocker(d.blocker), _keyword(keywordOf(argument)),
      _objectStoreBase(d.objectStoreBase), _opener(d.contents, d.activities)
{
    // The fetch captures the repository, keyword and state rather than `this`, so it reads no
    // controller member.
    ContentRepository* repo = &d.contents;
    const QString keyword = _keyword;
    // One page only: a search shows at most 50 matches.
    _results = new PagedListModel<FeedItem>(
        feedCardRoles(&d.clock, _objectStoreBase), &FeedItem::id,
        [repo, keyword, state = d.state](Live, int page, int size) -> QCoro::Task<Page<FeedItem>> {
            if (keyword.isEmpty()) co_return Page<FeedItem>{};
            Page<FeedItem> found = co_await repo->getContents(page, size, std::nullopt, keyword);
            // The state outlives the page.
            if (state) state->apply(found.items);
            co_return found;
        },
        PagedListOptions{kPageSize, PageEnd::FirstPageOnly,
                         [](const std::exception& error) { return errorText(error); }},
        this);
    // apply() in the fetch handles items as they arrive; follow() covers rows already in the list.
    if (d.state) d.state->follow(_results);
    connect(_results, &ListModelBase::failed, this, [](const QString& text) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("搜索内容失败: ") + text);
    });
}

void ContentSearchResultsController::onInit()
{
    _results->refresh();
}

void ContentSearchResultsController::openItem(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    const FeedItem* item = itemId ? _results->find(*itemId) : nullptr;
    // An open in progress blocks another one. The item is then copied into the task, since `item`
    // points into the model's rows, which may change while the opener waits.
    if (!item || _opening.isOn()) return;
    // The opener sets the spinner only between steps that ran while the page was open.
    runBackground(QStringLiteral("Opening a search result"), [this, item = *item](Live live) {
        return _opener.open(item, live, [this](bool waiting) { _opening.set(waiting); });
    });
}

// This does not check `_opening`, so the sheet can be shown while an item is being fetched.
void ContentSearchResultsController::showPublisher(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    if (const FeedItem* item = itemId ? _results->find(*itemId) : nullptr)
        runDetached(publishersheet::show(*item, &_session, _blocker, _objectStoreBase),
                    QStringLiteral("The publisher sheet"));
}

void ContentSearchResultsController::openVideo(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    if (const FeedItem* item = itemId ? _results->find(*itemId) : nullptr) ContentOpener::openVideo(*item, _objectStoreBase);
}

} // namespace nestvale
