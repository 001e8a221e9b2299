#pragma once

#include <QList>
#include <QtGlobal>

#include <utility>

namespace nestvale {

/// Where a page stands among the pages of its list, as the server counts
/// them (pages from 1). Absent figures read as page 1 of 0, with 0 entries.
struct PageFigures
{
    qint64 pageNumber = 1;
    qint64 totalPages = 0;
    qint64 total = 0; ///< entries on all pages

    bool operator==(const PageFigures&) const = default;
};

/// One page of a server list: its entries in server order, and its figures.
template <typename T> struct Page : PageFigures
{
    QList<T> items;
};

/// A list the server gives whole, as the one page of its paged list: page 1
/// of 1, so the list is at its end once it is in.
template <typename T> Page<T> wholeList(QList<T> items)
{
    Page<T> page;
    page.totalPages = 1;
    page.total = items.size();
    page.items = std::move(items);
    return page;
}

/// How a paged list learns that it has no further page; each list picks one.
enum class PageEnd
{
    /// The page number reaches or passes the total pages, or a page comes
    /// back empty.
    AtTotalPages,
    /// A page shorter than the page size (an empty one too).
    OnShortPage,
    /// The first page is all the list shows, however many the server has.
    FirstPageOnly,
};

/// Whether a page is the last of its list: `requested` is the page number
/// asked for, `count` the entries that came.
///
/// By the total pages, the larger of the asked and the answered page number
/// counts, so a server that leaves out `pageNum` still ends; "reaches or
/// passes" rather than "equals", because an empty result has 0 pages and
/// page 1 would never equal that.
bool isLastPage(PageEnd rule, const PageFigures& figures, int requested, qsizetype count, int pageSize);

} // namespace nestvale
