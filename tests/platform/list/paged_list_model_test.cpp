// The paged list model: pages in order, the end rules, replies that lost a
// race, in-place changes by id, and a closed owner.
#include "list_fixture.h"

#include "platform/list/held_list_model.h"

#include "support/async.h"
#include "support/model_check.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

using Model = PagedListModel<Item>;

class PagedListModelTest : public ::testing::Test
{
protected:
    // The fixture holds a single check, so a second call ends the one on the earlier model. The
    // loader captures server, which as a fixture member outlives the models made in a test body.
    std::unique_ptr<Model> makeModel(PagedListOptions options = {})
    {
        auto m = std::make_unique<Model>(itemRoles<Model>(), &Item::id, server.loader(), std::move(options));
        check = std::make_unique<ModelCheck>(m.get());
        return m;
    }

    PendingPages server;
    std::unique_ptr<ModelCheck> check;
};

TEST_F(PagedListModelTest, PagesGoInOneAfterAnotherUntilTheLast)
{
    auto model = makeModel({.pageSize = 2});
    SignalLog log(model.get());

    model->refresh();
    EXPECT_TRUE(model->loading());
    EXPECT_FALSE(model->refreshing());
    model->fetchMore(); // ignored while the first page is on its way
    ASSERT_EQ(server.asked(), QList<int>{1});
    EXPECT_EQ(server.calls.at(0)->pageSize, 2);

    // Page 1 of 2, so the list is not at its end and fetchMore may ask again.
    server.answer(0, pageOf({item(1), item(2)}, 1, 2));
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->atEnd());
    EXPECT_EQ(model->count(), 2);
    EXPECT_EQ(log.take(), QStringList{"insert 0-1"}) << "the first page is inserted, not reset";

    model->fetchMore();
    EXPECT_TRUE(model->loadingMore());
    model->fetchMore(); // one further page at a time
    ASSERT_EQ(server.asked(), (QList<int>{1, 2}));
    server.answer(1, pageOf({item(3)}, 2, 2));
    EXPECT_FALSE(model->loadingMore());
    EXPECT_TRUE(model->atEnd());
    EXPECT_EQ(log.take(), QStringList{"insert 2-2"});
    EXPECT_EQ(names(model->items()), (QStringList{"n1", "n2", "n3"}));

    model->fetchMore();
    EXPECT_EQ(server.asked().size(), 2) << "nothing is asked after the end";

    // A refresh with rows on view replaces them in one reset.
    model->refresh();
    EXPECT_TRUE(model->refreshing());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(model->atEnd()) << "the end row stays until the new page says otherwise";
    // Page 1 of 3 takes back the end reached earlier. The refresh also restarts the page count, so
    // the next fetchMore asks for page 2, not 3.
    server.answer(2, pageOf({item(7), item(8)}, 1, 3));
    EXPECT_FALSE(model->refreshing());
    EXPECT_FALSE(model->atEnd());
    EXPECT_EQ(log.take(), QStringList{"reset"});
    model->fetchMore();
    EXPECT_EQ(server.asked(), (QList<int>{1, 2, 1, 2}));
}

TEST(PageEndTest, EndsAtTheTotalPagesOrAnEmptyPageOrAShortPageOrTheFirstPage)
{
    struct Case
    {
        const char* name;
        PageEnd rule;
        int requested;
        PageFigures figures;
        // Rows received, judged against the page size of 20 passed to isLastPage below.
        int count;
        bool last;
    };
    // AtTotalPages ends once the page reaches the total. When the reply says page 1 of 3 but page
    // 3 was asked for, the requested number decides; the reply alone would let the list go on. No
    // figures means 1 against 0, so even 20 rows are the last. An empty page ends the list even at
    // 2 of 5. OnShortPage looks only at the count: 19 of 20 ends, 20 goes on, even at page 3 of 3.
    const Case cases[] = {
        {"empty result: 0 pages", PageEnd::AtTotalPages, 1, {1, 0, 0}, 0, true},
        {"page 2 of 3", PageEnd::AtTotalPages, 2, {2, 3, 60}, 20, false},
        {"page 3 of 3", PageEnd::AtTotalPages, 3, {3, 3, 60}, 20, true},
        {"past the total", PageEnd::AtTotalPages, 4, {4, 3, 60}, 20, true},
        {"no page number: the one asked counts", PageEnd::AtTotalPages, 3, {1, 3, 60}, 20, true},
        {"no figures at all: page 1 of 0", PageEnd::AtTotalPages, 1, {}, 20, true},
        {"an empty page before the total", PageEnd::AtTotalPages, 2, {2, 5, 100}, 0, true},
        {"short page", PageEnd::OnShortPage, 1, {}, 19, true},
        {"full page", PageEnd::OnShortPage, 1, {}, 20, false},
        {"empty page", PageEnd::OnShortPage, 4, {4, 9, 200}, 0, true},
        {"short page ignores the total pages", PageEnd::OnShortPage, 3, {3, 3, 60}, 20, false},
        {"a full first page of many", PageEnd::FirstPageOnly, 1, {1, 3, 60}, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLastPage(c.rule, c.figures, c.requested, c.count, 20), c.last);
    }
}

