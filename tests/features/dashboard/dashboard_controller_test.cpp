/*
 * Drives a DashboardController through direct calls, with no window or page behind it. The account
 * kind reaches the controller through a callback, which the tests back with a local bool or a
 * constant; after flipping such a bool a test must call accountKindChanged(), because nothing else
 * tells the controller that the answer differs. Tabs and sheet entries are compared by key alone.
 * An attempt to open the sheet is read from the snackbar history of the shared Feedback instance,
 * so that history is cleared before each case.
 */
#include "features/dashboard/dashboard_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "support/async.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// A row without a "key" adds an empty string instead of being skipped, so a missing key makes the
// comparison fail.
QStringList keysOf(const QVariantList& rows)
{
    QStringList keys;
    for (const QVariant& row : rows)
        keys << row.toMap().value("key").toString();
    return keys;
}

TEST(DashboardController, TabsAndSheetEntriesFollowTheAccountKind)
{
    bool organisation = false;
    DashboardController c([&] { return organisation; });
    EXPECT_EQ(keysOf(c.tabs()), (QStringList{"home", "messages", "publish", "profile"}));
    EXPECT_EQ(keysOf(c.publishEntries()),
              (QStringList{"publish_info", "publish_product", "publish_questionnaire", "publish_help"}));
    EXPECT_EQ(c.publishIndex(), 2);

    QSignalSpy tabs(&c, &DashboardController::tabsChanged);
    organisation = true;
    c.accountKindChanged();
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(keysOf(c.tabs()), (QStringList{"home", "messages", "work", "publish", "profile"}));
    EXPECT_EQ(keysOf(c.publishEntries()),
              (QStringList{"publish_info", "publish_product", "publish_questionnaire", "publish_activity"}));
    // "work" goes in before "publish", which moves the publish tab from 2 to 3.
    EXPECT_EQ(c.publishIndex(), 3);
    // Info and product open the same page.
    EXPECT_EQ(c.publishEntries()[0].toMap().value("route"), c.publishEntries()[1].toMap().value("route"));
}

TEST(DashboardController, ChangeIndexOpensTheSheetOnlyOnASecondTapOnPublish)
{
    struct Case
    {
        bool organisation;
        int selected;
        int tapped;
        int selectedAfter;
        bool sheet;
    };
    // The sheet needs selected, tapped and the publish index to be equal: 2 and 2 for a guest, 3
    // and 3 for an organisation. {false, 3, 2} only moves the selection, as the tap comes from
    // another tab.
    const Case cases[] = {
        {false, 0, 1, 1, false}, {false, 0, 2, 2, false}, {false, 2, 2, 2, true},
        {false, 3, 2, 2, false}, {true, 0, 3, 3, false},  {true, 3, 3, 3, true},
        {true, 2, 3, 3, false},  {true, 3, 2, 2, false},  // 2 is the work tab there
        {false, 1, 1, 1, false},
    };
    Router::instance().reset();
    for (const Case& k : cases) {
        Feedback::instance().clearHistory();
        DashboardController c([&] { return k.organisation; });
        // From 0, one tap puts the controller on `selected`.
        if (k.selected != 0) c.changeIndex(k.selected);
        c.changeIndex(k.tapped);
        EXPECT_EQ(c.selectedIndex(), k.selectedAfter) << k.selected << "→" << k.tapped;
        // With no page to show it on, the sheet becomes the error snackbar.
        const bool sheetTried = !Feedback::instance().snackbarHistory().isEmpty();
        EXPECT_EQ(sheetTried, k.sheet) << k.selected << "→" << k.tapped;
        Feedback::instance().hideSnackbar();
    }
}

TEST(DashboardController, AnIndexOutOfRangeShowsHomeAndIsPutBack)
{
    bool organisation = true;
    DashboardController c([&] { return organisation; });
    c.changeIndex(4); // profile of an organisation account
    EXPECT_EQ(c.shownIndex(), 4);
    organisation = false;
    c.accountKindChanged();
    EXPECT_EQ(c.selectedIndex(), 4);
    // Index 4 is beyond the guest's four tabs (0 to 3). shownIndex() falls back to 0 by itself,
    // while selectedIndex() holds 4 until settleIndex() writes the fallback back.
    EXPECT_EQ(c.shownIndex(), 0);
    c.settleIndex();
    EXPECT_EQ(c.selectedIndex(), 0);
    // The other way round the index stays and now names the publish feed.
    c.changeIndex(3);
    organisation = true;
    c.accountKindChanged();
    c.settleIndex();
    EXPECT_EQ(c.shownIndex(), 3);
}

TEST(DashboardController, TheUnreadDotFollowsTheTotal)
{
    DashboardController c([] { return false; });
    QSignalSpy spy(&c, &DashboardController::hasUnreadChanged);
    c.setTotalUnreadCount(1);
    c.setTotalUnreadCount(5);
    EXPECT_TRUE(c.hasUnread());
    c.setTotalUnreadCount(0);
    EXPECT_FALSE(c.hasUnread());
    // The signal follows the flag, not the count: 0 to 1 and 5 to 0 each emit, 1 to 5 does not.
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
