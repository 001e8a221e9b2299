#include "paged_list_model.h"

namespace nestvale {

namespace {
QString describe(const std::exception_ptr& error, const PagedListOptions& options)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return options.errorText ? options.errorText(e) : QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}
} // namespace

PagedListModelBase::PagedListModelBase(PagedListOptions options, QObject* parent)
    : ListModelBase(parent), _options(std::move(options)), _scope(new LiveScope(this))
{
}

void PagedListModelBase::refresh()
{
    if (_cancelled)
        return;
    _started = true;
    start(true);
}

void PagedListModelBase::fetchMore()
{
    if (_cancelled || atEnd() || loading() || refreshing() || loadingMore())
        return;
    if (!_started) {
        refresh();
        return;
    }
    start(false);
}

void PagedListModelBase::retry()
{
    if (_lastFailureReplaced)
        refresh();
    else
        fetchMore();
}

void PagedListModelBase::cancel()
{
    _cancelled = true;
    _scope->end();
    ++_generation;
    setLoading(false);
    setRefreshing(false);
    setLoadingMore(false);
}

void PagedListModelBase::reload()
{
    if (_cancelled)
        return;
    ++_generation; // whatever runs belongs to the old rows
    _started = false;
    _nextPage = 1;
    setLoadingMore(false);
    setRefreshing(false);
    clearRows();
    setAtEnd(false);
    refresh();
}

void PagedListModelBase::start(bool replaces)
{
    const Request request{++_generation, replaces ? 1 : _nextPage, _options.pageSize, replaces};
    // Busy first, then the old failure cleared: at no moment in between
    // does the list look idle with more to come, which would make a view
    // that follows it ask for the same page a second time at once.
    if (replaces) {
        setLoading(rowCount() == 0);
        setRefreshing(rowCount() > 0);
        setLoadingMore(false);
    } else {
        setLoadingMore(true);
    }
    setErrorText({});
    setNextPageFailed(false);
    startRequest(request);
}

void PagedListModelBase::finishRequest(const Request& request, const PageFigures& figures, qsizetype count)
{
    if (!isCurrent(request))
        return;
    _nextPage = request.pageNumber + 1;
    setAtEnd(isLastPage(_options.end, figures, request.pageNumber, count, request.pageSize));
    setLoading(false);
    setRefreshing(false);
    setLoadingMore(false);
}

void PagedListModelBase::failRequest(const Request& request, const std::exception_ptr& error)
{
    if (!isCurrent(request))
        return;
    _lastFailureReplaced = request.replaces;
    const QString text = describe(error, _options);
    // The failure first, then idle (as in start).
    setErrorText(text);
    setNextPageFailed(!request.replaces);
    setLoading(false);
    setRefreshing(false);
    setLoadingMore(false);
    emit failed(text);
}

} // namespace nestvale