TEST_F(PagedListModelTest, AnEmptyFirstPageEndsTheListUnderEitherRule)
{
    for (PageEnd rule : {PageEnd::AtTotalPages, PageEnd::OnShortPage}) {
        SCOPED_TRACE(int(rule));
        // Restarts the indexes, so answer(0) means this round's request and not the one from the
        // round before.
        server.calls.clear();
        auto model = makeModel({.end = rule});
        model->refresh();
        server.answer(0, pageOf({}, 1, 0));
        EXPECT_TRUE(model->atEnd());
        EXPECT_FALSE(model->loading());
        EXPECT_EQ(model->count(), 0);
        model->fetchMore();
        EXPECT_EQ(server.calls.size(), 1);
    }
}

TEST_F(PagedListModelTest, ARefreshRacingALoadMoreKeepsTheRefreshedPageOnly)
{
    // Whichever reply comes first, the page of the load that was overtaken
    // never reaches the rows.
    for (bool staleFirst : {false, true}) {
        SCOPED_TRACE(staleFirst ? "the overtaken page comes first" : "the refreshed page comes first");
        server.calls.clear();
        auto model = makeModel({.pageSize = 2});
        model->refresh();
        server.answer(0, pageOf({item(1), item(2)}, 1, 3));

        model->fetchMore(); // call 1: page 2
        // Overtakes the open page 2 request: loadingMore drops at once, before either reply is in.
        model->refresh();   // call 2: page 1 again
        EXPECT_FALSE(model->loadingMore());
        EXPECT_TRUE(model->refreshing());
        model->fetchMore(); // ignored while refreshing
        ASSERT_EQ(server.asked(), (QList<int>{1, 2, 1}));

        // Both orders are needed. If the overtaken page came last and were accepted, the rows
        // would be n5 n6 n3 n4. If it came first, it could still end the refreshing state or move
        // the page count on.
        if (staleFirst)
            server.answer(1, pageOf({item(3), item(4)}, 2, 3));
        server.answer(2, pageOf({item(5), item(6)}, 1, 3));
        if (!staleFirst)
            server.answer(1, pageOf({item(3), item(4)}, 2, 3));

        EXPECT_EQ(names(model->items()), (QStringList{"n5", "n6"}));
        EXPECT_FALSE(model->refreshing());
        EXPECT_FALSE(model->loadingMore());
        // Page 2 again: the dropped reply, itself a page 2, must not have advanced the count.
        model->fetchMore();
        EXPECT_EQ(server.asked().last(), 2) << "the pages go on from the refreshed one";
    }
}

TEST_F(PagedListModelTest, AReloadEmptiesAtOnceAndDropsWhatTheOldFilterAskedFor)
{
    auto model = makeModel({.pageSize = 2});
    model->refresh();
    server.answer(0, pageOf({item(1), item(2)}, 1, 2));
    model->fetchMore(); // call 1, for the old filter

    // Unlike refresh, this clears the rows before any reply, so the state is loading and not
    // refreshing.
    model->reload();
    EXPECT_EQ(model->count(), 0);
    EXPECT_TRUE(model->loading()) << "nothing on view: the first-page spinner";
    EXPECT_FALSE(model->loadingMore());
    // The old filter's page arrives while the reload is still open and must not fill the emptied
    // list. Call 2 is the reload's own request.
    server.answer(1, pageOf({item(3), item(4)}, 2, 2));
    EXPECT_EQ(model->count(), 0);
    server.answer(2, pageOf({item(9)}, 1, 1));
    EXPECT_EQ(names(model->items()), QStringList{"n9"});
    EXPECT_TRUE(model->atEnd());
}

