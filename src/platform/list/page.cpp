/*
 * Decides whether paging stops after a page.
 */
#include "page.h"

#include <algorithm>

namespace nestvale {

bool isLastPage(PageEnd rule, const PageFigures& figures, int requested, qsizetype count, int pageSize)
{
    switch (rule) {
    case PageEnd::OnShortPage:
        return count < pageSize;
    case PageEnd::FirstPageOnly:
        return true;
    case PageEnd::AtTotalPages:
        // Page 3 answered without figures (1 of 0): max(3, 1) >= 0, so the list ends.
        return count == 0 || std::max<qint64>(requested, figures.pageNumber) >= figures.totalPages;
    }
    return true;
}

} // namespace nestvale
