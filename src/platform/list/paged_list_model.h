#pragma once

#include "platform/async/detached.h"
#include "platform/controller/live.h"
#include "platform/list/list_model_base.h"
#include "platform/list/page.h"
#include "platform/list/record_list_model.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

namespace nestvale {

/// How a paged list fetches and ends.
struct PagedListOptions
{
    int pageSize = 20;
    PageEnd end = PageEnd::AtTotalPages;
    /// The text a failure shows; unset: the exception's what().
    std::function<QString(const std::exception&)> errorText = {};
};

/// The paging of a server list, without its rows (see PagedListModel).
///
/// Every request carries a generation; a reply whose generation is no
/// longer the latest lost a race (a refresh started while a further page
/// was loading, a filter change, a newer refresh) and is dropped. After
/// cancel() every reply is dropped and nothing is loaded again.
///
/// The loads live by the list's liveness (live()): it ends when the list is
/// cancelled, which its owning controller does as it closes, or deleted. A
/// loader awaits its steps through it, so a load that outlives its page
/// ends at its next step instead of touching the owner.
class PagedListModelBase : public nestvale::ListModelBase
{
    Q_OBJECT

public:
    int pageSize() const { return _options.pageSize; }

    /// Page 1 again. The shown rows stay until it arrives and are then
    /// replaced; a running load of a further page is dropped.
    void refresh() override;
    /// The next page, appended; ignored at the end, while another load runs,
    /// and after cancel(). Before any first page it loads that one.
    void fetchMore() override;
    /// The failed load again: the first page or the next one.
    void retry() override;
    void cancel() override;

    /// Empties the list at once, then loads page 1: for a filter or account
    /// change, after which the old rows must not stay on view.
    void reload();

    bool isCancelled() const { return _cancelled; }

    /// Ends when the list is cancelled or deleted; handed to each load.
    Live live() const { return Live(_scope, nullptr, 0); }

protected:
    PagedListModelBase(PagedListOptions options, QObject* parent);

    struct Request
    {
        quint64 generation = 0;
        int pageNumber = 1;
        int pageSize = 0;
        bool replaces = false; ///< page 1 of a refresh: its rows replace all
    };

    /// Starts fetching; the rows go in through the record list, then
    /// finishRequest() or failRequest() follows.
    virtual void startRequest(const Request& request) = 0;
    virtual void clearRows() = 0;

    /// Whether the request is still the latest and its reply may be written.
    bool isCurrent(const Request& request) const { return !_cancelled && request.generation == _generation; }
    /// After the page's rows went in: the next page number and the end.
    void finishRequest(const Request& request, const PageFigures& figures, qsizetype count);
    void failRequest(const Request& request, const std::exception_ptr& error);

private:
    void start(bool replaces);

    PagedListOptions _options;
    LiveScope* _scope;
    quint64 _generation = 0;
    int _nextPage = 1;
    bool _started = false; // page 1 was asked for since the list was emptied
    bool _cancelled = false;
    bool _lastFailureReplaced = true;
};

/// A server list of records `T` with ids `Key`, fetched page by page.
///
/// The loader fetches one page, typically a repository call returning
/// `Page<T>`; it is copied into each fetch, so a coroutine lambda's captures
/// live until its page is in. It is handed the list's Live: a loader that
/// reads or writes its owner after a wait awaits that wait through it
/// (`co_await live(repo->page(...))`), and needs no guard of its own. The
/// model is a child of its owner (a controller), which cancels it as it
/// closes.
template <typename T, typename Key = qint64>
class PagedListModel : public RecordListModel<T, Key, PagedListModelBase>
{
    using Rows = RecordListModel<T, Key, PagedListModelBase>;
    using Request = typename PagedListModelBase::Request;

public:
    using Loader = std::function<QCoro::Task<Page<T>>(Live live, int pageNumber, int pageSize)>;

    PagedListModel(typename Rows::Roles roles, typename Rows::IdOf idOf, Loader loader,
                   PagedListOptions options = {}, QObject* parent = nullptr)
        : Rows(std::move(roles), std::move(idOf), std::move(options), parent), _loader(std::move(loader))
    {
    }

protected:
    void startRequest(const Request& request) override
    {
        runDetached(load(QPointer<PagedListModel>(this), this->live(), _loader, request),
                    QStringLiteral("A list page"));
    }

    void clearRows() override { this->resetRows({}); }

private:
    static QCoro::Task<> load(QPointer<PagedListModel> self, Live live, Loader loader, Request request)
    {
        std::optional<Page<T>> page;
        std::exception_ptr failure;
        try {
            // Awaited as it is: the loader's coroutine reads its captures from
            // this frame's copy, which must outlive it. The loader ends early
            // on its own, through the Live it awaits its steps with.
            page = co_await loader(live, request.pageNumber, request.pageSize);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->isCurrent(request))
            co_return;
        if (failure) {
            self->failRequest(request, failure);
            co_return;
        }
        const qsizetype count = page->items.size();
        if (request.replaces)
            self->resetRows(std::move(page->items));
        else
            self->appendRows(std::move(page->items));
        // A slot of the row signals may have started another load, or
        // deleted the model.
        if (self)
            self->finishRequest(request, *page, count);
    }

    Loader _loader;
};

} // namespace nestvale