TEST_F(PagedListModelTest, UpdateWhereSignalsTheChangedRolesOnlyAndRemovalGoesById)
{
    auto model = makeModel();
    model->refresh();
    server.answer(0, pageOf({item(1), item(2), item(3)}, 1, 1));
    SignalLog log(model.get());

    struct Case
    {
        const char* name;
        qint64 id;
        std::function<void(Item&)> change;
        bool found;
        QStringList signalled;
    };
    // The cases run in order on one model and their changes add up: item 2 ends with one like and
    // item 3 is named "x", which the checks after the loop rely on. The returned value says
    // whether the id was found, not whether anything changed, so an edit that leaves all values
    // equal returns true and signals nothing.
    const Case cases[] = {
        {"one role", 2, [](Item& i) { i.likes += 1; }, true, {"change 1 likes"}},
        {"two roles",
         3,
         [](Item& i) {
             i.likes = 5;
             i.name = "x";
         },
         true,
         {"change 2 name,likes"}},
        {"no change", 1, [](Item& i) { i.name = "n1"; }, true, {}},
        {"absent id", 42, [](Item& i) { i.likes = 9; }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model->updateWhere(c.id, c.change), c.found);
        EXPECT_EQ(log.take(), c.signalled);
    }
    EXPECT_EQ(model->find(2)->likes, 1);
    // Row 2 is item 3, and firstRole + 1 is "name", the second entry of itemRoles.
    EXPECT_EQ(model->data(model->index(2), Model::firstRole + 1), QVariant("x"));

    EXPECT_TRUE(model->removeById(2));
    EXPECT_EQ(log.take(), QStringList{"remove 1-1"});
    EXPECT_EQ(model->count(), 2);
    // The id is already gone, so the second removal reports false.
    EXPECT_FALSE(model->removeById(2));
    EXPECT_EQ(names(model->items()), (QStringList{"n1", "x"}));
}

TEST_F(PagedListModelTest, FailuresKeepTheRowsAndRetryRepeatsTheFailedLoad)
{
    QStringList reported;
    // Turns the loader's exception into the shown text: fail(0, "down") throws "down", which
    // becomes "Exception: down".
    auto model = makeModel({.pageSize = 2, .errorText = [](const std::exception& e) {
                                return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
                            }});
    QObject::connect(model.get(), &ListModelBase::failed, [&](const QString& t) { reported << t; });

    model->refresh();
    server.fail(0, "down");
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->errorText(), "Exception: down");
    // A failed first page is not an end, otherwise the list would look complete with no rows.
    EXPECT_FALSE(model->atEnd());
    model->retry();
    EXPECT_EQ(model->errorText(), "") << "cleared when the next attempt starts";
    server.answer(1, pageOf({item(1), item(2)}, 1, 2));

    // The second failure hits page 2 with rows on view. They stay, and the retry must ask for page
    // 2 again instead of starting over.
    model->fetchMore();
    server.fail(2, "again");
    EXPECT_FALSE(model->loadingMore());
    EXPECT_EQ(model->count(), 2);
    model->retry();
    EXPECT_EQ(server.asked(), (QList<int>{1, 1, 2, 2})) << "the page that failed, not page 1";
    server.answer(3, pageOf({item(3)}, 2, 2));
    EXPECT_EQ(model->count(), 3);
    // One entry per failure. Clearing the text at a retry does not emit failed, or empty entries
    // would appear here.
    EXPECT_EQ(reported, (QStringList{"Exception: down", "Exception: again"}));
}

