#include "post_feed_controller.h"

#include "features/dashboard/dashboard_controller.h"
#include "platform/feedback/feedback.h"
#include "repositories/content_repository.h"

#include <QTimer>

#include <utility>

namespace nestvale {

namespace {

const QString kInfo = QStringLiteral("INFO");
const QString kHelp = QStringLiteral("HELP");

/// Keeps the items of `type`; the end follows the page as the server sent it,
/// so a full page whose items are mostly of the other type still has a next one.
Page<FeedItem> keepType(Page<FeedItem> page, const QString& type, int pageNumber, int size)
{
    const bool full = page.items.size() >= size;
    page.pageNumber = pageNumber;
    page.totalPages = full ? pageNumber + 1 : pageNumber;
    page.items.removeIf([&type](const FeedItem& item) { return item.contentType != type; });
    return page;
}

} // namespace

PostFeedController::PostFeedController(ContentRepository& contents, Session session, Clock& clock,
                                           QString objectStoreBase, ContentState& state, QObject* parent)
    : OwnContentController(clock, std::move(objectStoreBase), state, parent), _contents(contents),
      _session(std::move(session))
{
    _info = makeList(loaderFor(kInfo), pageSize, PageEnd::AtTotalPages, QString());
    _help = makeList(loaderFor(kHelp), pageSize, PageEnd::AtTotalPages, QString());
    // The failure snackbar names the kind of account; one shared failure shows once.
    for (FeedList* list : {_info, _help}) {
        connect(list, &ListModelBase::failed, this, [this](const QString& text) {
            if (std::exchange(_quietFailure, false)) return;
            const QString prefix = _session.isOrganisation() ? QStringLiteral("加载服务号内容失败: ")
                                                             : QStringLiteral("加载内容失败: ");
            Feedback::instance().showSnackbar(QStringLiteral("错误"), prefix + text);
        });
    }
}

void PostFeedController::showing()
{
    // The dashboard builds every tab at once: the lists wait until this one is
    // looked at, so a start-up asks nothing for a tab nobody opened.
    if (std::exchange(_shownOnce, true)) return;
    fetchAllData(_currentType);
}

PostFeedController::FeedList::Loader PostFeedController::loaderFor(QString type)
{
    // Each request is awaited through the list's liveness, so a load that
    // outlives the controller ends before it touches it.
    return [this, type](Live live, int number, int size) -> QCoro::Task<Page<FeedItem>> {
        _quietFailure = false;
        if (_session.isOrganisation()) co_return co_await tenantPage(live, type, number, size);
        // A guest has published nothing: no request.
        if (!_session.isSignedIn()) co_return Page<FeedItem>{};
        Page<FeedItem> page =
            keepType(co_await live(_contents.getPersonalContents(type, number, size)), type, number, size);
        locate(page.items);
        co_return page;
    };
}

QCoro::Task<Page<FeedItem>> PostFeedController::tenantPage(Live live, QString type, int number, int size)
{
    const bool info = type == kInfo;
    auto taken = [info](SharedPage& shared) -> bool& { return info ? shared.infoTook : shared.helpTook; };
    // The other list fetched this page and this one has not had it yet.
    if (auto found = _tenantPages.find(number); found != _tenantPages.end() && !taken(found->second)) {
        taken(found->second) = true;
        SharedPage shared = found->second;
        if (shared.infoTook && shared.helpTook) _tenantPages.erase(found);
        if (shared.failure) {
            _quietFailure = true;
            std::rethrow_exception(shared.failure);
        }
        co_return keepType(shared.page, type, number, size);
    }

    SharedPage shared;
    try {
        shared.page = co_await live(_contents.getTenantContents(number, size));
    } catch (const std::exception&) {
        // Kept for the other list; an ended wait (ActionAbandoned) leaves the controller alone.
        shared.failure = std::current_exception();
    }
    taken(shared) = true;
    _tenantPages[number] = shared;
    if (!shared.failure) locate(shared.page.items);
    // Page 1 came with a refresh: the other list takes its share of it.
    if (number == 1) {
        FeedList* other = info ? _help : _info;
        QTimer::singleShot(0, other, [other] { other->refresh(); });
    }
    if (shared.failure) std::rethrow_exception(shared.failure);
    co_return keepType(shared.page, type, number, size);
}

PostFeedController::FeedList* PostFeedController::listOf(const QString& type) const
{
    return type == kInfo ? _info : _help;
}

void PostFeedController::fetchAllData(const QString& type)
{
    if (_session.isOrganisation()) {
        // Both lists come from one page; the help list follows the posts' load.
        _tenantPages.clear();
        _info->refresh();
        return;
    }
    if (!_session.isSignedIn()) {
        _info->refresh();
        _help->refresh();
        return;
    }
    listOf(type)->refresh();
}

void PostFeedController::tabChanged(int index)
{
    const QString type = index == 0 ? kInfo : kHelp;
    if (type != _currentType) {
        _currentType = type;
        emit currentTypeChanged();
    }
    // An organisation's two lists load together.
    if (_session.isOrganisation()) return;
    if (listOf(type)->count() == 0) fetchAllData(type);
}

void PostFeedController::refreshCurrentTab()
{
    fetchAllData(_currentType);
}

const FeedItem* PostFeedController::findItem(qint64 id) const
{
    if (const FeedItem* item = _info->find(id)) return item;
    return _help->find(id);
}

QVariantList PostFeedController::createOptions() const
{
    return DashboardController::publishEntriesFor(_session.isOrganisation(), PublishEntry::Sheet::Tab);
}

void PostFeedController::showCreateOptions()
{
    runDetached(DashboardController::showPublishSheet(createOptions()), QStringLiteral("Publishing sheet"));
}

} // namespace nestvale
