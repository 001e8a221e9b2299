/*
 * Gives tests of the own content lists a fixture that starts without old snackbars, waits for a
 * list to finish loading and reduces its items to ids for comparison.
 */
#pragma once

// The loopback server and the repositories the own content lists run on.
#include "platform/feedback/feedback.h"
#include "platform/list/list_model_base.h"

#include "support/async.h"
#include "support/content_services.h"

#include <gtest/gtest.h>

namespace nestvale::test {

struct OwnContentFixture : ::testing::Test, ContentServices
{
    void SetUp() override { Feedback::instance().clearHistory(); }

    static void settle(ListModelBase* list)
    {
        // A load just asked for may not have raised its flags yet, so the event loop runs briefly
        // first.
        spin(std::chrono::milliseconds(10));
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
    static QList<qint64> idsOf(const QList<FeedItem>& items)
    {
        QList<qint64> ids;
        for (const FeedItem& item : items)
            ids << item.id;
        return ids;
    }
    static QList<QPair<QString, QString>> snackbars() { return Feedback::instance().snackbarHistory(); }
};

} // namespace nestvale::test