TEST_F(PagedListModelTest, ALoadAfterCancelWritesNothing)
{
    auto model = makeModel({.pageSize = 2});
    model->refresh();
    server.answer(0, pageOf({item(1), item(2)}, 1, 3));
    model->fetchMore();
    model->cancel();

    // The log and the spies start after cancel, so the state changes cancel itself makes are not
    // counted.
    SignalLog log(model.get());
    QSignalSpy states(model.get(), &ListModelBase::loadingMoreChanged);
    QSignalSpy ends(model.get(), &ListModelBase::atEndChanged);
    QSignalSpy errors(model.get(), &ListModelBase::errorTextChanged);
    // Says page 3 of 3, so if it got through it would both insert a row and set the end, and the
    // checks below would catch either.
    server.answer(1, pageOf({item(3)}, 3, 3));
    EXPECT_EQ(log.entries, QStringList{});
    EXPECT_EQ(states.count() + ends.count() + errors.count(), 0);
    EXPECT_EQ(model->count(), 2);

    model->refresh();
    model->fetchMore();
    model->reload();
    EXPECT_EQ(server.calls.size(), 2) << "a cancelled list asks for nothing";

    // A reply that arrives after the model is gone touches nothing.
    auto other = makeModel();
    other->refresh();
    // The check was built on a pointer to this model, so it goes first.
    check.reset();
    other.reset();
    // Call 2 is the request of the deleted model. Nothing is left to compare; the test only has to
    // get through the late reply.
    server.answer(2, pageOf({item(5)}, 1, 1));
}

TEST_F(PagedListModelTest, ALoaderAwaitingThroughItsLiveStopsWhenTheListIsCancelledOrGone)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "cancelled");
        PendingPages pages;
        // The inner loader that really waits for the test's answer. The model's own loader, below,
        // wraps it in live.
        const Model::Loader fetch = pages.loader();
        bool waitEnded = false;
        bool wroteAfterWait = false;
        auto model = std::make_unique<Model>(
            itemRoles<Model>(), &Item::id,
            [&](Live live, int number, int size) -> QCoro::Task<Page<Item>> {
                std::optional<Page<Item>> page;
                try {
                    // Awaiting through live ends the wait with ActionAbandoned as soon as the list
                    // is cancelled or deleted, though the inner request is still open. The
                    // exception is passed on after being noted, so the loader ends without a page.
                    page = co_await live(fetch(live, number, size));
                } catch (const ActionAbandoned&) {
                    waitEnded = true;
                    throw;
                }
                wroteAfterWait = true;
                co_return *page;
            },
            PagedListOptions{.pageSize = 2});
        model->refresh();
        ASSERT_EQ(pages.calls.size(), 1);
        if (deleted)
            model.reset();
        else
            model->cancel();
        // The wait has to be over before the reply is given, or the test couldn't tell an
        // abandoned wait from an answered one.
        spin(20ms);
        EXPECT_TRUE(waitEnded) << "the wait ends at once, not at the reply";

        // The late reply finishes only the inner request. The code after the wait must not run,
        // and a cancelled model must stay empty.
        pages.answer(0, pageOf({item(1)}, 1, 1));
        EXPECT_FALSE(wroteAfterWait);
        if (model) EXPECT_EQ(model->count(), 0);
    }
}

} // namespace

TEST(HeldListModelTest, AReloadKeepsTheRowsUntilTheNewOnesAndStateSaysWhichSpinner)
{
    HeldListModel<Item> model(itemRoles<HeldListModel<Item>>(), &Item::id);
    ModelCheck check(&model);
    // Empty entries keep their separator: "loading|" is loading alone, "|refreshing" is refreshing
    // alone, and "|" is neither.
    const auto state = [&] {
        return QStringList{model.loading() ? "loading" : "", model.refreshing() ? "refreshing" : ""}.join('|');
    };

    // This model fetches nothing itself. The caller opens a reload with startReload and closes it
    // with setRows or stopLoading; whether rows are present at the start decides between loading
    // and refreshing.
    model.startReload();
    EXPECT_EQ(state(), "loading|") << "nothing on view: the first-page spinner";
    model.setRows({item(1), item(2)});
    EXPECT_EQ(state(), "|");

    model.startReload();
    EXPECT_EQ(state(), "|refreshing");
    EXPECT_EQ(model.rowCount(), 2) << "the rows stay meanwhile";
    // Ends the reload without new rows, the way a caller reports failure.
    model.stopLoading();
    EXPECT_EQ(state(), "|");
    EXPECT_EQ(model.rowCount(), 2) << "a failed reload keeps them";

    model.startReload();
    model.setRows({item(3)});
    EXPECT_EQ(state(), "|");
    EXPECT_EQ(names(model.items()), QStringList{"n3"});

    model.startReload();
    // Clears the state of the reload in progress, and startReload has no effect from here on.
    model.cancel();
    EXPECT_EQ(state(), "|");
    model.startReload();
    EXPECT_EQ(state(), "|") << "a cancelled list loads nothing";
}
